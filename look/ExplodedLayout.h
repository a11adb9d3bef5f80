#pragma once
// Where the exploded view puts a solution's pieces. Each piece moves out from the figure's centre
// as far as it takes, seen from the view the 3D screen starts with, for its outline's box to
// stand clear of every other piece's box: no piece hides another at the start view. The pieces
// keep the side of the figure they come from as far as that allows.
#include <array>

#include "model/Figure.h"
#include "model/PieceSet.h"
#include "render/Camera.h"

namespace kaldo {

struct ExplodedLayout {
    ByPiece<std::array<double, 3>> offsets{};  // by piece, in cubes (figure coordinates)
    // How much farther than usual the viewer stands to see every piece moved out (at least 1).
    double distanceFactor = 1;
};

// The layout of the pieces of `grid` (pieces 1 to 7; other values are left where they are) seen
// by `camera`.
ExplodedLayout explodedLayout(const Grid& grid, const Camera& camera);

}  // namespace kaldo

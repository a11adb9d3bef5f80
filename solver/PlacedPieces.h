#pragma once
// Pieces fixed in a figure before its solutions are counted: each on the cells given, in the
// figure grid's own numbering (level, row, column as the library reader fills the grid). The
// count then finds the completions: the solutions that hold every placed piece where it is.
#include "model/Figure.h"
#include "solver/Pieces.h"

namespace kaldo {

struct PlacedPiece {
    int piece = 0;  // 1 to 7
    int cubes = 0;  // the cells given (3 or 4)
    CubeOffset cell[4] = {};
};

struct PlacedPieces {
    int count = 0;
    PlacedPiece placed[kPieceCount];
};

// Why a set of placements cannot stand in a figure.
enum class PlacementFault : std::uint8_t {
    None,
    PlacedTwice,  // the piece is placed already
    CellTwice,    // one cell given twice in the same placement
    Outside,      // a cell that is not a cube of the figure
    NotTheShape,  // the cells are not the piece in any of its 24 orientations (mirror images are not)
    Overlap       // a cell of an earlier placement
};

// True when the cells are piece k turned (one of the 24 rotations, never a mirror image) and moved.
bool isPieceShape(int piece, const CubeOffset* cells, int cubes);

// Checks the placements in order; `which` gets the index of the first that fails.
PlacementFault checkPlacements(const Grid& figure, const PlacedPieces& placed, int& which);

// One line that says what is wrong with a placement ("piece 5 is not placed in its shape").
const char* placementFaultText(PlacementFault fault);

}  // namespace kaldo

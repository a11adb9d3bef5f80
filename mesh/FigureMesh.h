#pragma once
// The outer faces of a figure or of a solution, one square per uncovered side of a cube, each
// tagged with its cube, its piece and its outward normal, and each edge marked as an outline or
// not. The 3D screen's renderer draws these faces; the files for 3D printing are made from the
// same cubes, so that what is printed is what is seen. Pure: a grid in, faces out.
//
// Coordinates: cube (level l, row r, column c) occupies x in [c-1, c], y in [-r, 1-r] and
// z in [l-1, l], z up. In this handedness the old view (screen x = 7(c - r), y = 8l - 4r - 4c)
// is a proper rotation, not a mirror image, so printed pieces 5 and 6 come out as the screen
// shows them.
#include <array>
#include <cstdint>
#include <vector>

namespace kaldo {

struct Grid;

// Which faces between two cubes are left out: those between any two cubes of the figure
// (WholeFigure), or only those between two cubes of one piece (EachPiece), so that each piece is
// a closed surface of its own.
enum class MeshScope { WholeFigure, EachPiece };

// Inner: the face across that edge, in the same plane, is of the same piece (and present), so
// the edge is a line between two cubes of one piece. Outline: anything else (a fold of the
// surface, or another piece across the edge).
enum class EdgeKind : std::uint8_t { Inner, Outline };

struct MeshFace {
    std::array<std::array<int, 3>, 4> corners;  // x, y, z in whole units, counter-clockwise seen from outside
    std::array<int, 3> normal;                  // outward, one axis +-1
    std::array<int, 3> cell;                    // level, row, column of its cube (1-based)
    int piece;                                  // the grid value 1..7; 0 for a cube of an unsolved figure (value 9 etc.)
    std::array<EdgeKind, 4> edges;              // edge k runs from corner k to corner k+1
};

struct FigureMesh {
    std::vector<MeshFace> faces;
};

// The lowest corner (x, y, z) of the cube at (level, row, column): the coordinates above, for the
// screen's faces and the printed solids alike.
constexpr std::array<int, 3> cubeCorner(int level, int row, int column) { return {column - 1, -row, level - 1}; }

// The faces of the cubes of cells 1 to 16 on each axis, in storage order of their cubes (level
// outermost, column innermost) and for each cube in the order -x, +x, -y, +y, -z, +z. Two cubes
// count as one piece when pieceOf (model/PieceSet.h) gives the same number for both.
FigureMesh buildMesh(const Grid& grid, MeshScope scope);

}  // namespace kaldo

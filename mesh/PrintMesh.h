#pragma once
// Solids for 3D printing, made from the cubes of a figure: the figure as one solid, or each piece
// of a solution as a solid of its own, turned to lie flat and laid out on build plates. Every outer face is
// moved inward by the gap, so that printed pieces fit together. A solid is a closed surface of
// triangles, each edge shared by exactly two of them in opposite directions, counter-clockwise
// seen from outside; the faces between cubes of a solid are left out, and coplanar faces are
// joined into rectangles where that takes fewer triangles. Pure: a grid in, triangles out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kaldo {

struct Grid;

enum class PrintLayout {
    WholeFigure,  // every cube of the figure in one solid, as it stands
    PiecesApart,  // each piece (cell values 1 to 7) its own solid, lying flat, in rows on plates
};

// Sizes in millimetres: the edge of a cube, how far each outer face moves inward, and the build
// plate the pieces apart are laid out on (width along x, depth along y).
struct PrintSizes {
    double unit = 15.0;
    double gap = 0.1;
    double plateWidth = 180.0;
    double plateDepth = 180.0;
};

// Why the sizes cannot be printed (a unit of more than 0 up to 1,000 mm; a gap from 0 to under a
// quarter of the unit; a plate of more than 0 up to 10,000 mm each way), or empty when they can.
std::string printSizesProblem(const PrintSizes& sizes);

// A quarter-turn rotation of whole cells: a cell's new coordinate a is the sum over b of
// turn[a][b] times its old coordinate b. Always a proper rotation (never a mirror image), so
// pieces 5 and 6 stay the hands they are.
using PrintTurn = std::array<std::array<int, 3>, 3>;
inline constexpr PrintTurn kNoTurn{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

struct PrintSolid {
    int piece = 0;                                     // 1 to 7; 0 for the figure as one solid
    PrintTurn turn = kNoTurn;                          // how its cubes were turned from the figure's pose
    int plate = 0;                                     // the plate it lies on, from 0
    bool fitsPlate = true;                             // false: larger than a plate, alone on its own
    std::string label;                                 // the name in the files when not a piece's ("Box")
    std::vector<std::array<double, 3>> vertices;       // millimetres, x, y, z (z up)
    std::vector<std::array<std::uint32_t, 3>> triangles;  // vertex indices, counter-clockwise seen from outside
};

// The solids of the cubes of cells 1 to 16 on each axis, in the mesh builder's coordinates
// (column along x, rows against y, levels up z), scaled by the unit. The figure as one solid
// stands with its lowest corner at 0, 0, 0 as it is. Each piece apart is turned to its printing
// pose (restingTurn) and laid on z = 0; in order of their numbers they go in rows along x, rows
// along y, one unit between them, each plate's pieces within 0 to its width and depth; a piece
// that does not fit the next row starts a new plate, one larger than a plate lies alone on its
// own (fitsPlate false). No cubes: no solids. The sizes must pass printSizesProblem.
std::vector<PrintSolid> buildPrintSolids(const Grid& grid, PrintLayout layout, const PrintSizes& sizes);

// Lays solids on plates as buildPrintSolids lays pieces apart, in their order (their z lowered to 0).
void layOnPlates(std::vector<PrintSolid>& solids, const PrintSizes& sizes);

// The closed solid of the boxes between cuts along x, y and z (millimetres, increasing): `inside`
// says for each box whether it is solid, x fastest, then y, then z. As the pieces' solids: faces
// counter-clockwise from outside, coplanar ones joined.
PrintSolid solidOfBoxes(const std::array<std::vector<double>, 3>& cuts, const std::vector<char>& inside);

// How many plates the solids lie on.
int plateCount(const std::vector<PrintSolid>& solids);

// The turn that lays cubes (x, y, z of their lowest corners) down for printing: the pose in which
// every cube not on the plate stands on a cube of its own (nothing overhangs, so no supports), the
// lowest of those; among those the one with most cubes on the plate, then the smallest and the
// shallowest footprint (wide along x, shallow along y). Cubes with no such pose take the one with
// the fewest overhanging cubes. A footprint that does not fit the plate of `sizes` but fits it
// turned a quarter about z is turned so.
PrintTurn restingTurn(const std::vector<std::array<int, 3>>& cells, const PrintSizes& sizes);

// The cubes that would need support: those above the plate with no cube of their own under them.
std::size_t overhangingCubes(const std::vector<std::array<int, 3>>& cells);

// The edges where two cubes of one solid meet only along that edge (the two other cells around it
// not of the solid). Without a gap such an edge is shared by four triangles of the solid (not a
// manifold, which some slicers refuse); a gap parts them.
std::size_t edgeOnlyContacts(const Grid& grid, PrintLayout layout);

}  // namespace kaldo

#pragma once
// Solids for 3D printing, made from the cubes of a figure: the figure as one solid, or each piece
// of a solution as a solid of its own laid out apart on the build plate. Every outer face is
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
    PiecesApart,  // each piece (cell values 1 to 7) its own solid, in rows on the build plate
};

// Sizes in millimetres: the edge of a cube, and how far each outer face moves inward.
struct PrintSizes {
    double unit = 15.0;
    double gap = 0.1;
};

// Why the sizes cannot be printed (a unit of more than 0 up to 1,000 mm; a gap from 0 to under a
// quarter of the unit), or empty when they can.
std::string printSizesProblem(const PrintSizes& sizes);

struct PrintSolid {
    int piece = 0;                                     // 1 to 7; 0 for the figure as one solid
    std::vector<std::array<double, 3>> vertices;       // millimetres, x, y, z (z up)
    std::vector<std::array<std::uint32_t, 3>> triangles;  // vertex indices, counter-clockwise seen from outside
};

// The solids of the cubes of cells 1 to 16 on each axis, in the mesh builder's coordinates
// (column along x, rows against y, levels up z), scaled by the unit. The figure as one solid
// stands with its lowest corner at 0, 0, 0; pieces apart are in order of their numbers, three to
// a row along x, rows along y, one unit between them, each standing on z = 0 as it lies in the
// solution. No cubes: no solids. The sizes must pass printSizesProblem.
std::vector<PrintSolid> buildPrintSolids(const Grid& grid, PrintLayout layout, const PrintSizes& sizes);

// The edges where two cubes of one solid meet only along that edge (the two other cells around it
// not of the solid). Without a gap such an edge is shared by four triangles of the solid (not a
// manifold, which some slicers refuse); a gap parts them.
std::size_t edgeOnlyContacts(const Grid& grid, PrintLayout layout);

}  // namespace kaldo

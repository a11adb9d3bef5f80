#pragma once
// The seven pieces as lines of masks over a small window, and the generation of every placement
// of every piece inside the figure into the placement table.
namespace kaldo {

struct Figure;
struct SolverTables;

// The masks of one piece: each a set of the bits of a window, one per orientation the window
// leaves distinct. Bits of a window: 2 x 2 square 2i + j; 2 x 3 rectangle 3i + j; 2 x 2 x 2 cube
// 4u + 2v + w.
struct PieceMasks {
    int count;
    int masks[12];
};

// The built-in piece data, pieces 1 to 7: piece 1 in the square window, pieces 2 to 4 in the
// rectangle, pieces 5 to 7 in the cube.
inline constexpr PieceMasks kPieceData[7] = {
    {4, {7, 11, 13, 14}},
    {4, {15, 39, 57, 60}},
    {2, {23, 58}},
    {2, {30, 51}},
    {12, {27, 46, 53, 71, 92, 114, 141, 163, 184, 202, 209, 228}},
    {12, {29, 39, 58, 78, 83, 116, 139, 172, 177, 197, 216, 226}},
    {8, {23, 43, 77, 113, 142, 178, 212, 232}},
};

// Fills the placement table from the cell-number grid and the figure's counts (after the figure
// check); clears what the last solve left in it.
void generatePlacements(const Figure& figure, SolverTables& tables);

}  // namespace kaldo

#pragma once
// The seven SOMA pieces, once for every search: their masks over a small window in the old
// program's order (the first-solution search walks them in that order) and, read from the first
// mask of each, their cubes as offsets (level, row, column) for the all-solutions search.
#include <array>

#include "model/PieceSet.h"  // kPieceCount, kPieceCubes, kAllPieceCubes

namespace kaldo {

// The masks of one piece: each a set of the bits of a window, one per orientation the window
// leaves distinct. Bits of a window: 2 x 2 square 2i + j; 2 x 3 rectangle 3i + j; 2 x 2 x 2 cube
// 4u + 2v + w.
struct PieceMasks {
    int count;
    int masks[12];
};

// The built-in piece data, pieces 1 to 7: piece 1 in the square window, pieces 2 to 4 in the
// rectangle, pieces 5 to 7 in the cube.
inline constexpr PieceMasks kPieceData[kPieceCount] = {
    {4, {7, 11, 13, 14}},
    {4, {15, 39, 57, 60}},
    {2, {23, 58}},
    {2, {30, 51}},
    {12, {27, 46, 53, 71, 92, 114, 141, 163, 184, 202, 209, 228}},
    {12, {29, 39, 58, 78, 83, 116, 139, 172, 177, 197, 216, 226}},
    {8, {23, 43, 77, 113, 142, 178, 212, 232}},
};

struct CubeOffset {
    int level, row, column;
};
using PieceShape = std::array<CubeOffset, 4>;  // piece 1 leaves the fourth at 0, 0, 0

// Piece k's cubes in the orientation of its first mask, in the order of the mask's bits: bit
// 2i + j of the square and 3i + j of the rectangle is (0, i, j), bit 4u + 2v + w of the cube is
// (u, v, w). Pieces 1 to 4 lie flat; 5 and 6 are the two twisted pieces, mirror images of each
// other; 7 is the corner.
constexpr PieceShape pieceShape(int k) {
    const int width = k == 1 ? 2 : 3;  // the square and the rectangle: bits per window row
    const int mask = kPieceData[k - 1].masks[0];
    PieceShape shape{};
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((mask >> bit & 1) == 0) continue;
        if (k >= 5)
            shape[static_cast<std::size_t>(n++)] = {bit >> 2 & 1, bit >> 1 & 1, bit & 1};
        else
            shape[static_cast<std::size_t>(n++)] = {0, bit / width, bit % width};
    }
    return shape;
}

inline constexpr std::array<PieceShape, kPieceCount + 1> kPieceShapes = {
    PieceShape{}, pieceShape(1), pieceShape(2), pieceShape(3), pieceShape(4), pieceShape(5), pieceShape(6), pieceShape(7),
};

}  // namespace kaldo

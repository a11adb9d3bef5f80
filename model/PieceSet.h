#pragma once
// The set of SOMA pieces, once for every layer that counts them: how many there are and how many
// cubes each has. A cell of a solved figure holds its piece's number, 1 to kPieceCount.
#include <array>

namespace kaldo {

inline constexpr int kPieceCount = 7;
// Piece 1 has three cubes, pieces 2 to 7 four.
inline constexpr int kFourCubePieces = kPieceCount - 1;
// The cubes of the seven pieces together: the most cubes a figure can have (and the cell numbers
// of the first-solution search, where virtual cells fill a smaller figure up to this).
inline constexpr int kAllPieceCubes = 3 + 4 * kFourCubePieces;
inline constexpr int kPieceCubes[kPieceCount + 1] = {0, 3, 4, 4, 4, 4, 4, 4};

// A value for each piece, by piece number; index 0 stands for no piece (a figure not solved).
template <class T>
using ByPiece = std::array<T, kPieceCount + 1>;

// Whether a cell value is a piece number, as every cube of a solved figure holds.
constexpr bool isPieceNumber(int value) { return value >= 1 && value <= kPieceCount; }
// The piece a cell value stands for: its piece number, or 0 for any other value.
constexpr int pieceOf(int value) { return isPieceNumber(value) ? value : 0; }

}  // namespace kaldo

#pragma once
// The solver's fixed tables, owned by the program and reused from solve to solve. Every table is
// indexed from 1 as the solver's numbers are (cell numbers 1 to 27, pieces 1 to 7, placements
// 1, 2, ...); index 0 exists and stays 0 or stands for an empty position.
#include <cstdint>

#include "model/Figure.h"
#include "solver/Pieces.h"

namespace kaldo {

inline constexpr int kCellCount = kAllPieceCubes;  // cell numbers 1 to 27: the figure's cubes, then virtual cells
inline constexpr int kMaxVirtualBlocks = 6;

// How many placements one piece can have in a figure of at most 27 cubes. A placement is one
// orientation of the piece moved to one place; for a fixed orientation of a piece of k cubes,
// distinct places have distinct lowest cells (in level, row, column order), and the lowest cell
// of a placement has k - 1 cubes of the figure above it in that order, so a figure of N cubes
// holds at most N - k + 1 places per orientation. With N <= 27 that gives 25 x 12 = 300 for the
// three-cube piece (12 orientations), 24 x 24 = 576 for the four-cube L (24 orientations),
// 24 x 12 = 288 for pieces 3 to 6 and 24 x 8 = 192 for the corner piece.
inline constexpr int kMaxPiecePlacements[kPieceCount + 1] = {0, 300, 576, 288, 288, 288, 288, 192};
inline constexpr int kMaxOwnPlacements = 576;
// A list holds a piece's own placements behind up to six virtual ones, so nothing ever falls off.
inline constexpr int kPlacementSlots = kMaxOwnPlacements + kMaxVirtualBlocks;

// Words of a set of placement entries (bit j for entry j).
inline constexpr int kEntryWords = (kPlacementSlots + 1 + 63) / 64;

// Search level 1 to 7 places these pieces.
inline constexpr int kLevelPiece[kPieceCount + 1] = {0, 1, 7, 3, 4, 5, 6, 2};

struct SolverTables {
    Grid cellNumbers;  // the cell-number grid: 0 where empty, the cube's cell number otherwise

    // Figure check results.
    bool checkFailed = false;         // the figure was rejected
    std::int16_t cubeCount = 0;       // N
    std::int16_t fourPieceCount = 0;  // N div 4
    std::int16_t countRemainder = 0;  // N mod 4

    // The placement table: placements[k][j][c] is cube c (1-4) of placement j of piece k (1-7).
    // A list ends at the first entry whose cube 1 is 0; the row after the last slot is always 0.
    std::int16_t placements[kPieceCount + 1][kPlacementSlots + 2][5]{};
    // Highest placement entry written per piece since the table was last cleared (clearing the
    // entries above it would change nothing).
    std::int16_t placementHighWater[kPieceCount + 1]{};

    // Half marks of the symmetry cut: mark[e] for cell number e; mark[0] stands for an empty
    // position and, once set, stays set for the rest of the run.
    std::int16_t halfMarks[kCellCount + 1]{};

    // Search preparation. neighbours[d][e] is NB(d, e): d = 1 the cube itself, 2-7 its face
    // neighbours in the order column - 1, column + 1, row - 1, row + 1, level - 1, level + 1.
    std::int16_t neighbours[8][kCellCount + 1]{};
    std::int16_t cellColours[kCellCount + 1]{};  // +1 odd level + row + column, -1 even or virtual
    std::int16_t colourTarget = 0;

    // The search. placementIndex[k] is IDX(k), the entry piece k's level stopped at;
    // solution[k][c] is SOL(c, k), cube c of the placement piece k holds (the solution record).
    std::int16_t placementIndex[kPieceCount + 1]{};
    std::int16_t solution[kPieceCount + 1][5]{};

    // The search's working form of the tables: sets of cells as bit masks. Cube (l, r, c) of the
    // figure is bit ((l - 1) strides[2] + (r - 1) strides[1] + c - 1) mod 64 (strides[0], the
    // columns', is always 1), with strides that give the cubes distinct bits: those of the frame
    // of 4 x 4 x 4 when the box fits in it (SmallFrame), of the box itself when it has at most 64
    // cells (Box), else found by trying (Folded, where cells of the box outside the figure may
    // share bits with cubes). A cube's face neighbours are then one stride further round the word
    // either way, so the neighbours of a whole set are a few rotations of it. When no strides keep
    // the cubes apart (Cells), cube e is bit e - 1 and the neighbours come from a mask per bit.
    enum class Board : std::uint8_t { SmallFrame, Box, Folded, Cells };
    Board board = Board::Cells;
    std::uint64_t cellBits[kCellCount + 1]{};  // by cell number; 0 for index 0
    std::uint64_t figureMask = 0;              // the cubes of the figure (cells 1 to N)
    int strides[3] = {};                       // column, row, level
    // reachedUp[a]: the cubes whose neighbour one lower along axis a (column, row, level) is a
    // cube; reachedDown[a] likewise one higher.
    std::uint64_t reachedUp[3]{}, reachedDown[3]{};
    std::uint64_t centreMask = 0;        // the middle cubes of the box (one or two along each axis)
    std::uint64_t neighbourMasks[64]{};  // by bit, for Cells
    // Placements by search level: levelMasks[level][j] is entry j of the level's piece, as a set.
    // It, entriesWithCell and levelEntries are written for each figure before its search reads
    // them (as far as the figure's lists go), so a holder that makes the tables with `new
    // SolverTables` (not value-initialised) leaves their 55 KB untouched until a search needs them.
    std::uint64_t levelMasks[kPieceCount + 1][kPlacementSlots + 2];
    std::int16_t levelLength[kPieceCount + 1]{};
    int levelWords[kPieceCount + 1]{};  // words of the entry sets in use
    // Sets of entries, bit j for entry j: entriesWithCell[level][w][e] is word w of the set of the
    // level's entries that hold cell e (e = 0 stays empty); levelEntries holds every entry of a
    // level that may be tried (level 1 without the placements the colour check rejects).
    std::uint64_t entriesWithCell[kPieceCount + 1][kEntryWords][kCellCount + 1];
    std::uint64_t levelEntries[kPieceCount + 1][kEntryWords];

    // Accepted placements (progress lines) of the last search.
    long acceptedPlacements = 0;
};

}  // namespace kaldo

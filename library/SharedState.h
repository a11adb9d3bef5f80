#pragma once
// The figure grid and the values every subsystem shares.
#include <cstdint>
#include <string>

namespace kaldo {

inline constexpr int kGridSize = 18;  // indices 0 to 17; 0 and 17 are a border that stays empty
inline constexpr int kGridMax = 16;   // a figure lies in indices 1 to 16 on each axis

// 18 x 18 x 18 cells addressed (level, row, column), level outermost in storage.
struct Grid {
    std::int16_t cells[kGridSize][kGridSize][kGridSize]{};

    std::int16_t& at(int level, int row, int column) { return cells[level][row][column]; }
    std::int16_t at(int level, int row, int column) const { return cells[level][row][column]; }
    void clear() { *this = Grid{}; }
};

struct SharedState {
    Grid grid;  // the figure grid
    std::int16_t levelCount = 0;
    std::int16_t rowCount = 0;
    std::int16_t columnCount = 0;
    std::string figureNumber;
    std::string libraryName;
    std::int16_t notFound = 0;      // 0 found, 1 not found, 2 ran past the last figure
    std::int16_t singleColour = 0;  // 1: every cube in one colour
    std::int16_t solved = 0;        // 1: the last solve found a solution
    std::int16_t batch = 0;         // 1: a batch solve runs

    bool figureLoaded() const { return levelCount != 0 && rowCount != 0 && columnCount != 0; }
};

// Files by number.
inline constexpr int kLibraryFile = 1;
inline constexpr int kSaveFile = 2;
inline constexpr int kReportFile = 3;

}  // namespace kaldo

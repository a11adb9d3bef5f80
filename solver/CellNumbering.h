#pragma once
// Cell numbering: every cube of the figure gets a number 1, 2, ... in storage order.
#include "library/SharedState.h"

namespace kaldo {

// Moves a figure whose lowest level, first row or first column holds no cube into the corner, so
// that it starts at level, row and column 1 (cells 1 to 16 only; the border stays empty). A figure
// already there, and an empty one, are left alone. Returns true when the figure moved.
bool moveFigureToCorner(Grid& grid);

// True when cells 1 to 16 of the row (level, row) hold nothing; lets the scans over the whole
// block skip empty rows at once.
inline bool gridRowEmpty(const Grid& grid, int level, int row) {
    const std::int16_t* cells = &grid.cells[level][row][1];
    unsigned any = 0;
    for (int c = 0; c < kGridMax; ++c) any |= static_cast<std::uint16_t>(cells[c]);
    return any == 0;
}

}  // namespace kaldo

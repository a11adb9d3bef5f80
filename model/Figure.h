#pragma once
// The figure: the grid of cells, the three counts that bound it and its number; and the small
// pure operations on it that the solver, the view, the editor and the library share. Nothing here
// draws or touches a file.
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

struct Figure {
    Grid grid;  // the figure grid: 0 empty, otherwise a cube (its digit, or its piece after a solve)
    std::int16_t levelCount = 0;
    std::int16_t rowCount = 0;
    std::int16_t columnCount = 0;
    std::string figureNumber;

    bool figureLoaded() const { return levelCount != 0 && rowCount != 0 && columnCount != 0; }
};

// The smallest box holding every non-zero cell of indices 1 to 16. An empty grid gives low 16 and
// high 0 on every axis, so high - low + 1 is -15.
struct Box {
    int lowLevel = kGridMax, highLevel = 0;
    int lowRow = kGridMax, highRow = 0;
    int lowColumn = kGridMax, highColumn = 0;

    bool empty() const { return highLevel == 0; }
    int levels() const { return highLevel - lowLevel + 1; }
    int rows() const { return highRow - lowRow + 1; }
    int columns() const { return highColumn - lowColumn + 1; }
};
Box boundingBox(const Grid& grid);

// True when cells 1 to 16 of the row (level, row) hold nothing; lets the scans over the whole
// block skip empty rows at once.
inline bool gridRowEmpty(const Grid& grid, int level, int row) {
    const std::int16_t* cells = &grid.cells[level][row][1];
    unsigned any = 0;
    for (int c = 0; c < kGridMax; ++c) any |= static_cast<std::uint16_t>(cells[c]);
    return any == 0;
}

// Calls visit(level, row, column, value) for every cube of cells 1 to 16 (every value other than
// 0) in storage order: level outermost, column innermost. Empty rows are passed over whole.
template <typename Visit>
void forEachCube(const Grid& grid, Visit&& visit) {
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r) {
            if (gridRowEmpty(grid, l, r)) continue;
            for (int c = 1; c <= kGridMax; ++c)
                if (const int value = grid.cells[l][r][c]; value != 0) visit(l, r, c, value);
        }
}

// The cubes of a figure and how many of them stand on odd cells (level + row + column odd), as
// the figure check's rules read them: the cube count and the checkerboard's balance.
struct CubeTally {
    int cubes = 0;
    int odd = 0;
    void add(int level, int row, int column) {
        ++cubes;
        odd += (level + row + column) % 2;
    }
};
CubeTally tallyCubes(const Grid& grid);

// A change made to the figure outside the editor (a figure one cube away loaded in its place): the
// figure before and after it, so that the editor's undo can take it back while the figure is still
// what the change made.
struct FigureChange {
    Figure before;
    Figure after;
    bool beforeNotSaved = false;  // the figure before was itself made here and not saved yet
};

// Moves a figure whose lowest level, first row or first column holds no cube into the corner, so
// that it starts at level, row and column 1 (cells 1 to 16 only; the border stays empty). A figure
// already there, and an empty one, are left alone. Returns true when the figure moved.
bool moveFigureToCorner(Grid& grid);

// Moves the figure into the corner and sets the three counts to its box (-15 each when empty), as
// the quarter turns and the end of the editor do.
void normalise(Figure& figure);

}  // namespace kaldo

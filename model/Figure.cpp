#include "model/Figure.h"

#include <algorithm>

namespace kaldo {

Box boundingBox(const Grid& grid) {
    Box box;
    forEachCube(grid, [&box](int l, int r, int c, int) {
        if (c < box.lowColumn) box.lowColumn = c;
        if (c > box.highColumn) box.highColumn = c;
        if (r < box.lowRow) box.lowRow = r;
        if (r > box.highRow) box.highRow = r;
        if (l < box.lowLevel) box.lowLevel = l;
        if (l > box.highLevel) box.highLevel = l;
    });
    return box;
}

CubeTally tallyCubes(const Grid& grid) {
    CubeTally tally;
    forEachCube(grid, [&tally](int l, int r, int c, int) { tally.add(l, r, c); });
    return tally;
}

namespace {

void shiftToCorner(Grid& grid, const Box& box) {
    const int dl = box.lowLevel - 1, dr = box.lowRow - 1, dc = box.lowColumn - 1;
    // Every cell takes the value from (dl, dr, dc) further on; that cell comes later in storage
    // order, so it still holds its old value when it is read.
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const int sl = l + dl, sr = r + dr, sc = c + dc;
                grid.cells[l][r][c] =
                    (sl <= kGridMax && sr <= kGridMax && sc <= kGridMax) ? grid.cells[sl][sr][sc] : 0;
            }
}

}  // namespace

bool moveFigureToCorner(Grid& grid) {
    // Only the low corner of the box matters here: each row's scan stops at its first cube.
    Box box;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r) {
            if (gridRowEmpty(grid, l, r)) continue;
            box.lowLevel = std::min(box.lowLevel, l);
            box.highLevel = l;
            box.lowRow = std::min(box.lowRow, r);
            for (int c = 1; c <= kGridMax; ++c)
                if (grid.cells[l][r][c] != 0) {
                    box.lowColumn = std::min(box.lowColumn, c);
                    break;
                }
        }
    if (box.empty()) return false;
    if (box.lowLevel == 1 && box.lowRow == 1 && box.lowColumn == 1) return false;
    shiftToCorner(grid, box);
    return true;
}

void normalise(Figure& figure) {
    const Box box = boundingBox(figure.grid);
    if (!box.empty() && (box.lowLevel != 1 || box.lowRow != 1 || box.lowColumn != 1)) shiftToCorner(figure.grid, box);
    figure.columnCount = static_cast<std::int16_t>(box.columns());
    figure.rowCount = static_cast<std::int16_t>(box.rows());
    figure.levelCount = static_cast<std::int16_t>(box.levels());
}

}  // namespace kaldo

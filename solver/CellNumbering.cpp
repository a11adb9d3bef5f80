#include "solver/CellNumbering.h"

#include <algorithm>

#include "shell/Program.h"
#include "solver/SolveDriver.h"

namespace kaldo {

bool moveFigureToCorner(Grid& grid) {
    int lowLevel = kGridMax + 1, lowRow = kGridMax + 1, lowColumn = kGridMax + 1;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r) {
            if (gridRowEmpty(grid, l, r)) continue;
            lowLevel = std::min(lowLevel, l);
            lowRow = std::min(lowRow, r);
            for (int c = 1; c <= kGridMax; ++c)
                if (grid.cells[l][r][c] != 0) {
                    lowColumn = std::min(lowColumn, c);
                    break;
                }
        }
    if (lowLevel > kGridMax) return false;  // empty
    const int dl = lowLevel - 1, dr = lowRow - 1, dc = lowColumn - 1;
    if (dl == 0 && dr == 0 && dc == 0) return false;
    // Every cell takes the value from (dl, dr, dc) further on; that cell comes later in storage
    // order, so it still holds its old value when it is read.
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const int sl = l + dl, sr = r + dr, sc = c + dc;
                grid.cells[l][r][c] =
                    (sl <= kGridMax && sr <= kGridMax && sc <= kGridMax) ? grid.cells[sl][sr][sc] : 0;
            }
    return true;
}

void numberCells(Program& program) {
    Grid& figure = program.state.grid;
    // A figure that does not start at level, row and column 1 would be measured and counted wrongly
    // by the figure check; it is moved into the corner first, as the quarter turns do.
    moveFigureToCorner(figure);
    Grid& numbers = program.solver->cellNumbers;
    std::int16_t running = 0;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r) {
            std::int16_t* out = &numbers.cells[l][r][1];
            if (gridRowEmpty(figure, l, r)) {
                // Rows are mostly empty already: reading them costs less than writing them.
                if (!gridRowEmpty(numbers, l, r)) std::fill(out, out + kGridMax, std::int16_t{0});
                continue;
            }
            const std::int16_t* in = &figure.cells[l][r][1];
            for (int c = 0; c < kGridMax; ++c) out[c] = in[c] != 0 ? ++running : std::int16_t{0};
        }
}

}  // namespace kaldo

#include <algorithm>

#include "model/Figure.h"
#include "solver/CellNumbering.h"
#include "solver/SolverTables.h"

namespace kaldo {

void numberCells(Figure& figureState, SolverTables& tables) {
    Grid& figure = figureState.grid;
    // A figure that does not start at level, row and column 1 would be measured and counted wrongly
    // by the figure check; it is moved into the corner first, as the quarter turns do.
    moveFigureToCorner(figure);
    Grid& numbers = tables.cellNumbers;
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

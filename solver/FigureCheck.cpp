#include "solver/FigureCheck.h"

#include <algorithm>
#include <cstdlib>

#include "shell/Program.h"
#include "solver/CellNumbering.h"

namespace kaldo {

void checkFigure(Program& program) {
    SolverTables& t = *program.solver;
    SharedState& s = program.state;
    const Grid& numbers = t.cellNumbers;

    int lowColumn = kGridMax, highColumn = 0, lowRow = kGridMax, highRow = 0, lowLevel = kGridMax,
        highLevel = 0;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r) {
            if (gridRowEmpty(numbers, l, r)) continue;
            for (int c = 1; c <= kGridMax; ++c) {
                if (numbers.cells[l][r][c] == 0) continue;
                if (c < lowColumn) lowColumn = c;
                if (c > highColumn) highColumn = c;
                if (r < lowRow) lowRow = r;
                if (r > highRow) highRow = r;
                if (l < lowLevel) lowLevel = l;
                if (l > highLevel) highLevel = l;
            }
        }
    s.columnCount = static_cast<std::int16_t>(highColumn - lowColumn + 1);
    s.rowCount = static_cast<std::int16_t>(highRow - lowRow + 1);
    s.levelCount = static_cast<std::int16_t>(highLevel - lowLevel + 1);

    t.checkFailed = 1;
    int cubes = 0;
    int odd = 0;
    for (int l = 1; l <= s.levelCount; ++l)
        for (int r = 1; r <= s.rowCount; ++r)
            for (int c = 1; c <= s.columnCount; ++c) {
                if (numbers.cells[l][r][c] == 0) continue;
                ++cubes;
                odd += (r + c + l) % 2;
            }
    t.cubeCount = static_cast<std::int16_t>(cubes);
    t.fourPieceCount = static_cast<std::int16_t>(cubes / 4);
    t.countRemainder = static_cast<std::int16_t>(cubes % 4);

    Console& console = program.console;
    if (t.countRemainder == 1 || t.countRemainder == 2 || cubes == 0 || cubes > kCellCount) {
        console.printLine("ERROR ON CUBE COUNT");
        return;
    }
    if (std::abs(2 * odd - cubes) > 5) {
        console.printLine("PARITY ERROR; NO SOL'N EXISTS");
        return;
    }
    t.checkFailed = 0;
}

}  // namespace kaldo

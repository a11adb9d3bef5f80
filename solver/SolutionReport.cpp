#include "solver/SolutionReport.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/NumberForms.h"
#include "shell/Program.h"
#include "solver/SolveDriver.h"

namespace kaldo {

namespace {

// A cell number with the picture "####": right-aligned in four positions (cell numbers have at
// most two digits).
std::string_view fourPositions(char (&buffer)[4], int value) {
    buffer[0] = ' ';
    buffer[1] = ' ';
    buffer[2] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
    buffer[3] = static_cast<char>('0' + value % 10);
    return {buffer, 4};
}

}  // namespace

void successReport(Program& program) {
    Console& console = program.console;
    const SolverTables& t = *program.solver;
    console.color(11);
    console.locate(3, 1);
    console.printLine("SOLUTION EXISTS!");
    console.printLine("        ");
    for (int k = 1; k <= kPieceCount; ++k) {
        console.locate(k + 4, 1);
        console.print(textForm(k));
        console.print(": ");
        if (t.solution[k][1] > t.cubeCount) {
            console.printLine("    ");
            continue;
        }
        char buffer[4];
        for (int c = 1; c <= 4; ++c)
            if (t.solution[k][c] != 0) console.print(fourPositions(buffer, t.solution[k][c]));
        console.printLine();
    }
    program.state.solved = 1;
}

void failureReport(Program& program) {
    Console& console = program.console;
    console.locate(11, 1);
    console.color(12);
    console.printLine("SORRY, NO SOLUTION EXISTS");
    program.state.solved = 0;
}

void writeBack(Program& program) {
    SolverTables& t = *program.solver;
    SharedState& s = program.state;
    Grid& numbers = t.cellNumbers;

    // The piece of each cell number: the first (piece, cube) in order whose entry holds it.
    std::int16_t owner[kCellCount + 1] = {};
    for (int k = kPieceCount; k >= 1; --k)
        for (int c = 4; c >= 1; --c) {
            const int e = t.solution[k][c];
            if (e > 0 && e <= kCellCount) owner[e] = static_cast<std::int16_t>(k);
        }
    for (int a = 1; a <= s.levelCount; ++a)
        for (int b = 1; b <= s.rowCount; ++b)
            for (int c = 1; c <= s.columnCount; ++c) {
                std::int16_t& e = numbers.cells[a][b][c];
                if (e > 0 && e <= kCellCount && owner[e] != 0) e = owner[e];
            }
    // Both grids are empty outside the figure's box (the figure was moved into the corner and
    // measured before it was numbered), so only the box's rows are copied.
    const int levels = std::min<int>(s.levelCount, kGridMax), rows = std::min<int>(s.rowCount, kGridMax);
    for (int l = 1; l <= levels; ++l)
        for (int r = 1; r <= rows; ++r)
            std::memcpy(&s.grid.cells[l][r][1], &numbers.cells[l][r][1], sizeof(std::int16_t) * kGridMax);
}

}  // namespace kaldo

#include "screen/SolverScreen.h"

#include <string_view>

#include "platform/NumberForms.h"
#include "screen/Program.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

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

void writeProgressLine(Console& console, int piece, int index) {
    char buffer[12];
    buffer[0] = ' ';
    buffer[1] = static_cast<char>('0' + piece);
    buffer[2] = ' ';
    buffer[3] = ' ';
    int pos = 4;
    if (index >= 100) buffer[pos++] = static_cast<char>('0' + index / 100);
    if (index >= 10) buffer[pos++] = static_cast<char>('0' + index / 10 % 10);
    buffer[pos++] = static_cast<char>('0' + index % 10);
    buffer[pos++] = ' ';
    console.locate(piece + 2, 1);
    console.printLine(std::string_view(buffer, static_cast<std::size_t>(pos)));
}

static_assert(kPlacementSlots + 1 < 1000, "placement indices have at most three digits");

void successReport(Console& console, const SolverTables& t) {
    console.setColour(11);
    console.locate(3, 1);
    console.printLine("SOLUTION EXISTS!");
    console.printLine("        ");
    for (int k = 1; k <= kPieceCount; ++k) {
        console.locate(k + 4, 1);
        console.print(signedDigits(k));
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
}

void failureReport(Console& console) {
    console.locate(11, 1);
    console.setColour(12);
    console.printLine("SORRY, NO SOLUTION EXISTS");
}

void SolverScreen::started() {
    console_.locate(1, 1);
    console_.printLine("Now computing positions");
}

// The message goes to the text cursor: row 2, under the first line.
void SolverScreen::checkFailed(CheckFailure failure) {
    console_.printLine(failure == CheckFailure::CubeCount ? "ERROR ON CUBE COUNT" : "PARITY ERROR; NO SOL'N EXISTS");
}

void SolverScreen::symmetryTested(const SymmetryTest& test) {
    const bool x = test.axis == MirrorAxis::X;
    console_.locate(x ? 13 : 14, 1);
    if (!test.mirrored) {
        console_.printLine(x ? "No X symmetry." : "No Y symmetry.");
        return;
    }
    console_.print(x ? "X" : "Y");
    console_.print(" Symmetry removed");
    console_.print(printedNumber(test.removed));
    console_.print("elements of");
    console_.print(printedNumber(test.examined));
    console_.printLine("tests.");
}

void SolverScreen::progress(ProgressLines& lines) {
    lines.flush([this](int piece, int index) { writeProgressLine(console_, piece, index); });
    // The console passes every 256th call on to the display, so the display is offered the screen
    // every 65,536 accepted placements.
    console_.keepAlive();
}

void SolverScreen::searchEnded(ProgressLines& lines, bool solved, const SolverTables& tables) {
    lines.flush([this](int piece, int index) { writeProgressLine(console_, piece, index); });
    if (solved) {
        successReport(console_, tables);
    } else {
        failureReport(console_);
    }
}

void SolverScreen::finished(const SolveResult& result) {
    if (result.outcome == SolveOutcome::CheckFailed) return;
    // The colour is the one the report left.
    console_.locate(20, 1);
    console_.printLine(numberInPicture(static_cast<float>(result.solveSeconds), "Solve time: ##.## Sec."));
    console_.printLine(numberInPicture(static_cast<float>(result.symmetrySeconds), "Sym proces: ##.## Sec."));
}

SolveResult solveOnScreen(Program& program, WriteSolution write, const SolveOptions& options) {
    SolverScreen screen(program.console);
    const SolveResult result = solve(program.figure, *program.solverTables, screen, options);
    program.figure.solved = result.solved();
    if (write == WriteSolution::Always || (write == WriteSolution::WhenSolved && result.solved()))
        writeSolution(program.figure, *program.solverTables);
    return result;
}

}  // namespace kaldo

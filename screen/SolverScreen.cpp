/*
 * Shows a solve as it runs, in lines at fixed rows of the work area. solveOnScreen hands a
 * SolverScreen to the solver as its observer, and the events come back through its methods, which
 * print directly or through the report functions. Some methods build on what an earlier one left:
 * checkFailed prints at the cursor started left, and finished prints in the colour of the report.
 * After the solve the figure gets its solved flag and, if the caller's choice allows, the solution
 * in its grid.
 */
#include "screen/SolverScreen.h"

#include <string>
#include <string_view>

#include "base/NumberForms.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/TextOutput.h"
#include "solver/FigureCheck.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

namespace kaldo {

namespace {

// A cell number with the picture "####": right-aligned in four positions (cell numbers have at
// most two digits).
std::string_view fourPositions(char (&buffer)[4], int value) {
    // The result points into the caller's buffer and holds only until that is filled again. 7
    // gives three blanks and "7", 12 gives two blanks and "12".
    buffer[0] = ' ';
    buffer[1] = ' ';
    buffer[2] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
    buffer[3] = static_cast<char>('0' + value % 10);
    return {buffer, 4};
}

}  // namespace

// Piece 3 at index 47 gives " 3  47 " on row 5. The closing blank wipes the last digit when the
// index drops by one digit, as from 100 to 99. The piece must be a single digit.
void writeProgressLine(TextOutput& text, int piece, int index) {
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
    text.locate(piece + 2, 1);
    text.printLine(std::string_view(buffer, static_cast<std::size_t>(pos)));
}

// The hundreds become one character, so an index of 1000 would print '0' + 10, a colon, in their
// place.
static_assert(kPlacementSlots + 1 < 1000, "placement indices have at most three digits");

void successReport(TextOutput& text, const SolutionRecord& record) {
    text.setColour(11);
    text.locate(3, 1);
    text.printLine("SOLUTION EXISTS!");
    // Eight blanks cover the longest progress line of piece 2, which stood on this row: four
    // characters, three digits and a blank.
    text.printLine("        ");
    for (int k = 1; k <= kPieceCount; ++k) {
        text.locate(k + 4, 1);
        text.print(signedDigits(k));
        text.print(": ");
        // A first cell number above the cube count is no cell of this figure, so the piece gets
        // blanks instead of numbers.
        if (record.cells[k][1] > record.cubeCount) {
            text.printLine("    ");
            continue;
        }
        char buffer[4];
        for (int c = 1; c <= 4; ++c)
            if (record.cells[k][c] != 0) text.print(fourPositions(buffer, record.cells[k][c]));
        text.printLine();
    }
}

// Does not clear rows 3 to 9, so the last progress lines stay readable above the message.
void failureReport(TextOutput& text) {
    text.locate(11, 1);
    text.setColour(12);
    text.printLine("SORRY, NO SOLUTION EXISTS");
}

void checkFailureNumbersReport(TextOutput& text, CheckFailure failure, const Grid& figure) {
    // The cursor and the colour are left where the message left them.
    const int row = text.cursorRow(), column = text.cursorColumn(), colour = text.colour();
    text.setColour(15);
    text.locate(kCheckNumbersRow, 1);
    for (const std::string& line : checkFailureNumbers(failure, tallyCubes(figure))) text.printLine(line);
    text.setColour(colour);
    text.locate(row, column);
}

void SolverScreen::started() {
    text_.locate(1, 1);
    text_.printLine("Now computing positions");
}

// The message goes to the text cursor: row 2, under the first line.
void SolverScreen::checkFailed(CheckFailure failure) {
    // Every failure other than CubeCount gets the parity text, so a new kind of failure would need
    // a case here.
    text_.printLine(failure == CheckFailure::CubeCount ? "ERROR ON CUBE COUNT" : "PARITY ERROR; NO SOL'N EXISTS");
}

void SolverScreen::symmetryTested(const SymmetryTest& test) {
    const bool x = test.axis == MirrorAxis::X;
    text_.locate(x ? 13 : 14, 1);
    if (!test.mirrored) {
        text_.printLine(x ? "No X symmetry." : "No Y symmetry.");
        return;
    }
    text_.print(x ? "X" : "Y");
    text_.print(" Symmetry removed");
    // The words on either side bring no blanks of their own, so the spacing rests on what
    // printedNumber returns.
    text_.print(printedNumber(test.removed));
    text_.print("elements of");
    text_.print(printedNumber(test.examined));
    text_.printLine("tests.");
}

void SolverScreen::progress(ProgressLines& lines) {
    lines.flush([this](int piece, int index) { writeProgressLine(text_, piece, index); });
    // The keyboard passes every 256th call on to the display, so the display is offered the screen
    // every 65,536 accepted placements.
    keys_.keepAlive();
}

void SolverScreen::searchEnded(ProgressLines& lines, bool solved, const SolutionRecord& record) {
    // Pending progress lines go out first: they use rows 3 to 9, which the success report also
    // uses, and would overwrite it if they came later.
    lines.flush([this](int piece, int index) { writeProgressLine(text_, piece, index); });
    if (solved) {
        successReport(text_, record);
    } else {
        failureReport(text_);
    }
}

void SolverScreen::finished(const SolveResult& result) {
    if (result.outcome == SolveOutcome::CheckFailed) return;
    // The colour is the one the report left.
    text_.locate(20, 1);
    text_.printLine(numberInPicture(static_cast<float>(result.solveSeconds), "Solve time: ##.## Sec."));
    text_.printLine(numberInPicture(static_cast<float>(result.symmetrySeconds), "Sym proces: ##.## Sec."));
}

SolveResult solveOnScreen(TextOutput& text, Keyboard& keys, LoadedFigure& figure, SolverTables& tables,
                          WriteSolution write, const SolveOptions& options) {
    SolverScreen screen(text, keys);
    const SolveResult result = solve(figure, tables, screen, options);
    figure.solved = result.solved();
    // Always writes even after a failed check or a search without a solution; WhenSolved leaves
    // the grid as it was in those cases.
    if (write == WriteSolution::Always || (write == WriteSolution::WhenSolved && result.solved()))
        writeSolution(figure, tables);
    return result;
}

}  // namespace kaldo

#pragma once
// The solver's lines on the work area, as the F2 key and the batch show them: row 1 "Now computing
// positions", the check message on row 2, the progress lines on rows 3 to 9, the report on rows 3
// to 11, the symmetry lines on rows 13 and 14 and the timings on rows 20 and 21.
#include "solver/SolveObserver.h"

namespace kaldo {

class Keyboard;
class TextOutput;
struct Grid;
struct LoadedFigure;
struct SolverTables;

// Writes the solver's events to the screen as they come, and lets the display show them during
// long searches.
class SolverScreen final : public SolveObserver {
public:
    SolverScreen(TextOutput& text, Keyboard& keys) : text_(text), keys_(keys) {}

    void started() override;
    void checkFailed(CheckFailure failure) override;
    void symmetryTested(const SymmetryTest& test) override;
    void progress(ProgressLines& lines) override;
    void searchEnded(ProgressLines& lines, bool solved, const SolutionRecord& record) override;
    void finished(const SolveResult& result) override;

private:
    TextOutput& text_;
    Keyboard& keys_;
};

// Writes one progress line: " p " and the placement index in integer form on row p + 2.
void writeProgressLine(TextOutput& text, int piece, int index);
// "SOLUTION EXISTS!" and one line per piece of the solution record on rows 3 to 11 in colour 11.
void successReport(TextOutput& text, const SolutionRecord& record);
// "SORRY, NO SOLUTION EXISTS" on row 11 in colour 12.
void failureReport(TextOutput& text);

// Under a failed check's message, on rows 4 and 5 (row 3 left empty): the numbers behind it. The
// solve key and the count show them; the batch does not.
inline constexpr int kCheckNumbersRow = 4;
void checkFailureNumbersReport(TextOutput& text, CheckFailure failure, const Grid& figure);

// When the solve writes the piece numbers into the figure grid: F2 when it found a solution; the
// batch always (an unsolved figure's rows then show what the search left); never for a caller
// that only looks at the tables.
enum class WriteSolution { Never, WhenSolved, Always };

// The solve with its lines on the screen (F2 and the batch), finished in one place: `figure`
// solved in `tables`, its solved flag set from the result, the solution written into its grid as
// `write` says.
SolveResult solveOnScreen(TextOutput& text, Keyboard& keys, LoadedFigure& figure, SolverTables& tables,
                          WriteSolution write, const SolveOptions& options = {});

}  // namespace kaldo

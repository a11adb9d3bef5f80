/*
 * Runs one solve for the console: the check, placements, symmetry cut, preparation and search go
 * in that fixed order, handing their results on through the program, and two timings follow.
 */
#include "solver/SolveDriver.h"

#include "platform/NumberForms.h"
#include "shell/Program.h"
#include "solver/FigureCheck.h"
#include "solver/Placements.h"
#include "solver/Search.h"
#include "solver/SearchPreparation.h"
#include "solver/SymmetryCut.h"

namespace kaldo {

void solve(Program& program) {
    Console& console = program.console;
    SolverTables& t = *program.solver;
    console.locate(1, 1);
    console.printLine("Now computing positions");
    // The clock is monotonic, so the differences never go negative.
    const double t0 = console.seconds();
    checkFigure(program);
    // A rejected figure ends the solve here, so no later step runs and no timing lines are
    // printed.
    if (t.checkFailed == 1) {
        program.state.solved = 0;
        return;
    }
    generatePlacements(program);
    const double t1 = console.seconds();
    reduceBySymmetry(program);
    const double t2 = console.seconds();
    prepareSearch(program);
    search(program);
    const double t3 = console.seconds();
    // The colour is the one the report left.
    console.locate(20, 1);
    // The total includes the symmetry time: with t0 to t3 at 0, 0.5, 0.7 and 3.0, the two values
    // are 3.0 and 0.2.
    console.printLine(pictureForm(static_cast<float>(t3 - t0), "Solve time: ##.## Sec."));
    console.printLine(pictureForm(static_cast<float>(t2 - t1), "Sym proces: ##.## Sec."));
}

}  // namespace kaldo

#include "solver/Solve.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "solver/CellNumbering.h"
#include "solver/FigureCheck.h"
#include "solver/Placements.h"
#include "solver/Search.h"
#include "solver/SearchPreparation.h"
#include "solver/SolverTables.h"
#include "solver/SymmetryCut.h"

namespace kaldo {

SolveResult solve(Figure& figure, SolverTables& t, SolveObserver& observer, const SolveOptions& options) {
    numberCells(figure, t);
    observer.started();
    // The clock is monotonic, so the differences never go negative.
    const Clock clock;
    SolveResult result;
    const double t0 = clock.seconds();
    if (const auto failure = checkFigure(figure, t, observer)) {
        result.outcome = SolveOutcome::CheckFailed;
        result.failure = *failure;
        observer.finished(result);
        return result;
    }
    observer.placementsGenerated(generatePlacements(figure, t));
    const double t1 = clock.seconds();
    reduceBySymmetry(figure, t, observer);
    const double t2 = clock.seconds();
    prepareSearch(figure, t);
    const bool solved = search(figure, t, observer, options);
    const double t3 = clock.seconds();
    result.outcome = solved ? SolveOutcome::Solved : SolveOutcome::NoSolution;
    result.acceptedPlacements = t.acceptedPlacements;
    result.solveSeconds = t3 - t0;
    result.symmetrySeconds = t2 - t1;
    observer.finished(result);
    return result;
}

void writeSolution(Figure& figure, SolverTables& t) {
    Grid& numbers = t.cellNumbers;

    // The piece of each cell number: the first (piece, cube) in order whose entry holds it.
    std::int16_t owner[kCellCount + 1] = {};
    for (int k = kPieceCount; k >= 1; --k)
        for (int c = 4; c >= 1; --c) {
            const int e = t.solution[k][c];
            if (e > 0 && e <= kCellCount) owner[e] = static_cast<std::int16_t>(k);
        }
    for (int a = 1; a <= figure.levelCount; ++a)
        for (int b = 1; b <= figure.rowCount; ++b)
            for (int c = 1; c <= figure.columnCount; ++c) {
                std::int16_t& e = numbers.cells[a][b][c];
                if (e > 0 && e <= kCellCount && owner[e] != 0) e = owner[e];
            }
    // Both grids are empty outside the figure's box (the figure was moved into the corner and
    // measured before it was numbered), so only the box's rows are copied.
    const int levels = std::min<int>(figure.levelCount, kGridMax), rows = std::min<int>(figure.rowCount, kGridMax);
    for (int l = 1; l <= levels; ++l)
        for (int r = 1; r <= rows; ++r)
            std::memcpy(&figure.grid.cells[l][r][1], &numbers.cells[l][r][1], sizeof(std::int16_t) * kGridMax);
}

}  // namespace kaldo

/*
 * Decides from cube counts alone whether the seven pieces could fill a figure, before any
 * placement is tried. checkFigure measures and tallies the numbered cells, so numberCells must
 * have run first; it then hands the tally to cubeCountFailure, which holds the rule.
 * checkFailureNumbers words a failure from a tally of the same kind, using the same limits, so
 * message and rule stay in step.
 */
#include "solver/FigureCheck.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "solver/SolveObserver.h"
#include "solver/SolverTables.h"

namespace kaldo {

namespace {

// The most cubes of one colour over the other the seven pieces can cover: 1 for the three-cube
// piece, 2 for each of the two pieces that cover 3 and 1, none for the others.
constexpr int kMostColourDifference = 5;

// Zero needs its own test because 0 % 4 is 0 and would otherwise pass.
bool countThePiecesMake(int cubes) { return cubes > 0 && cubes <= kCellCount && cubes % 4 != 1 && cubes % 4 != 2; }

}  // namespace

std::optional<CheckFailure> cubeCountFailure(const CubeTally& tally) {
    const int cubes = tally.cubes;
    if (!countThePiecesMake(cubes)) return CheckFailure::CubeCount;
    // 2 * odd - cubes equals odd minus even: with 16 cubes, 11 odd ones give 6 and fail, 10 give 4
    // and pass.
    if (std::abs(2 * tally.odd - cubes) > kMostColourDifference) return CheckFailure::Parity;
    return std::nullopt;
}

std::vector<std::string> checkFailureNumbers(CheckFailure failure, const CubeTally& tally) {
    if (failure == CheckFailure::CubeCount) {
        const std::string cubes = tally.cubes == 0   ? std::string("no cubes")
                                  : tally.cubes == 1 ? std::string("1 cube")
                                                     : std::to_string(tally.cubes) + " cubes";
        std::string counts;
        for (int n = 1; n < kCellCount; ++n)
            if (countThePiecesMake(n)) counts += std::to_string(n) + ", ";
        // Drops the last ", "; the list is never empty, since 3 already qualifies.
        counts.resize(counts.size() - 2);
        return {cubes + ", but the pieces only make figures of", counts + " or " + std::to_string(kCellCount)};
    }
    const int even = tally.cubes - tally.odd;
    const int more = std::max(even, tally.odd), fewer = std::min(even, tally.odd);
    return {"checkerboard colouring: " + std::to_string(more) + " cubes and " + std::to_string(fewer) + " cubes;",
            "the pieces cover a difference of at most " + std::to_string(kMostColourDifference) + ", not " +
                std::to_string(more - fewer)};
}

std::optional<CheckFailure> checkFigure(Figure& figure, SolverTables& t, SolveObserver& observer) {
    const Grid& numbers = t.cellNumbers;

    const Box box = boundingBox(numbers);
    figure.columnCount = static_cast<std::int16_t>(box.columns());
    figure.rowCount = static_cast<std::int16_t>(box.rows());
    figure.levelCount = static_cast<std::int16_t>(box.levels());

    // Set before counting and cleared only on a pass, so the early return below leaves it true.
    t.checkFailed = true;
    // Only the box is read: the cells are numbered from the corner, where the box starts.
    CubeTally tally;
    for (int l = 1; l <= figure.levelCount; ++l)
        for (int r = 1; r <= figure.rowCount; ++r)
            for (int c = 1; c <= figure.columnCount; ++c)
                if (numbers.cells[l][r][c] != 0) tally.add(l, r, c);
    const int cubes = tally.cubes;
    // Stored before the verdict, so a rejected figure has them too; 23 cubes give 5 and remainder
    // 3.
    t.cubeCount = static_cast<std::int16_t>(cubes);
    t.fourPieceCount = static_cast<std::int16_t>(cubes / 4);
    t.countRemainder = static_cast<std::int16_t>(cubes % 4);

    if (const std::optional<CheckFailure> failure = cubeCountFailure(tally)) {
        observer.checkFailed(*failure);
        return failure;
    }
    t.checkFailed = false;
    return std::nullopt;
}

}  // namespace kaldo

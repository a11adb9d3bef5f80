#include "solver/FigureCheck.h"

#include <cstdlib>

#include "solver/SolveObserver.h"
#include "solver/SolverTables.h"

namespace kaldo {

std::optional<CheckFailure> cubeCountFailure(const CubeTally& tally) {
    const int cubes = tally.cubes;
    const int remainder = cubes % 4;
    if (remainder == 1 || remainder == 2 || cubes == 0 || cubes > kCellCount) return CheckFailure::CubeCount;
    if (std::abs(2 * tally.odd - cubes) > 5) return CheckFailure::Parity;
    return std::nullopt;
}

std::optional<CheckFailure> checkFigure(Figure& figure, SolverTables& t, SolveObserver& observer) {
    const Grid& numbers = t.cellNumbers;

    const Box box = boundingBox(numbers);
    figure.columnCount = static_cast<std::int16_t>(box.columns());
    figure.rowCount = static_cast<std::int16_t>(box.rows());
    figure.levelCount = static_cast<std::int16_t>(box.levels());

    t.checkFailed = true;
    // Only the box is read: the cells are numbered from the corner, where the box starts.
    CubeTally tally;
    for (int l = 1; l <= figure.levelCount; ++l)
        for (int r = 1; r <= figure.rowCount; ++r)
            for (int c = 1; c <= figure.columnCount; ++c)
                if (numbers.cells[l][r][c] != 0) tally.add(l, r, c);
    const int cubes = tally.cubes;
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

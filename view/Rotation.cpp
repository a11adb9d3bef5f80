#include "view/Rotation.h"

#include "shell/Program.h"
#include "view/FigureView.h"

namespace kaldo {

namespace {

constexpr int kMirror = kGridMax + 1;  // index i and kMirror - i lie symmetric about 8.5

// Turns each level's 16 x 16 plane about its centre in place: the four cells (r, c), (c, 17 - r),
// (17 - r, 17 - c) and (17 - c, r), one in each quadrant, hand their values round. Home moves the
// content of (r, c) to (17 - c, r); End moves it to (c, 17 - r).
void turnGrid(Grid& grid, bool home) {
    for (int l = 1; l <= kGridMax; ++l) {
        for (int r = 1; r <= kGridMax / 2; ++r) {
            for (int c = 1; c <= kGridMax / 2; ++c) {
                std::int16_t& a = grid.at(l, r, c);
                std::int16_t& b = grid.at(l, c, kMirror - r);
                std::int16_t& d = grid.at(l, kMirror - r, kMirror - c);
                std::int16_t& e = grid.at(l, kMirror - c, r);
                const std::int16_t saved = a;
                if (home) {
                    a = b;
                    b = d;
                    d = e;
                    e = saved;
                } else {
                    a = e;
                    e = d;
                    d = b;
                    b = saved;
                }
            }
        }
    }
}

}  // namespace

void turnHome(Program& program) {
    turnGrid(program.state.grid, true);
    normaliseAndDraw(program);
}

void turnEnd(Program& program) {
    turnGrid(program.state.grid, false);
    normaliseAndDraw(program);
}

void normalise(Program& program) {
    SharedState& state = program.state;
    Grid& grid = state.grid;
    // The cell-number grid serves as scratch of the same shape; its border cells stay as they are.
    Grid& scratch = program.solver->cellNumbers;

    int smallColumn = kGridMax, largeColumn = 0;
    int smallRow = kGridMax, largeRow = 0;
    int smallLevel = kGridMax, largeLevel = 0;
    for (int l = 1; l <= kGridMax; ++l) {
        for (int r = 1; r <= kGridMax; ++r) {
            for (int c = 1; c <= kGridMax; ++c) {
                if (grid.at(l, r, c) == 0) continue;
                if (c < smallColumn) smallColumn = c;
                if (c > largeColumn) largeColumn = c;
                if (r < smallRow) smallRow = r;
                if (r > largeRow) largeRow = r;
                if (l < smallLevel) smallLevel = l;
                if (l > largeLevel) largeLevel = l;
            }
        }
    }

    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) scratch.at(l, r, c) = 0;

    for (int l = smallLevel; l <= largeLevel; ++l)
        for (int r = smallRow; r <= largeRow; ++r)
            for (int c = smallColumn; c <= largeColumn; ++c)
                scratch.at(l - smallLevel + 1, r - smallRow + 1, c - smallColumn + 1) = grid.at(l, r, c);

    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) grid.at(l, r, c) = scratch.at(l, r, c);

    // An empty grid leaves every count at 0 - 16 + 1 = -15.
    state.columnCount = static_cast<std::int16_t>(largeColumn - smallColumn + 1);
    state.rowCount = static_cast<std::int16_t>(largeRow - smallRow + 1);
    state.levelCount = static_cast<std::int16_t>(largeLevel - smallLevel + 1);
}

void normaliseAndDraw(Program& program) {
    normalise(program);
    drawFigure(program);
}

}  // namespace kaldo

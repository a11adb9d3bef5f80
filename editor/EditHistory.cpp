/*
 * Finds what a change did by comparing the grid with a copy taken beforehand, then writes the old
 * or new cell values back on request. Each commit() relies on a begin() made before the change.
 * Steps below done_ are applied and the rest undone, so undo and redo just move that boundary.
 */
#include "editor/EditHistory.h"

namespace kaldo {

namespace {

constexpr int kCells = kGridSize * kGridSize * kGridSize;

// A cell by its index: level outermost, as the grid is stored.
template <class G>
auto& cellAt(G& grid, int i) {
    // With N for kGridSize, index N*N + 2*N + 3 is level 1, row 2, column 3.
    return grid.cells[i / (kGridSize * kGridSize)][(i / kGridSize) % kGridSize][i % kGridSize];
}

}  // namespace

EditHistory::EditHistory() : before_(std::make_unique<Grid>()) {}

EditHistory::Counts EditHistory::countsOf(const Figure& figure) {
    return {figure.levelCount, figure.rowCount, figure.columnCount};
}

void EditHistory::setCounts(Figure& figure, const Counts& counts) {
    figure.levelCount = counts.levels;
    figure.rowCount = counts.rows;
    figure.columnCount = counts.columns;
}

void EditHistory::begin(const Figure& figure) {
    *before_ = figure.grid;
    beforeCounts_ = countsOf(figure);
}

void EditHistory::commit(const Figure& figure) {
    Step step;
    for (int i = 0; i < kCells; ++i) {
        const std::int16_t was = cellAt(*before_, i);
        const std::int16_t now = cellAt(figure.grid, i);
        if (was != now) step.cells.push_back({static_cast<std::uint16_t>(i), was, now});
    }
    step.before = beforeCounts_;
    step.after = countsOf(figure);
    // Leaving before the resize keeps undone steps available for redo when a key only moved the
    // cursor.
    if (step.cells.empty() && step.before == step.after) return;
    // With five steps and two undone, done_ is 3: steps 3 and 4 go, and the new one takes index 3.
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    ++done_;
}

bool EditHistory::undo(Figure& figure) {
    if (done_ == 0) return false;
    const Step& step = steps_[--done_];
    for (const CellChange& change : step.cells) cellAt(figure.grid, change.cell) = change.before;
    setCounts(figure, step.before);
    return true;
}

bool EditHistory::redo(Figure& figure) {
    if (done_ == steps_.size()) return false;
    // The step at done_ is the earliest undone one, so its stored values fit the grid as it
    // stands.
    const Step& step = steps_[done_++];
    for (const CellChange& change : step.cells) cellAt(figure.grid, change.cell) = change.after;
    setCounts(figure, step.after);
    return true;
}

}  // namespace kaldo

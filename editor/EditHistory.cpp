#include "editor/EditHistory.h"

namespace kaldo {

namespace {

constexpr int kCells = kGridSize * kGridSize * kGridSize;

// A cell by its index: level outermost, as the grid is stored.
template <class G>
auto& cellAt(G& grid, int i) {
    return grid.cells[i / (kGridSize * kGridSize)][(i / kGridSize) % kGridSize][i % kGridSize];
}

}  // namespace

EditHistory::EditHistory() : before_(std::make_unique<Grid>()) {}

EditHistory::Counts EditHistory::countsOf(const SharedState& state) {
    return {state.levelCount, state.rowCount, state.columnCount};
}

void EditHistory::setCounts(SharedState& state, const Counts& counts) {
    state.levelCount = counts.levels;
    state.rowCount = counts.rows;
    state.columnCount = counts.columns;
}

void EditHistory::begin(const SharedState& state) {
    *before_ = state.grid;
    beforeCounts_ = countsOf(state);
}

void EditHistory::commit(const SharedState& state) {
    Step step;
    for (int i = 0; i < kCells; ++i) {
        const std::int16_t was = cellAt(*before_, i);
        const std::int16_t now = cellAt(state.grid, i);
        if (was != now) step.cells.push_back({static_cast<std::uint16_t>(i), was, now});
    }
    step.before = beforeCounts_;
    step.after = countsOf(state);
    if (step.cells.empty() && step.before == step.after) return;
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    ++done_;
}

bool EditHistory::undo(SharedState& state) {
    if (done_ == 0) return false;
    const Step& step = steps_[--done_];
    for (const CellChange& change : step.cells) cellAt(state.grid, change.cell) = change.before;
    setCounts(state, step.before);
    return true;
}

bool EditHistory::redo(SharedState& state) {
    if (done_ == steps_.size()) return false;
    const Step& step = steps_[done_++];
    for (const CellChange& change : step.cells) cellAt(state.grid, change.cell) = change.after;
    setCounts(state, step.after);
    return true;
}

}  // namespace kaldo

#pragma once
// The changes the editor has made to the figure grid since it was entered, for undo and redo.
// Each step keeps only the cells it changed (and the three counts, which a turn sets), so a long
// session costs a few bytes per change.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Figure.h"

namespace kaldo {

class EditHistory {
public:
    EditHistory();

    // Notes the figure's grid and counts before a change...
    void begin(const Figure& figure);
    // ...and records what the change did to them as one step, when it changed anything. A new
    // step drops the steps that were undone before it.
    void commit(const Figure& figure);

    // Take back the last step that is done / do again the last step undone. False when there is
    // none; the grid and the counts are then untouched.
    bool undo(Figure& figure);
    bool redo(Figure& figure);

    std::size_t undoSteps() const { return done_; }
    std::size_t redoSteps() const { return steps_.size() - done_; }

private:
    struct Counts {
        std::int16_t levels = 0, rows = 0, columns = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };
    struct CellChange {
        std::uint16_t cell = 0;  // level, row and column folded into one index of the grid
        std::int16_t before = 0;
        std::int16_t after = 0;
    };
    struct Step {
        std::vector<CellChange> cells;
        Counts before, after;
    };

    static Counts countsOf(const Figure& figure);
    static void setCounts(Figure& figure, const Counts& counts);

    std::vector<Step> steps_;
    std::size_t done_ = 0;
    std::unique_ptr<Grid> before_;  // the grid noted by begin()
    Counts beforeCounts_;
};

}  // namespace kaldo

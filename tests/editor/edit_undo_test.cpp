#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "editor/EditHistory.h"
#include "editor/FigureEditor.h"

namespace kaldo {
namespace {

using test::TestProgram;

constexpr std::uint8_t kBelowMark = 0xFA;  // "·"

struct Cell {
    int level, row, column, value;
};

// The starting figure of the undo cases: a piece-numbered cube at (1, 2, 2) and one at (2, 1, 1).
void setStart(LoadedFigure& state) {
    test::setFigure(state, {{"..", ".3"}, {"#."}});
}

Grid startPlus(const std::vector<Cell>& changes) {
    LoadedFigure state;
    setStart(state);
    for (const Cell& c : changes) state.grid.at(c.level, c.row, c.column) = static_cast<std::int16_t>(c.value);
    return state.grid;
}

bool sameGrid(const Grid& a, const Grid& b) {
    for (int l = 0; l < kGridSize; ++l)
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c)
                if (a.at(l, r, c) != b.at(l, r, c)) return false;
    return true;
}

// Runs the editor on the start figure until the keys are used up (no Esc: the grid is seen as
// the editor leaves it, before the figure is moved into the corner).
struct UndoRun {
    explicit UndoRun(const std::string& keys) : t(keys) {
        setStart(t.program.figure);
        t.display.beforeEachKey = [this] {
            auto it = checks.find(t.display.keysTyped());
            if (it != checks.end()) it->second();
        };
    }
    void run() {
        try {
            editFigure(t.program.text, t.program.picture, t.program.keys, t.program.files, t.program.figure, t.program.figure.singleColour, t.program.faceColours);
            ADD_FAILURE() << "the editor ended by itself";
        } catch (const ProgramEnd&) {
        }
    }
    std::uint8_t ch(int row, int column) const { return t.console.textLayer().cell(row, column).ch; }
    int colour(int row, int column) const { return t.colourAt(row, column); }
    std::uint8_t mapChar(int r, int c) const { return ch(r + 5, c + 10); }
    int mapColour(int r, int c) const { return colour(r + 5, c + 10); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int r = 1; r <= 30; ++r) out.push_back(t.row(r));
        return out;
    }
    std::vector<std::uint8_t> pixels() {
        const Framebuffer& frame = t.console.renderedFrame();
        return {frame.data(), frame.data() + kScreenWidth * kScreenHeight};
    }

    TestProgram t;
    std::map<std::size_t, std::function<void()>> checks;
};

TEST(EditorUndo, KeySequencesGiveTheseGrids) {
    struct Case {
        std::string keys;           // typed after the answer to the erase prompt
        std::vector<Cell> changes;  // to the start figure; with `erased` to an empty grid
        bool erased = false;
    };
    const std::vector<Case> cases = {
        {"{Ins}", {{1, 1, 1, 9}}},
        {"{Ins}{Ctrl+Z}", {}},
        {"{Ins}{Ctrl+Z}{Ctrl+Y}", {{1, 1, 1, 9}}},
        {"{Ins}{Ctrl+Z}{Ctrl+Shift+Z}", {{1, 1, 1, 9}}},
        {"{Ins}{Right}{Ins}{Ctrl+Z}", {{1, 1, 1, 9}}},
        {"{Ins}{Right}{Ins}{Ctrl+Z}{Ctrl+Z}", {}},
        {"{Ins}{Right}{Ins}{Ctrl+Z}{Ctrl+Z}{Ctrl+Y}{Ctrl+Y}", {{1, 1, 1, 9}, {1, 1, 2, 9}}},
        {"{Ins}{Ctrl+Z}{Ctrl+Z}{Ctrl+Z}{Ctrl+Y}", {{1, 1, 1, 9}}},        // nothing more to undo
        {"{Ins}{Ctrl+Y}{Ctrl+Y}", {{1, 1, 1, 9}}},                        // nothing to redo
        {"{Ins}{Ctrl+Z}{Right}{Ins}{Ctrl+Y}", {{1, 1, 2, 9}}},            // a new change drops the redo
        {"{Down}{Right}{Del}", {{1, 2, 2, 0}}},
        {"{Down}{Right}{Del}{Ctrl+Z}", {}},                               // the piece number comes back
        {"{Down}{Right}{Ins}{Ins}{Ctrl+Z}", {{1, 2, 2, 0}}},              // undoes the second Ins only
        {"{Ins}{Del}{Del}{Ctrl+Z}", {{1, 1, 1, 9}}},                      // a Del that changed nothing is no step
        {"{PgUp}{Ins}{PgDn}", {{2, 1, 1, 0}}},
        {"{PgUp}{Ins}{PgDn}{Ctrl+Z}", {}},                                // the cell on another level
        {"{Right}{Up}{Left}{Ctrl+Z}", {}},                                // moves are no steps
        {"aZ{Enter}{F7}{Ctrl+Z}", {}},
        {"{Home}{Ctrl+Z}", {}},                                           // a turn and its counts
        {"{Home}{End}{Ctrl+Z}{Ctrl+Z}", {}},
        {"{Ins}{Home}{Ctrl+Z}", {{1, 1, 1, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        UndoRun e("n{Enter}" + c.keys);
        e.run();
        EXPECT_TRUE(sameGrid(e.t.program.figure.grid, startPlus(c.changes)));
        // Every case that ends on its start figure has its counts back as well.
        if (c.changes.empty()) {
            EXPECT_EQ(e.t.program.figure.levelCount, 2);
            EXPECT_EQ(e.t.program.figure.rowCount, 2);
            EXPECT_EQ(e.t.program.figure.columnCount, 2);
        }
    }
}

TEST(EditorUndo, ATurnUndoneAndRedoneIsTheTurnAgain) {
    UndoRun turned("n{Enter}{Ins}{Home}");
    turned.run();
    UndoRun redone("n{Enter}{Ins}{Home}{Ctrl+Z}{Ctrl+Y}");
    redone.run();
    EXPECT_TRUE(sameGrid(turned.t.program.figure.grid, redone.t.program.figure.grid));
    EXPECT_EQ(turned.t.program.figure.levelCount, redone.t.program.figure.levelCount);
    EXPECT_EQ(turned.t.program.figure.rowCount, redone.t.program.figure.rowCount);
    EXPECT_EQ(turned.t.program.figure.columnCount, redone.t.program.figure.columnCount);
    EXPECT_FALSE(sameGrid(turned.t.program.figure.grid, startPlus({{1, 1, 1, 9}})));
}

TEST(EditorUndo, TheEraseAtEntryIsUndoneAndRedone) {
    UndoRun undone("y{Enter}{Ctrl+Z}");
    undone.run();
    EXPECT_TRUE(sameGrid(undone.t.program.figure.grid, startPlus({})));
    UndoRun redone("y{Enter}{Ctrl+Z}{Ctrl+Y}");
    redone.run();
    EXPECT_TRUE(sameGrid(redone.t.program.figure.grid, Grid{}));
}

TEST(EditorUndo, AsManyStepsAsWereMade) {
    std::string keys = "n{Enter}";
    for (int i = 0; i < 200; ++i) keys += (i % 16 == 15 ? "{Ins}{Down}" : "{Ins}{Right}");
    for (int i = 0; i < 200; ++i) keys += "{Ctrl+Z}";
    UndoRun e(keys);
    e.run();
    EXPECT_TRUE(sameGrid(e.t.program.figure.grid, startPlus({})));
}

TEST(EditorUndo, TheMapTheCountAndTheViewFollow) {
    // Undoing brings back the very screen of before the change; the cursor has not moved.
    UndoRun undone("n{Enter}{Ins}{Ctrl+Z}");
    undone.checks[3] = [&] {
        EXPECT_EQ(undone.mapChar(1, 1), '*');
        EXPECT_EQ(undone.t.row(22).substr(12, 10), " 3  Cubes ");
    };
    undone.run();
    UndoRun untouched("n{Enter}{Right}{Left}");
    untouched.run();
    EXPECT_EQ(undone.mapChar(1, 1), '.');
    EXPECT_EQ(undone.t.row(22).substr(12, 10), " 2  Cubes ");
    EXPECT_EQ(undone.rows(), untouched.rows());
    EXPECT_TRUE(undone.pixels() == untouched.pixels());
}

TEST(EditorUndo, HistoryKeepsOnlyTheChangedCells) {
    LoadedFigure state;
    setStart(state);
    EditHistory history;
    EXPECT_FALSE(history.undo(state));
    EXPECT_FALSE(history.redo(state));
    history.begin(state);
    history.commit(state);  // nothing changed: no step
    EXPECT_EQ(history.undoSteps(), 0u);
    history.begin(state);
    state.grid.at(3, 4, 5) = 9;
    state.levelCount = 3;
    history.commit(state);
    EXPECT_EQ(history.undoSteps(), 1u);
    ASSERT_TRUE(history.undo(state));
    EXPECT_EQ(state.grid.at(3, 4, 5), 0);
    EXPECT_EQ(state.levelCount, 2);
    EXPECT_EQ(history.redoSteps(), 1u);
    ASSERT_TRUE(history.redo(state));
    EXPECT_EQ(state.grid.at(3, 4, 5), 9);
    EXPECT_EQ(state.levelCount, 3);
}

// ---------------------------------------------------------------------------------------------
// Tab: the level below.

TEST(EditorLevelBelow, TabShowsTheCubesBelowFaintlyAndTabAgainHidesThem) {
    // Level 1: cubes at (1, 1) and (1, 2); level 2: a cube at (1, 1).
    UndoRun e("n{Enter}{PgUp}{Tab}{Right}{Tab}{PgDn}{Tab}");
    e.t.program.figure.grid.clear();
    test::setFigure(e.t.program.figure, {{"##"}, {"#"}});
    e.checks[3] = [&] {  // level 2, Tab not yet pressed: the old map
        EXPECT_EQ(e.mapChar(1, 2), '.');
        EXPECT_EQ(e.mapColour(1, 2), 2);
        EXPECT_EQ(e.t.row(23), std::string(80, ' '));
    };
    e.checks[4] = [&] {  // Tab: "·" in dark grey where level 1 has a cube and level 2 none
        EXPECT_EQ(e.mapChar(1, 1), '*');
        EXPECT_EQ(e.mapColour(1, 1), 15);  // the cursor
        EXPECT_EQ(e.mapChar(1, 2), kBelowMark);
        EXPECT_EQ(e.mapColour(1, 2), 8);
        EXPECT_EQ(e.mapChar(1, 3), '.');
        EXPECT_EQ(e.mapColour(1, 3), 2);
        EXPECT_EQ(e.t.trimmedRow(23), "          · = a cube on the level below");
        EXPECT_EQ(e.colour(23, 11), 8);
    };
    e.checks[5] = [&] {  // the cursor on such a cell shows it in colour 15
        EXPECT_EQ(e.mapChar(1, 2), kBelowMark);
        EXPECT_EQ(e.mapColour(1, 2), 15);
    };
    e.checks[6] = [&] {  // Tab again: the old map, the legend gone
        EXPECT_EQ(e.mapChar(1, 2), '.');
        EXPECT_EQ(e.mapColour(1, 2), 15);
        EXPECT_EQ(e.mapColour(1, 3), 2);
        EXPECT_EQ(e.t.trimmedRow(23), "");
    };
    e.checks[8] = [&] {  // level 1 has nothing below it
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c) EXPECT_NE(e.mapChar(r, c), kBelowMark);
    };
    e.run();
    // The figure is untouched by the toggle.
    EXPECT_EQ(e.t.program.figure.grid.at(1, 1, 2), 1);
    EXPECT_EQ(e.t.program.figure.grid.at(2, 1, 2), 0);
}

TEST(EditorLevelBelow, TabTwiceLeavesTheScreenAsWithoutIt) {
    UndoRun with("n{Enter}{PgUp}{Tab}{Tab}");
    UndoRun without("n{Enter}{PgUp}");
    with.run();
    without.run();
    EXPECT_EQ(with.rows(), without.rows());
    EXPECT_TRUE(with.pixels() == without.pixels());
}

}  // namespace
}  // namespace kaldo

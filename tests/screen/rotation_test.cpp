/*
 * Turns small figures by quarter turns about the vertical and compares the resulting grid, counts
 * and picture with hand-written or freshly drawn ones. A case fills the figure of its own
 * TestProgram, calls a turn or normalise on it, and reads the outcome back through three helpers:
 * drawing() for the cells inside the box of the counts, cubes() for the non-zero cells of the
 * whole inner grid, and screen() for the pixels. The first two belong together, because drawing()
 * cannot see a cell left outside the box.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "screen/FigureView.h"
#include "screen/Rotation.h"

namespace kaldo {
namespace {

using Levels = std::vector<std::vector<std::string>>;

// The grid's cells 1-16 as level drawings, lowest level first: a digit per cell, "." for empty, each
// level cut to the box of the counts (which must be positive).
Levels drawing(const LoadedFigure& s) {
    Levels levels;
    for (int l = 1; l <= s.levelCount; ++l) {
        std::vector<std::string> rows;
        for (int r = 1; r <= s.rowCount; ++r) {
            std::string row;
            for (int c = 1; c <= s.columnCount; ++c) {
                const int v = s.grid.at(l, r, c);
                // One character per cell holds only the values 0 to 9, so the figures in these
                // tests keep to single digits.
                row.push_back(v == 0 ? '.' : static_cast<char>('0' + v));
            }
            rows.push_back(row);
        }
        levels.push_back(rows);
    }
    return levels;
}

// Number of non-zero cells with all indices in 1-16.
int cubes(const Grid& g) {
    int n = 0;
    // Indices 0 and 17 are the border and stay out of the count, so values put there by a test do
    // not change it.
    for (int l = 1; l <= 16; ++l)
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c) n += g.at(l, r, c) != 0;
    return n;
}

// A copy of the whole picture, so that the pixels of two programs can be compared with ==.
std::vector<std::uint8_t> screen(test::TestProgram& t) {
    const std::uint8_t* p = t.console.picture.frame().data();
    return {p, p + kScreenWidth * kScreenHeight};
}

TEST(Rotation, TurnsMoveCellsAndNormalise) {
    struct Case {
        const char* name;
        Levels before;
        bool home;
        Levels after;
    };
    // The expected drawings already include the move into the corner. In the first case the cells
    // (1,1), (1,2), (2,1) go to (16,1), (15,1), (16,2); rows 15 and 16 become 1 and 2, which gives
    // "1." over "11". All levels share one box: in the last case level 2 keeps an empty first row
    // because level 1 has a cube there.
    const Case cases[] = {
        {"three cells, Home", {{"##", "#."}}, true, {{"1.", "11"}}},
        {"three cells, End", {{"##", "#."}}, false, {{"11", ".1"}}},
        {"bar, Home", {{"###"}}, true, {{"1", "1", "1"}}},
        {"bar, End", {{"###"}}, false, {{"1", "1", "1"}}},
        // Home carries (r, c) to (17 - c, r), End to (c, 17 - r); values travel with their cells.
        {"numbers, Home", {{"123", "456"}}, true, {{"36", "25", "14"}}},
        {"numbers, End", {{"123", "456"}}, false, {{"41", "52", "63"}}},
        {"two levels, Home", {{"12", ".."}, {"3.", "4."}}, true, {{"2.", "1."}, {"..", "34"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::TestProgram t;
        test::setFigure(t.program.figure, k.before);
        if (k.home) {
            onProgram::turnHome(t.program);
        } else {
            onProgram::turnEnd(t.program);
        }
        const LoadedFigure& s = t.program.figure;
        // The counts are checked on their own first, since drawing() takes its size from them.
        EXPECT_EQ(s.levelCount, static_cast<int>(k.after.size()));
        EXPECT_EQ(s.rowCount, static_cast<int>(k.after[0].size()));
        EXPECT_EQ(s.columnCount, static_cast<int>(k.after[0][0].size()));
        EXPECT_EQ(drawing(s), k.after);
        // Nothing outside the box of the counts.
        int inBox = 0;
        // The cubes expected in the drawing must be all the cubes in the grid; a cell the turn
        // left behind outside the box would show up only here.
        for (const auto& level : k.after)
            for (const auto& row : level)
                for (char ch : row) inBox += ch != '.';
        EXPECT_EQ(cubes(s.grid), inBox);
    }
}

TEST(Rotation, SingleCubeEndsInTheCorner) {
    // Corners and inner places of the 16-cell grid. For example (5,9,9) goes to row 8, column 9
    // with Home and to row 9, column 8 with End, still on level 5, before it is moved to (1,1,1).
    const int places[][3] = {{1, 1, 1}, {5, 9, 9}, {16, 16, 16}, {3, 1, 16}, {16, 12, 2}};
    for (const auto& p : places) {
        for (bool home : {true, false}) {
            SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
                         (home ? " Home" : " End"));
            test::TestProgram t;
            t.program.figure.grid.at(p[0], p[1], p[2]) = 7;
            if (home) {
                onProgram::turnHome(t.program);
            } else {
                onProgram::turnEnd(t.program);
            }
            const LoadedFigure& s = t.program.figure;
            EXPECT_EQ(s.grid.at(1, 1, 1), 7);
            EXPECT_EQ(cubes(s.grid), 1);
            EXPECT_EQ(s.levelCount, 1);
            EXPECT_EQ(s.rowCount, 1);
            EXPECT_EQ(s.columnCount, 1);
        }
    }
}

TEST(Rotation, TurnsUndoEachOther) {
    // An irregular figure with piece numbers: no turn leaves it as it was.
    const Levels figure{{"1124", "13.4", "3..4"}, {"55.6", "5..6", "7776"}, {".2..", "....", "...7"}};
    test::TestProgram ref;
    test::setFigure(ref.program.figure, figure);
    // The figure touches the first level, row and column already, so turns that cancel out must
    // bring back exactly this drawing, although each one ends with a move into the corner.
    const Levels original = drawing(ref.program.figure);

    struct Case {
        const char* name;
        std::vector<bool> turns;  // true Home, false End
    };
    const Case cases[] = {
        {"Home then End", {true, false}},
        {"End then Home", {false, true}},
        {"four Home", {true, true, true, true}},
        {"four End", {false, false, false, false}},
        {"two Home, two End", {true, true, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::TestProgram t;
        test::setFigure(t.program.figure, figure);
        for (std::size_t i = 0; i < k.turns.size(); ++i) {
            if (k.turns[i]) {
                onProgram::turnHome(t.program);
            } else {
                onProgram::turnEnd(t.program);
            }
            // Without this check turns that do nothing would pass the whole table. The last turn
            // is left out, as it has to restore the figure.
            if (i + 1 < k.turns.size()) {
                EXPECT_NE(drawing(t.program.figure), original) << "after turn " << i + 1;
            }
        }
        EXPECT_EQ(drawing(t.program.figure), original);
        EXPECT_EQ(cubes(t.program.figure.grid), cubes(ref.program.figure.grid));
    }
    // Two turns either way are the same half turn.
    test::TestProgram a, b;
    // Home twice takes (r, c) to (17 - c, r) and then to (17 - r, 17 - c); End twice goes by (c,
    // 17 - r) to the same place.
    test::setFigure(a.program.figure, figure);
    test::setFigure(b.program.figure, figure);
    onProgram::turnHome(a.program);
    onProgram::turnHome(a.program);
    onProgram::turnEnd(b.program);
    onProgram::turnEnd(b.program);
    EXPECT_EQ(drawing(a.program.figure), drawing(b.program.figure));
}

TEST(Rotation, NormaliseMovesTheFigureDownAndIntoTheCorner) {
    test::TestProgram t;
    Grid& g = t.program.figure.grid;
    // The cubes span levels 5 to 7, rows 9 to 11 and columns 9 to 10, hence counts of 3, 3 and 2.
    // Each moves by the same amount, 4 levels down and 8 rows and columns back, so the 3 at
    // (7,11,9) lands on (3,3,1).
    g.at(5, 9, 9) = 9;
    g.at(5, 9, 10) = 9;
    g.at(7, 11, 9) = 3;
    normalise(t.program.figure);
    const LoadedFigure& s = t.program.figure;
    EXPECT_EQ(s.levelCount, 3);
    EXPECT_EQ(s.rowCount, 3);
    EXPECT_EQ(s.columnCount, 2);
    EXPECT_EQ(drawing(s), (Levels{{"99", "..", ".."}, {"..", "..", ".."}, {"..", "..", "3."}}));
    EXPECT_EQ(cubes(g), 3);
}

TEST(Rotation, EmptyGridStaysEmptyWithCountsOfMinus15) {
    test::TestProgram empty;
    // The reference is drawn without a turn: an empty figure must look the same whether or not it
    // was turned.
    onProgram::drawFigure(empty.program);
    for (bool home : {true, false}) {
        test::TestProgram t;
        if (home) {
            onProgram::turnHome(t.program);
        } else {
            onProgram::turnEnd(t.program);
        }
        const LoadedFigure& s = t.program.figure;
        // drawing() needs positive counts, so emptiness is checked cell by cell here.
        EXPECT_EQ(cubes(s.grid), 0);
        EXPECT_EQ(s.levelCount, -15);
        EXPECT_EQ(s.rowCount, -15);
        EXPECT_EQ(s.columnCount, -15);
        EXPECT_EQ(screen(t), screen(empty));
    }
}

// The turn works in the figure grid alone: its border cells keep what they hold, and the solver's
// cell-number grid is not touched (the next solve numbers the cells afresh).
TEST(Rotation, KeepsBordersAndLeavesTheCellNumberGridAlone) {
    test::TestProgram t;
    test::setFigure(t.program.figure, {{"12", "3."}});
    Grid& g = t.program.figure.grid;
    Grid& numbers = t.program.solverTables->cellNumbers;
    // One border cell below the lowest level and one behind the last row, both non-zero so that a
    // clearing or shifting of the border would be noticed.
    g.at(0, 4, 4) = 5;
    g.at(3, 17, 2) = 6;
    numbers.at(0, 0, 0) = 77;
    numbers.at(17, 5, 5) = 66;
    numbers.at(2, 2, 2) = 55;
    // The copy has to be taken after the three marks are set; the comparison below covers every
    // byte, border cells included.
    const Grid before = numbers;
    onProgram::turnEnd(t.program);
    EXPECT_EQ(g.at(0, 4, 4), 5);
    EXPECT_EQ(g.at(3, 17, 2), 6);
    EXPECT_EQ(std::memcmp(&before, &numbers, sizeof before), 0);
    EXPECT_EQ(drawing(t.program.figure), (Levels{{"31", ".2"}}));
}

TEST(Rotation, TurnDrawsTheTurnedFigure) {
    const Levels figure{{"1124", "13.4", "3..4"}, {"55.6", "5..6", "7776"}};
    test::TestProgram t;
    test::setFigure(t.program.figure, figure);
    // With 0 here the cubes are drawn in the colours of their pieces, so a piece number in the
    // wrong cell can change the picture.
    t.program.figure.singleColour = 0;
    onProgram::turnHome(t.program);

    // The same grid drawn afresh gives the same picture.
    test::TestProgram expected;
    // The whole figure is copied, counts and colour setting included, so the two pictures can
    // differ only by what the turn drew.
    expected.program.figure = t.program.figure;
    onProgram::drawFigure(expected.program);
    EXPECT_EQ(screen(t), screen(expected));

    // normaliseAndDraw draws too, and a normalised figure stays as it is.
    const Levels turned = drawing(t.program.figure);
    // The picture already matches at this point; wiping it makes the comparison below depend on
    // what normaliseAndDraw draws.
    t.console.picture.frame().clear(0);
    onProgram::normaliseAndDraw(t.program);
    EXPECT_EQ(drawing(t.program.figure), turned);
    EXPECT_EQ(screen(t), screen(expected));
}

}  // namespace
}  // namespace kaldo

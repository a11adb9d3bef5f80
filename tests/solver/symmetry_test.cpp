// The mirror-symmetry cut of piece 1's list and its two lines.
#include <gtest/gtest.h>

#include "SolverTestSupport.h"
#include "base/NumberForms.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::Cell;
using test::Figure;

struct SymmetryCase {
    const char* name;
    std::vector<std::vector<std::string>> levels;  // lowest level first
};

void PrintTo(const SymmetryCase& c, std::ostream* os) { *os << c.name; }

class SymmetryCut : public ::testing::TestWithParam<SymmetryCase> {};

// The cut worked out from the coordinates: a mirror holds when the figure equals its mirror image;
// an entry stays when at least two of its cubes lie in the low half of the axis.
TEST_P(SymmetryCut, KeepsTheEntriesMostlyInTheLowHalf) {
    test::TestProgram t;
    test::setFigure(t.program.figure, GetParam().levels);
    test::runPhases(t.program, test::Phase::Placements);
    const SolverTables& s = *t.program.solverTables;
    ASSERT_EQ(s.checkFailed, 0);
    const Figure figure = test::figureOf(t.program.figure.grid);
    const auto at = test::cellCoordinates(s.cellNumbers);
    const int counts[3] = {t.program.figure.levelCount, t.program.figure.rowCount, t.program.figure.columnCount};
    std::vector<std::array<int, 3>> list;
    for (int j = 1; j <= test::listLength(s, 1); ++j)
        list.push_back({s.placements[1][j][1], s.placements[1][j][2], s.placements[1][j][3]});

    std::string expectedLines[2];
    for (int axis : {2, 1}) {  // X (columns), then Y (rows) on what X left
        const int n = counts[axis];
        bool mirrored = true;
        for (const Cell& c : figure) {
            Cell m = c;
            m[static_cast<std::size_t>(axis)] = n + 1 - c[static_cast<std::size_t>(axis)];
            mirrored = mirrored && figure.count(m) != 0;
        }
        const char* name = axis == 2 ? "X" : "Y";
        if (!mirrored) {
            expectedLines[2 - axis] = std::string("No ") + name + " symmetry.";
            continue;
        }
        std::vector<std::array<int, 3>> kept;
        for (const auto& entry : list) {
            int low = 0;
            for (int e : entry) low += at[static_cast<std::size_t>(e)][static_cast<std::size_t>(axis)] <= (n + 1) / 2;
            if (low >= 2) kept.push_back(entry);
        }
        const int examined = std::max<int>(1, static_cast<int>(list.size()));
        const int removed = static_cast<int>(list.size() - kept.size()) + (list.empty() ? 1 : 0);
        expectedLines[2 - axis] = std::string(name) + " Symmetry removed" + printedNumber(removed) + "elements of" +
                                  printedNumber(examined) + "tests.";
        list = kept;
    }

    reduceBySymmetry(t.program);
    EXPECT_EQ(t.trimmedRow(13), expectedLines[0]);
    EXPECT_EQ(t.trimmedRow(14), expectedLines[1]);
    ASSERT_EQ(test::listLength(s, 1), static_cast<int>(list.size()));
    for (std::size_t j = 0; j < list.size(); ++j)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(s.placements[1][j + 1][c + 1], list[j][static_cast<std::size_t>(c)]);
}

const SymmetryCase kSymmetryCases[] = {
    {"cube", {{"###", "###", "###"}, {"###", "###", "###"}, {"###", "###", "###"}}},
    {"box_2x3x4", {{"####", "####", "####"}, {"####", "####", "####"}}},
    {"one_column", {{"#", "#", "#", "#"}, {"#", "#", "#", "#"}, {"#", "#", "#", "#"}}},
    {"one_row", {{"####"}, {"####"}, {"####"}}},
    {"x_only", {{"###", "###"}, {"#.#", "..."}}},
    {"y_only", {{"##", "##", "##"}, {"#.", "..", "#."}}},
    {"neither", {{"##", "##"}, {"##", "#."}}},
    {"slab_1x3x9", {{"#########", "#########", "#########"}}},
};

INSTANTIATE_TEST_SUITE_P(Solver, SymmetryCut, ::testing::ValuesIn(kSymmetryCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One column (or one row) wide: every cell is its own mirror and lies in the low half.
TEST(SymmetryCut, OneCellWideRemovesNothing) {
    // Neither figure is symmetric across the other axis, so only the one-wide axis cuts.
    for (const auto& levels : {std::vector<std::vector<std::string>>{{"#", "#", "#", "#"}, {"#", "#", "#", "#"}, {"#", "#", "#", "."}},
                               std::vector<std::vector<std::string>>{{"####"}, {"####"}, {"###."}}}) {
        test::TestProgram t;
        test::setFigure(t.program.figure, levels);
        test::runPhases(t.program, test::Phase::Placements);
        const int length = test::listLength(*t.program.solverTables, 1);
        ASSERT_GT(length, 0);
        reduceBySymmetry(t.program);
        const bool oneColumn = t.program.figure.columnCount == 1;
        EXPECT_EQ(oneColumn ? t.trimmedRow(14) : t.trimmedRow(13), oneColumn ? "No Y symmetry." : "No X symmetry.");
        const std::string line = oneColumn ? t.trimmedRow(13) : t.trimmedRow(14);
        EXPECT_EQ(line.substr(1), " Symmetry removed 0 elements of" + printedNumber(length) + "tests.");
        EXPECT_EQ(test::listLength(*t.program.solverTables, 1), length);
    }
}

TEST(SymmetryCut, CubeKeepsSeventyFiveAndTheMiddleColumnCounts) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    test::runPhases(t.program, test::Phase::Symmetry);
    const SolverTables& s = *t.program.solverTables;
    EXPECT_EQ(test::listLength(s, 1), 75);
    // With three columns the low half holds the middle column: an entry with two cubes in column 2
    // and one in column 3 stays.
    const auto at = test::cellCoordinates(s.cellNumbers);
    bool found = false;
    for (int j = 1; j <= 75; ++j) {
        int middle = 0, high = 0;
        for (int c = 1; c <= 3; ++c) {
            const int column = at[static_cast<std::size_t>(s.placements[1][j][c])][2];
            middle += column == 2;
            high += column == 3;
        }
        found = found || (middle == 2 && high == 1);
    }
    EXPECT_TRUE(found);
}

// Piece 1 cannot lie in a straight bar of three cubes. Under a mirror that holds, its empty list
// still counts one test; whether that entry counts as removed depends on the mark for empty
// positions, which a test sets when it scans an empty position of its low half and which then
// stays set for the rest of the run.
TEST(SymmetryCut, EmptyListCountsOneTestAndFollowsTheEmptyPositionMark) {
    test::TestProgram t;
    test::setFigure(t.program.figure, {{"###"}});
    solveKey(t.program);
    EXPECT_EQ(t.trimmedRow(13), "X Symmetry removed 1 elements of 1 tests.");
    EXPECT_EQ(t.trimmedRow(14), "Y Symmetry removed 1 elements of 1 tests.");
    // No placement of piece 1: the failure report follows at once, without a progress line.
    EXPECT_EQ(t.program.solverTables->acceptedPlacements, 0);
    for (int r = 3; r <= 9; ++r) EXPECT_EQ(t.trimmedRow(r), "") << r;
    EXPECT_EQ(t.trimmedRow(11), "SORRY, NO SOLUTION EXISTS");
    EXPECT_EQ(t.program.solverTables->placements[1][1][1], 0);

    // This figure fails the X test, but only after scanning the empty position (1, 1, 1).
    test::setFigure(t.program.figure, {{".#", "##"}, {"##", "##"}});
    solveKey(t.program);
    EXPECT_EQ(t.trimmedRow(13), "No X symmetry.");

    test::setFigure(t.program.figure, {{"###"}});
    solveKey(t.program);
    EXPECT_EQ(t.trimmedRow(13), "X Symmetry removed 0 elements of 1 tests.");
    EXPECT_EQ(t.trimmedRow(14), "Y Symmetry removed 0 elements of 1 tests.");
    EXPECT_EQ(t.program.solverTables->placements[1][1][1], 0);  // the list stays empty
    EXPECT_EQ(t.program.solverTables->acceptedPlacements, 0);
}

}  // namespace
}  // namespace kaldo

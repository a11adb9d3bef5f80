// The figure check with the numbering before it: messages on row 2, the extents, the counts,
// and a figure that does not start in the corner.
#include <gtest/gtest.h>

#include "SolverTestSupport.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

// Cubes of a 3 x 3 x 3 block taken in storage order, the first `n` of them, or a chosen set.
test::Figure firstCubes(int n, int columns = 3, int rows = 3) {
    test::Figure f;
    for (int l = 1; static_cast<int>(f.size()) < n; ++l)
        for (int r = 1; r <= rows && static_cast<int>(f.size()) < n; ++r)
            for (int c = 1; c <= columns && static_cast<int>(f.size()) < n; ++c) f.insert({l, r, c});
    return f;
}

struct CheckCase {
    const char* name;
    test::Figure figure;
    const char* message;  // on row 2; "" when the check passes
    const char* numbers[2];  // on rows 4 and 5 when the check fails: the numbers behind it
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class FigureCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FigureCheck, RejectsWithItsMessageOnRowTwo) {
    const CheckCase& c = GetParam();
    test::TestProgram t;
    test::putFigure(t.program.figure, c.figure);
    t.program.figure.solved = 1;
    solveKey(t.program);
    EXPECT_EQ(t.trimmedRow(1).substr(0, 23), "Now computing positions");
    const std::string row2 = t.row(2).substr(0, 50);
    EXPECT_EQ(row2.substr(0, std::string(c.message).size()), c.message);
    const bool passed = std::string(c.message).empty();
    EXPECT_EQ(t.program.solverTables->checkFailed, passed ? 0 : 1);
    if (!passed) {
        EXPECT_EQ(t.colourAt(2, 1), 15);
        EXPECT_EQ(t.program.figure.solved, 0);
        // The numbers behind the message on rows 4 and 5 (row 3 left empty), in white; nothing
        // else of the solve runs: no symmetry lines, no report, no times.
        EXPECT_EQ(t.trimmedRow(4).substr(0, 50), c.numbers[0]);
        EXPECT_EQ(t.trimmedRow(5).substr(0, 50), c.numbers[1]);
        EXPECT_EQ(t.colourAt(4, 1), 15);
        for (int r = 3; r <= 21; ++r) {
            if (r == 4 || r == 5) continue;
            EXPECT_EQ(t.trimmedRow(r).substr(0, 1), "") << r;
        }
    } else {
        EXPECT_EQ(row2.find_first_not_of(' '), std::string::npos);
        EXPECT_EQ(t.trimmedRow(20).substr(0, 11), "Solve time:");
    }
}

// The counts the pieces make, as the cube count's second line lists them.
constexpr const char* kPieceCounts = "3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24 or 27";

const CheckCase kChecks[] = {
    {"cube_27", firstCubes(27), "", {}},
    {"cubes_28", firstCubes(28, 4), "ERROR ON CUBE COUNT", {"28 cubes, but the pieces only make figures of", kPieceCounts}},
    {"cubes_26", firstCubes(26), "ERROR ON CUBE COUNT", {"26 cubes, but the pieces only make figures of", kPieceCounts}},
    {"cubes_25", firstCubes(25), "ERROR ON CUBE COUNT", {"25 cubes, but the pieces only make figures of", kPieceCounts}},
    {"cubes_24", firstCubes(24), "", {}},
    {"cubes_3", firstCubes(3), "", {}},
    {"cubes_2", firstCubes(2), "ERROR ON CUBE COUNT", {"2 cubes, but the pieces only make figures of", kPieceCounts}},
    {"cube_1", firstCubes(1), "ERROR ON CUBE COUNT", {"1 cube, but the pieces only make figures of", kPieceCounts}},
    {"imbalance_7", test::withColours(17, 10), "PARITY ERROR; NO SOL'N EXISTS",
     {"checkerboard colouring: 17 cubes and 10 cubes;", "the pieces cover a difference of at most 5, not 7"}},
    {"imbalance_5", test::withColours(16, 11), "", {}},
    {"imbalance_6_of_24", test::withColours(15, 9), "PARITY ERROR; NO SOL'N EXISTS",
     {"checkerboard colouring: 15 cubes and 9 cubes;", "the pieces cover a difference of at most 5, not 6"}},
    {"all_of_one_colour", test::withColours(0, 19), "PARITY ERROR; NO SOL'N EXISTS",
     {"checkerboard colouring: 19 cubes and 0 cubes;", "the pieces cover a difference of at most 5, not 19"}},
    // 13 cubes, all odd: the count is tested before the colours.
    {"count_before_parity", test::withColours(13, 0), "ERROR ON CUBE COUNT",
     {"13 cubes, but the pieces only make figures of", kPieceCounts}},
};

INSTANTIATE_TEST_SUITE_P(Solver, FigureCheck, ::testing::ValuesIn(kChecks),
                         [](const auto& checkInfo) { return std::string(checkInfo.param.name); });

TEST(FigureCheck, CubeCountsAndColoursOfTheCube) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    test::runPhases(t.program, test::Phase::Check);
    const SolverTables& s = *t.program.solverTables;
    EXPECT_EQ(s.cubeCount, 27);
    EXPECT_EQ(s.fourPieceCount, 6);
    EXPECT_EQ(s.countRemainder, 3);
    EXPECT_EQ(s.checkFailed, 0);
    // Cell numbers run 1 to 27 in storage order.
    EXPECT_EQ(s.cellNumbers.at(1, 1, 1), 1);
    EXPECT_EQ(s.cellNumbers.at(1, 2, 1), 4);
    EXPECT_EQ(s.cellNumbers.at(2, 1, 1), 10);
    EXPECT_EQ(s.cellNumbers.at(3, 3, 3), 27);
    EXPECT_EQ(s.cellNumbers.at(0, 0, 0), 0);
    EXPECT_EQ(s.cellNumbers.at(4, 1, 1), 0);
}

TEST(FigureCheck, EmptyFigureHasExtentsOfMinusFifteen) {
    test::TestProgram t;
    t.program.figure.levelCount = t.program.figure.rowCount = t.program.figure.columnCount = 2;
    solveKey(t.program);
    EXPECT_EQ(t.program.figure.levelCount, -15);
    EXPECT_EQ(t.program.figure.rowCount, -15);
    EXPECT_EQ(t.program.figure.columnCount, -15);
    EXPECT_EQ(t.program.solverTables->cubeCount, 0);
    EXPECT_EQ(t.trimmedRow(2).substr(0, 19), "ERROR ON CUBE COUNT");
    EXPECT_EQ(t.trimmedRow(4).substr(0, 50), "no cubes, but the pieces only make figures of");
}

TEST(FigureCheck, ExtentsAreMeasuredFromTheCubes) {
    test::TestProgram t;
    test::setFigure(t.program.figure, {{"##.", "#.."}, {"...", "..."}});
    t.program.figure.levelCount = 9;  // as a reader could have left them
    t.program.figure.columnCount = 7;
    solveKey(t.program);
    EXPECT_EQ(t.program.figure.levelCount, 1);
    EXPECT_EQ(t.program.figure.rowCount, 2);
    EXPECT_EQ(t.program.figure.columnCount, 2);
    EXPECT_EQ(t.program.figure.solved, 1);
}

// A library figure whose lowest level, first row or first column is empty is moved into the
// corner before its cells are numbered, and then solves as the same figure in the corner does.
TEST(FigureCheck, FigureAwayFromTheCornerSolvesAsInTheCorner) {
    const int shifts[][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {4, 5, 6}, {13, 13, 13}};
    test::TestProgram corner;
    test::setBox(corner.program.figure, 3, 3, 3);
    solveKey(corner.program);
    ASSERT_EQ(corner.program.figure.solved, 1);
    for (const auto& d : shifts) {
        test::TestProgram t;
        LoadedFigure& s = t.program.figure;
        for (int l = 1; l <= 3; ++l)
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c) s.grid.at(l + d[0], r + d[1], c + d[2]) = 1;
        s.levelCount = static_cast<std::int16_t>(3 + d[0]);  // the reader's counts
        s.rowCount = static_cast<std::int16_t>(3 + d[1]);
        s.columnCount = static_cast<std::int16_t>(3 + d[2]);
        solveKey(t.program);
        EXPECT_EQ(t.program.solverTables->cubeCount, 27);
        EXPECT_EQ(s.solved, 1);
        EXPECT_EQ(s.levelCount, 3);
        EXPECT_EQ(s.rowCount, 3);
        EXPECT_EQ(s.columnCount, 3);
        EXPECT_EQ(std::memcmp(&s.grid, &corner.program.figure.grid, sizeof s.grid), 0) << d[0] << d[1] << d[2];
        for (int r = 1; r <= 19; ++r) EXPECT_EQ(t.row(r).substr(0, 50), corner.row(r).substr(0, 50)) << r;
    }
}

TEST(FigureCheck, MovingToTheCornerKeepsValuesAndLeavesACornerFigureAlone) {
    Grid g;
    g.at(2, 3, 4) = 5;
    g.at(3, 3, 5) = 9;
    g.at(2, 16, 16) = 1;
    EXPECT_TRUE(moveFigureToCorner(g));
    EXPECT_EQ(g.at(1, 1, 1), 5);
    EXPECT_EQ(g.at(2, 1, 2), 9);
    EXPECT_EQ(g.at(1, 14, 13), 1);
    int cubes = 0;
    for (int l = 0; l < kGridSize; ++l)
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) cubes += g.at(l, r, c) != 0;
    EXPECT_EQ(cubes, 3);
    const Grid before = g;
    EXPECT_FALSE(moveFigureToCorner(g));
    EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0);
    Grid empty;
    EXPECT_FALSE(moveFigureToCorner(empty));
}

// The cell-number grid also serves the quarter turns as scratch: numbering leaves nothing of
// what was there but the figure's numbers, and after a solve the write-back leaves the figure's
// grid with the pieces on its cubes and nothing else.
TEST(FigureCheck, NumberingClearsWhatTheGridHeldAndTheWriteBackCopiesTheFigure) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    Grid& numbers = t.program.solverTables->cellNumbers;
    for (int l = 1; l <= kGridMax; l += 3)
        for (int r = 1; r <= kGridMax; r += 2) numbers.at(l, r, 1 + (l + r) % kGridMax) = 7;
    numberCells(t.program);
    int running = 0;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const bool cube = l <= 3 && r <= 3 && c <= 3;
                ASSERT_EQ(numbers.at(l, r, c), cube ? ++running : 0) << l << " " << r << " " << c;
            }
    solve(t.program);
    ASSERT_EQ(t.program.figure.solved, 1);
    writeSolution(t.program);
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const int v = t.program.figure.grid.at(l, r, c);
                if (l <= 3 && r <= 3 && c <= 3) {
                    EXPECT_TRUE(v >= 1 && v <= 7) << l << " " << r << " " << c;
                } else {
                    ASSERT_EQ(v, 0) << l << " " << r << " " << c;
                }
            }
}

}  // namespace
}  // namespace kaldo

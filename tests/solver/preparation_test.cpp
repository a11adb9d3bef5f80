// Search preparation: the neighbour table, the cell colours and the colour target, and the
// virtual placements of a figure of fewer than 27 cubes.
#include <gtest/gtest.h>

#include "SolverTestSupport.h"

namespace kaldo {
namespace {

using test::Cell;
using test::Figure;

// The first n cubes of a 3 x 3 x 3 block in storage order.
Figure firstCubes(int n) {
    Figure f;
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                if (static_cast<int>(f.size()) < n) f.insert({l, r, c});
    return f;
}

TEST(SearchPreparation, NeighboursByCellNumber) {
    test::TestProgram t;
    test::setFigure(t.program.figure, {{"###", "#.#", "##."}, {"#..", "...", "..#"}, {"#..", "...", "..#"}});
    test::runPhases(t.program, test::Phase::Preparation);
    const SolverTables& s = *t.program.solverTables;
    ASSERT_EQ(s.checkFailed, 0);
    const auto at = test::cellCoordinates(s.cellNumbers);
    const int n = s.cubeCount;
    const int steps[8][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int e = 1; e <= 27; ++e) {
        if (e > n) {
            for (int d = 1; d <= 7; ++d) EXPECT_EQ(s.neighbours[d][e], 0);
            EXPECT_EQ(s.cellColours[e], -1);
            continue;
        }
        EXPECT_EQ(s.neighbours[1][e], e);
        const Cell c = at[static_cast<std::size_t>(e)];
        for (int d = 2; d <= 7; ++d)
            EXPECT_EQ(s.neighbours[d][e], s.cellNumbers.at(c[0] + steps[d][0], c[1] + steps[d][1], c[2] + steps[d][2]));
        if (c[0] == 1) {
            EXPECT_EQ(s.neighbours[6][e], 0);
        }
        if (c[0] == t.program.figure.levelCount) {
            EXPECT_EQ(s.neighbours[7][e], 0);
        }
        EXPECT_EQ(s.cellColours[e], (c[0] + c[1] + c[2]) % 2 == 1 ? 1 : -1);
    }
    for (int d = 0; d <= 7; ++d) EXPECT_EQ(s.neighbours[d][0], 0);
}

// 27-cube figures with `odd` cubes on odd cells, in one level of a slab.
Figure withOddCells(int odd) { return test::withColours(odd, 27 - odd); }

// The sum of the colours of cells 1 to 27 (+1 odd, -1 even or virtual).
int colourSum(const SolverTables& t) {
    int sum = 0;
    for (int e = 1; e <= kCellCount; ++e) sum += t.cellColours[e];
    return sum;
}

TEST(SearchPreparation, ColourTargetFollowsTheColourSum) {
    struct Case {
        int odd;
        int sum;
        int target;
    };
    const Case cases[] = {{11, -5, -1}, {12, -3, 1}, {13, -1, -1}, {14, 1, 1}, {15, 3, -1}, {16, 5, 1}};
    for (const Case& c : cases) {
        test::TestProgram t;
        test::putFigure(t.program.figure, withOddCells(c.odd));
        test::runPhases(t.program, test::Phase::Preparation);
        ASSERT_EQ(t.program.solverTables->checkFailed, 0);
        EXPECT_EQ(colourSum(*t.program.solverTables), c.sum) << c.odd;
        EXPECT_EQ(t.program.solverTables->colourTarget, c.target) << c.odd;
    }
    // The cube: 8 corners and 6 face centres odd.
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    test::runPhases(t.program, test::Phase::Preparation);
    EXPECT_EQ(colourSum(*t.program.solverTables), 1);
    EXPECT_EQ(t.program.solverTables->colourTarget, 1);
    // The cube with a corner moved along a row: 13 odd, 14 even.
    Figure moved = firstCubes(27);
    moved.erase({1, 1, 1});
    moved.insert({1, 1, 4});
    test::TestProgram u;
    test::putFigure(u.program.figure, moved);
    test::runPhases(u.program, test::Phase::Preparation);
    EXPECT_EQ(colourSum(*u.program.solverTables), -1);
    EXPECT_EQ(u.program.solverTables->colourTarget, -1);
}

class VirtualPlacements : public ::testing::TestWithParam<int> {};

// A figure of fewer than 27 cubes: piece 1 takes (27, 26, 25) when it is left out, and every
// four-cube piece gets the same blocks of four virtual cells in front of its own placements.
TEST_P(VirtualPlacements, GoInFrontOfTheOwnPlacements) {
    const int n = GetParam();
    test::TestProgram t;
    test::putFigure(t.program.figure, n == 3 ? Figure{{1, 1, 1}, {1, 1, 2}, {1, 2, 1}} : firstCubes(n));
    test::runPhases(t.program, test::Phase::Symmetry);
    const SolverTables& s = *t.program.solverTables;
    ASSERT_EQ(s.checkFailed, 0);
    ASSERT_EQ(s.cubeCount, n);
    const auto before = std::make_unique<SolverTables>(s);
    prepareSearch(t.program);

    const int m = n / 4;
    const int u = 6 - m;
    int next = 27;
    if (n % 4 == 0) {
        EXPECT_EQ(test::listLength(s, 1), 1);
        const int entry[5] = {0, 27, 26, 25, 0};
        for (int c = 0; c <= 4; ++c) EXPECT_EQ(s.placements[1][1][c], entry[c]);
        for (int c = 0; c <= 4; ++c) EXPECT_EQ(s.placements[1][2][c], 0);
        next = 24;
    } else {
        EXPECT_EQ(std::memcmp(s.placements[1], before->placements[1], sizeof s.placements[1]), 0);
    }
    std::set<int> virtualCells;
    if (n % 4 == 0) virtualCells = {25, 26, 27};
    for (int k = 2; k <= 7; ++k) {
        const int own = m == 0 ? 0 : test::listLength(*before, k);
        ASSERT_EQ(test::listLength(s, k), u + own) << k;
        for (int j = 1; j <= u; ++j) {
            const int v = next - 4 * (j - 1);
            for (int c = 1; c <= 4; ++c) {
                EXPECT_EQ(s.placements[k][j][c], v - (c - 1)) << k << " " << j;
                virtualCells.insert(v - (c - 1));
            }
        }
        // Nothing of the piece's own list is lost.
        for (int j = 1; j <= own; ++j)
            for (int c = 1; c <= 4; ++c) EXPECT_EQ(s.placements[k][j + u][c], before->placements[k][j][c]);
    }
    // The virtual cells handed out are exactly N+1 to 27.
    std::set<int> expected;
    for (int e = n + 1; e <= 27; ++e) expected.insert(e);
    EXPECT_EQ(virtualCells, expected);
}

INSTANTIATE_TEST_SUITE_P(Solver, VirtualPlacements, ::testing::Values(27, 24, 23, 20, 19, 16, 15, 12, 11, 8, 7, 4, 3));

TEST(SearchPreparation, WorkedVirtualBlocks) {
    auto firstEntry = [](int n, int piece, int j) {
        test::TestProgram t;
        test::putFigure(t.program.figure, n == 3 ? Figure{{1, 1, 1}, {1, 1, 2}, {1, 2, 1}} : firstCubes(n));
        test::runPhases(t.program, test::Phase::Preparation);
        const auto& e = t.program.solverTables->placements[piece][j];
        return std::array<int, 4>{e[1], e[2], e[3], e[4]};
    };
    using A = std::array<int, 4>;
    EXPECT_EQ(firstEntry(20, 1, 1), (A{27, 26, 25, 0}));
    EXPECT_EQ(firstEntry(20, 4, 1), (A{24, 23, 22, 21}));
    EXPECT_EQ(firstEntry(23, 7, 1), (A{27, 26, 25, 24}));
    EXPECT_EQ(firstEntry(7, 2, 5), (A{11, 10, 9, 8}));
    EXPECT_EQ(firstEntry(3, 6, 6), (A{7, 6, 5, 4}));
    EXPECT_EQ(firstEntry(3, 6, 7), (A{0, 0, 0, 0}));
}

}  // namespace
}  // namespace kaldo

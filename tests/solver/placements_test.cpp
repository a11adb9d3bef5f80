// Placement generation: every placement of every piece exactly once, in the order of window
// layouts, window positions and masks; the table's capacity.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "SolverTestSupport.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::Cell;
using test::Figure;
using test::Shape;

// The masks of a piece as the built-in data give them.
std::vector<int> masksOf(int piece) {
    const PieceMasks& data = kPieceData[piece - 1];
    return std::vector<int>(data.masks, data.masks + data.count);
}

// Where a placement stands in the generation order: its window layout, the window position
// (level, row, column) and the index of its mask, worked out from its cells alone.
std::tuple<int, int, int, int, int> orderKey(int piece, const Shape& cells) {
    Cell low = cells[0], high = cells[0];
    for (const Cell& c : cells)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], c[a]);
            high[a] = std::max(high[a], c[a]);
        }
    const Cell extent{high[0] - low[0] + 1, high[1] - low[1] + 1, high[2] - low[2] + 1};
    // Layouts as (first axis, second axis), axes 0 level, 1 row, 2 column.
    static const std::vector<std::pair<int, int>> square = {{1, 2}, {0, 2}, {0, 1}};
    static const std::vector<std::pair<int, int>> rectangle = {{1, 2}, {2, 1}, {0, 2}, {0, 1}, {2, 0}, {1, 0}};
    int layout = 1, mask = 0;
    if (piece >= 5) {
        for (const Cell& c : cells) mask |= 1 << (4 * (c[0] - low[0]) + 2 * (c[1] - low[1]) + (c[2] - low[2]));
    } else {
        const auto& layouts = piece == 1 ? square : rectangle;
        const int length = piece == 1 ? 2 : 3;
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            const auto [first, second] = layouts[i];
            Cell want{1, 1, 1};
            want[static_cast<std::size_t>(first)] = 2;
            want[static_cast<std::size_t>(second)] = length;
            if (want == extent) layout = static_cast<int>(i) + 1;
        }
        const auto [first, second] = layouts[static_cast<std::size_t>(layout - 1)];
        for (const Cell& c : cells)
            mask |= 1 << (length * (c[static_cast<std::size_t>(first)] - low[static_cast<std::size_t>(first)]) +
                          (c[static_cast<std::size_t>(second)] - low[static_cast<std::size_t>(second)]));
    }
    const auto masks = masksOf(piece);
    const int maskIndex = static_cast<int>(std::find(masks.begin(), masks.end(), mask) - masks.begin());
    return {layout, low[0], low[1], low[2], maskIndex};
}

// Checks the generated lists of a figure against the placements worked out from the pieces'
// shapes: the same sets of cells, each once, in generation order, cubes in window bit order.
void checkLists(const Figure& given) {
    test::TestProgram t;
    test::putFigure(t.program.figure, given);
    test::runPhases(t.program, test::Phase::Placements);
    const Figure figure = test::figureOf(t.program.figure.grid);  // moved into the corner
    const SolverTables& s = *t.program.solverTables;
    ASSERT_EQ(s.checkFailed, 0);
    const auto at = test::cellCoordinates(s.cellNumbers);
    const int n = s.cubeCount;
    for (int k = 1; k <= 7; ++k) {
        const int length = test::listLength(s, k);
        std::set<Shape> generated;
        std::tuple<int, int, int, int, int> previous{0, 0, 0, 0, -1};
        for (int j = 1; j <= length; ++j) {
            Shape cells;
            for (int c = 1; c <= (k == 1 ? 3 : 4); ++c) {
                const int e = s.placements[k][j][c];
                ASSERT_GE(e, 1);
                ASSERT_LE(e, n);
                cells.push_back(at[static_cast<std::size_t>(e)]);
            }
            if (k == 1) {
                EXPECT_EQ(s.placements[k][j][4], 0);
            }
            // Bit order: for these windows the cells come in ascending cell number.
            if (k == 1 || k >= 5) {
                EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end())) << k << " " << j;
            }
            Shape sorted = cells;
            std::sort(sorted.begin(), sorted.end());
            const auto key = orderKey(k, sorted);
            EXPECT_LT(previous, key) << "piece " << k << " entry " << j;
            previous = key;
            EXPECT_TRUE(generated.insert(sorted).second) << "twice: piece " << k << " entry " << j;
        }
        EXPECT_EQ(generated, test::placementsOf(k, figure)) << "piece " << k;
        EXPECT_LE(length, kMaxPiecePlacements[k]);
        EXPECT_EQ(s.placements[k][length + 1][1], 0);
    }
}

TEST(Placements, CubeListsAndTheirFirstEntries) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    test::runPhases(t.program, test::Phase::Placements);
    const SolverTables& s = *t.program.solverTables;
    const int counts[8] = {0, 144, 144, 72, 72, 96, 96, 64};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(test::listLength(s, k), counts[k]) << k;
    const int piece1[4][3] = {{1, 2, 4}, {1, 2, 5}, {1, 4, 5}, {2, 4, 5}};
    for (int j = 0; j < 4; ++j)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(s.placements[1][j + 1][c + 1], piece1[j][c]);
    const int piece2[2][4] = {{1, 2, 3, 4}, {1, 2, 3, 6}};
    for (int j = 0; j < 2; ++j)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(s.placements[2][j + 1][c + 1], piece2[j][c]);
}

TEST(Placements, EveryPlacementOnceInGenerationOrder) {
    std::vector<Figure> figures;
    auto box = [](int l, int r, int c) {
        Figure f;
        for (int a = 1; a <= l; ++a)
            for (int b = 1; b <= r; ++b)
                for (int d = 1; d <= c; ++d) f.insert({a, b, d});
        return f;
    };
    figures.push_back(box(3, 3, 3));
    figures.push_back(box(2, 3, 4));
    figures.push_back(box(1, 3, 9));   // one level: no pieces 5 to 7, flat windows only
    figures.push_back(box(2, 2, 6));   // two cells deep along levels and rows
    figures.push_back(box(4, 2, 3));
    figures.push_back(box(8, 1, 3));   // one row
    figures.push_back(box(3, 9, 1));   // one column
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        const int sizes[] = {3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 27};
        const int n = sizes[rng() % 13];
        int l, r, c;
        do {
            l = 1 + static_cast<int>(rng() % 5);
            r = 1 + static_cast<int>(rng() % 5);
            c = 1 + static_cast<int>(rng() % 6);
        } while (l * r * c < n);
        figures.push_back(test::randomFigure(rng, n, l, r, c));
    }
    for (const Figure& f : figures) {
        // Only figures the check lets through are generated.
        int odd = 0;
        for (const Cell& c : f) odd += (c[0] + c[1] + c[2]) % 2;
        if (std::abs(2 * odd - static_cast<int>(f.size())) > 5) continue;
        SCOPED_TRACE(f.size());
        checkLists(f);
    }
}

TEST(Placements, OneLevelFigureHasNoCubeWindowPlacements) {
    test::TestProgram t;
    test::setBox(t.program.figure, 1, 3, 9);
    test::runPhases(t.program, test::Phase::Placements);
    for (int k = 5; k <= 7; ++k) EXPECT_EQ(test::listLength(*t.program.solverTables, k), 0);
    EXPECT_GT(test::listLength(*t.program.solverTables, 2), 0);
}

// The tables hold every placement a piece can have: for a fixed orientation of a piece of k cubes
// in a figure of N cubes, two places have different lowest cells, and a lowest cell has k - 1 cubes
// above it in storage order, so there are at most N - k + 1 places per orientation. Dense figures
// searched for many placements stay far below that bound, and the tables keep all of them.
TEST(Placements, DenseFiguresStayWithinTheTable) {
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(kMaxPiecePlacements[k],
                  static_cast<int>(test::orientations(k).size()) * (27 - (k == 1 ? 3 : 4) + 1));
    EXPECT_LE(kMaxOwnPlacements + kMaxVirtualBlocks, kPlacementSlots);
    std::mt19937 rng(11);
    int best[8] = {};
    for (int round = 0; round < 3; ++round) {
        // Climb towards figures of 27 cubes in a 4 x 4 x 4 block with many placements of piece 2
        // (and note the others on the way).
        Figure current = test::randomFigure(rng, 27, 4, 4, 4);
        auto score = [](const Figure& f) { return static_cast<int>(test::placementsOf(2, f).size()); };
        int currentScore = score(current);
        for (int step = 0; step < 150; ++step) {
            Figure next = current;
            auto it = next.begin();
            std::advance(it, static_cast<long>(rng() % next.size()));
            next.erase(it);
            Cell c;
            do {
                c = {1 + static_cast<int>(rng() % 4), 1 + static_cast<int>(rng() % 4), 1 + static_cast<int>(rng() % 4)};
            } while (next.count(c) || current.count(c));
            next.insert(c);
            const int s = score(next);
            if (s >= currentScore) {
                current = next;
                currentScore = s;
            }
        }
        int odd = 0;
        for (const Cell& c : current) odd += (c[0] + c[1] + c[2]) % 2;
        if (std::abs(2 * odd - 27) <= 5) checkLists(current);
        for (int k = 1; k <= 7; ++k)
            best[k] = std::max(best[k], static_cast<int>(test::placementsOf(k, current).size()));
    }
    for (int k = 1; k <= 7; ++k) {
        EXPECT_GT(best[k], 0);
        EXPECT_LE(best[k], kMaxPiecePlacements[k]);
    }
}

TEST(Placements, FailedCheckLeavesTheTableAsTheLastSolveLeftIt) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    solveKey(t.program);
    const auto before = std::make_unique<SolverTables>(*t.program.solverTables);
    test::setBox(t.program.figure, 2, 2, 7);  // 28 cubes
    solveKey(t.program);
    EXPECT_EQ(t.program.solverTables->checkFailed, 1);
    EXPECT_EQ(std::memcmp(before->placements, t.program.solverTables->placements, sizeof before->placements), 0);
    EXPECT_EQ(std::memcmp(before->solution, t.program.solverTables->solution, sizeof before->solution), 0);
}

// The all-solutions search takes each piece's cubes from the first mask of its window: the same
// seven pieces, in the orientation and order the counts have always been made in.
TEST(PieceShapes, ReadFromTheFirstMaskOfEachPiece) {
    const int expected[kPieceCount + 1][4][3] = {
        {},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 1}},
        {{0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (int k = 1; k <= kPieceCount; ++k)
        for (std::size_t i = 0; i < 4; ++i) {
            const CubeOffset& c = kPieceShapes[static_cast<std::size_t>(k)][i];
            EXPECT_EQ(c.level, expected[k][i][0]) << "piece " << k << " cube " << i;
            EXPECT_EQ(c.row, expected[k][i][1]) << "piece " << k << " cube " << i;
            EXPECT_EQ(c.column, expected[k][i][2]) << "piece " << k << " cube " << i;
        }
}

}  // namespace
}  // namespace kaldo

// The build order over every distinct solution of the cube and of the figures of COUNTS.HTM:
// each order checked here against the cells (a permutation of the pieces; each step's two rules
// and what it rests on worked out from the cubes placed before it), "no valid order" confirmed by a search of its own,
// and the least broken rules confirmed by trying every order where there are few solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mesh/BuildOrder.h"
#include "model/Figure.h"
#include "library/LibraryFigures.h"
#include "modes/SolutionsLibrary.h"
#include "solver/AllSolutions.h"

namespace kaldo::test {
namespace {

using Cell = std::array<int, 3>;  // level, row, column
using Pieces = std::map<int, std::vector<Cell>>;

Pieces piecesOf(const Grid& g) {
    Pieces pieces;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (g.at(l, r, c) != 0) pieces[g.at(l, r, c)].push_back({l, r, c});
    return pieces;
}

struct Rules {
    bool fromAbove, rests;
};

// The two rules for `piece` with the cubes of `placed` standing, from the cells alone.
Rules rulesFor(const Pieces& pieces, int piece, const std::set<Cell>& placed) {
    int lowest = kGridMax;
    for (const auto& [p, cells] : pieces)
        for (const Cell& c : cells) lowest = std::min(lowest, c[0]);
    Rules rules{true, false};
    for (const Cell& c : pieces.at(piece)) {
        for (const Cell& q : placed)
            if (q[1] == c[1] && q[2] == c[2] && q[0] > c[0]) rules.fromAbove = false;
        if (c[0] == lowest || placed.count({c[0] - 1, c[1], c[2]})) rules.rests = true;
    }
    return rules;
}

// Whether some order puts every piece in from above onto something: a search of its own.
bool someValidOrder(const Pieces& pieces, std::set<int>& used, std::set<Cell>& placed) {
    if (used.size() == pieces.size()) return true;
    for (const auto& [p, cells] : pieces) {
        if (used.count(p)) continue;
        const Rules rules = rulesFor(pieces, p, placed);
        if (!rules.fromAbove || !rules.rests) continue;
        used.insert(p);
        for (const Cell& c : cells) placed.insert(c);
        const bool found = someValidOrder(pieces, used, placed);
        used.erase(p);
        for (const Cell& c : cells) placed.erase(c);
        if (found) return true;
    }
    return false;
}

// The least (steps not from above, steps that do not rest) over every order of the pieces, the
// cubes placed so far kept as a grid of flags.
std::pair<int, int> leastBrokenByTryingAll(const Pieces& pieces) {
    std::vector<int> order;
    int lowest = kGridMax;
    for (const auto& [p, cells] : pieces) {
        order.push_back(p);
        for (const Cell& c : cells) lowest = std::min(lowest, c[0]);
    }
    std::pair<int, int> least{1000, 1000};
    do {
        bool placed[kGridSize + 1][kGridSize][kGridSize] = {};
        std::pair<int, int> broken{0, 0};
        for (int p : order) {
            bool fromAbove = true, rests = false;
            for (const Cell& c : pieces.at(p)) {
                for (int l = c[0] + 1; l <= kGridMax; ++l) fromAbove = fromAbove && !placed[l][c[1]][c[2]];
                rests = rests || c[0] == lowest || placed[c[0] - 1][c[1]][c[2]];
            }
            broken.first += fromAbove ? 0 : 1;
            broken.second += rests ? 0 : 1;
            for (const Cell& c : pieces.at(p)) placed[c[0]][c[1]][c[2]] = true;
        }
        least = std::min(least, broken);
    } while (std::next_permutation(order.begin(), order.end()));
    return least;
}

// Checks one solution's order; returns whether KALDO called it valid.
bool checkOrder(const Grid& solved, bool tryEveryOrder) {
    const Pieces pieces = piecesOf(solved);
    const BuildOrder order = findBuildOrder(solved);
    std::set<int> seen;
    std::set<Cell> placed;
    std::pair<int, int> broken{0, 0};
    EXPECT_EQ(order.steps.size(), pieces.size());
    for (const BuildStep& step : order.steps) {
        EXPECT_TRUE(pieces.count(step.piece)) << "piece " << step.piece;
        if (!pieces.count(step.piece)) return order.valid;
        EXPECT_TRUE(seen.insert(step.piece).second) << "piece " << step.piece << " twice";
        const Rules rules = rulesFor(pieces, step.piece, placed);
        EXPECT_EQ(step.fromAbove, rules.fromAbove) << "piece " << step.piece;
        EXPECT_EQ(step.rests, rules.rests) << "piece " << step.piece;
        EXPECT_EQ(step.needsHand(), !rules.rests);
        // What it rests on: the table (the lowest level), and the earlier pieces right under it.
        int lowest = kGridMax;
        for (const auto& [p, cells] : pieces)
            for (const Cell& c : cells) lowest = std::min(lowest, c[0]);
        bool onTable = false;
        unsigned restsOn = 0;
        for (const Cell& c : pieces.at(step.piece)) {
            onTable = onTable || c[0] == lowest;
            if (placed.count({c[0] - 1, c[1], c[2]})) restsOn |= 1u << (solved.at(c[0] - 1, c[1], c[2]) - 1);
        }
        EXPECT_EQ(step.onTable, onTable) << "piece " << step.piece;
        EXPECT_EQ(step.restsOn, restsOn) << "piece " << step.piece;
        EXPECT_EQ(step.rests, onTable || restsOn != 0) << "piece " << step.piece;
        // Who holds up a piece that does not rest: the first later piece right under one of its cubes.
        int heldUpAt = 0;
        if (!step.rests)
            for (std::size_t j = seen.size(); j < order.steps.size() && heldUpAt == 0; ++j)
                for (const Cell& c : pieces.at(step.piece))
                    if (c[0] > 1 && solved.at(c[0] - 1, c[1], c[2]) == order.steps[j].piece) heldUpAt = static_cast<int>(j) + 1;
        EXPECT_EQ(step.heldUpAt, heldUpAt) << "piece " << step.piece;
        broken.first += rules.fromAbove ? 0 : 1;
        broken.second += rules.rests ? 0 : 1;
        for (const Cell& c : pieces.at(step.piece)) placed.insert(c);
    }
    EXPECT_EQ(order.broken, broken.first + broken.second);
    EXPECT_EQ(order.valid, broken == std::make_pair(0, 0));
    std::set<int> used;
    std::set<Cell> none;
    EXPECT_EQ(order.valid, someValidOrder(pieces, used, none));
    if (tryEveryOrder && !order.valid) {
        EXPECT_EQ(broken, leastBrokenByTryingAll(pieces));
    }
    return order.valid;
}

std::vector<Grid> distinctSolutions(const Grid& figure) {
    SolutionsLibrary found(figure);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    countAllSolutions(figure, *workspace, &found);
    std::vector<Grid> grids;
    for (std::size_t i = 0; i < found.solutions().size(); ++i) grids.push_back(found.solvedFigure(i));
    return grids;
}

Grid cube() {
    Figure f;
    setFigure(f, {{"###", "###", "###"}, {"###", "###", "###"}, {"###", "###", "###"}});
    return f.grid;
}

TEST(BuildOrder, EveryOrderOfTheCubesSolutionsObeysTheRulesItClaims) {
    const std::vector<Grid> solutions = distinctSolutions(cube());
    ASSERT_EQ(solutions.size(), 240u);
    int valid = 0;
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        SCOPED_TRACE("solution " + std::to_string(i + 1));
        valid += checkOrder(solutions[i], true) ? 1 : 0;
    }
    // The README states how many of the cube's solutions can be built by the rules.
    const std::string readme = readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "README.md");
    std::smatch stated;
    ASSERT_TRUE(std::regex_search(readme, stated, std::regex(R"((\d+) of the 240 distinct solutions of the cube)")));
    EXPECT_EQ(std::stoi(stated[1]), valid);
}

// The figures of COUNTS.HTM, and figures of SFIGBASE.HTM of which some or all solutions have
// no valid order (figure 130 has one solution and it has none; of the 487 of figure 181 none has).
TEST(BuildOrder, EveryOrderOfTheSolutionsOfATableOfFiguresObeysTheRulesItClaims) {
    struct Source {
        const char* folder;
        const char* library;
        std::set<std::string> numbers;  // empty: every figure
    };
    const std::vector<Source> sources = {
        {"tests/figures", "COUNTS", {}},
        {"figures", "SFIGBASE", {"117", "125", "128", "129", "130", "132", "135", "136", "137", "181", "202", "209"}},
    };
    int figures = 0, solutions = 0, valid = 0;
    for (const Source& source : sources) {
        LibraryFigures library(std::filesystem::path(KALDO_SOURCE_DIR) / source.folder);
        ASSERT_TRUE(library.open(source.library)) << library.error();
        std::string number;
        Grid figure;
        while (library.next(number, figure)) {
            if (!source.numbers.empty() && !source.numbers.count(number)) continue;
            const std::vector<Grid> solved = distinctSolutions(figure);
            for (std::size_t i = 0; i < solved.size(); ++i) {
                SCOPED_TRACE(std::string(source.library) + " figure " + number + " solution " + std::to_string(i + 1));
                valid += checkOrder(solved[i], solved.size() <= 500) ? 1 : 0;
            }
            ++figures;
            solutions += static_cast<int>(solved.size());
        }
    }
    EXPECT_EQ(figures, 21 + 12);
    EXPECT_GT(solutions, 3000);
    // Both kinds occur, so both ways through the checks are taken.
    EXPECT_GT(valid, 0);
    EXPECT_LT(valid, solutions);
}

// Small figures where the answer can be seen (the digits label the pieces; their shapes do not
// matter to the order): a tower, a roof on two posts, two pieces hooked into each other so one
// must come in from the side, a piece that never rests on anything below it.
TEST(BuildOrder, SmallFiguresWithAnswersToBeSeen) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> levels;  // lowest level first
        std::vector<int> pieces;
        bool valid;
        int broken;
        int needsHandAt;  // the step (1-based) that needs a hand, 0 for none
    };
    const std::vector<Case> cases = {
        {"two flat pieces, one on the other", {{"333", ".3."}, {"222", "2.."}}, {3, 2}, true, 0, 0},
        {"a roof on two posts", {{"1.2", "1.2"}, {"112", "..2"}, {"333", ".3."}}, {1, 2, 3}, true, 0, 0},
        {"a bridge resting on its two ends", {{"1...2", "1..22"}, {"11..2", "33333"}}, {1, 2, 3}, true, 0, 0},
        {"two hooked pieces", {{"112"}, {"122"}, {"11."}}, {1, 2}, false, 1, 0},
        {"a piece held only at its side", {{"1.."}, {"1.."}, {"122"}}, {1, 2}, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figure f;
        setFigure(f, c.levels);
        const BuildOrder order = findBuildOrder(f.grid);
        checkOrder(f.grid, true);
        EXPECT_EQ(order.valid, c.valid);
        EXPECT_EQ(order.broken, c.broken);
        std::vector<int> got;
        int needsHandAt = 0;
        for (std::size_t k = 0; k < order.steps.size(); ++k) {
            got.push_back(order.steps[k].piece);
            if (order.steps[k].needsHand()) needsHandAt = static_cast<int>(k) + 1;
        }
        EXPECT_EQ(got, c.pieces);
        EXPECT_EQ(needsHandAt, c.needsHandAt);
    }
    Figure unsolved;
    setFigure(unsolved, {{"99", "9."}});
    EXPECT_TRUE(findBuildOrder(unsolved.grid).steps.empty());
    EXPECT_FALSE(findBuildOrder(unsolved.grid).valid);
    EXPECT_TRUE(findBuildOrder(Grid{}).steps.empty());
}

}  // namespace
}  // namespace kaldo::test

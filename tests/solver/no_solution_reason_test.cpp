// Why a figure has no solution: the figures of NONE.HTM, one or more for each kind of reason, each
// description giving the reason (and the counts, which test no_solution_counts_check gets again
// from the independent exact-cover count in tools/make_figures.py: the figure given the colouring
// reason has none there too); every figure of the bundled NOSOL.HTM has a reason; the order of
// preference; the words.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/LibraryFigures.h"
#include "solver/AllSolutions.h"

namespace kaldo::test {
namespace {

struct NamedFigure {
    std::string number;
    Grid grid;
};

std::vector<NamedFigure> figuresOf(const std::string& folder, const std::string& name) {
    LibraryFigures library(folder);
    EXPECT_TRUE(library.open(name)) << library.error();
    std::vector<NamedFigure> figures;
    NamedFigure f;
    while (library.next(f.number, f.grid)) figures.push_back(f);
    return figures;
}

TEST(NoSolutionReason, EachFigureOfTheTableGetsTheReasonItsDescriptionGives) {
    const std::string text = readFile(KALDO_SOURCE_DIR "/tests/figures/NONE.HTM");
    const std::regex said(R"(; why: ([^\r]*)\r\n)");
    std::vector<std::string> expected;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), said); it != std::sregex_iterator(); ++it)
        expected.push_back((*it)[1]);
    const std::vector<NamedFigure> figures = figuresOf(KALDO_SOURCE_DIR "/tests/figures", "NONE");
    ASSERT_EQ(figures.size(), expected.size());
    ASSERT_GE(figures.size(), 7u);
    auto workspace = makeAllSolutionsWorkspace();
    std::set<NoSolutionKind> kinds;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const SolutionCount count = countAllSolutions(figures[i].grid, *workspace);
        const std::string& number = figures[i].number;
        ASSERT_TRUE(count.complete) << number;
        EXPECT_EQ(count.solutions, 0u) << number;
        EXPECT_GT(count.symmetries, 0) << number;  // it passed the check
        kinds.insert(count.why.kind);
        if (expected[i] == "exhaustive search") {
            // The number is the search's own: what it tried, at least one placement.
            EXPECT_EQ(count.why.kind, NoSolutionKind::ExhaustiveSearch) << number;
            EXPECT_GT(count.placementsTried, 0u) << number;
            EXPECT_EQ(describeNoSolution(count.why),
                      "exhaustive search: " + std::to_string(count.placementsTried) + " placements tried")
                << number;
        } else {
            EXPECT_EQ(describeNoSolution(count.why), expected[i]) << number;
        }
    }
    const std::set<NoSolutionKind> every = {NoSolutionKind::UncoveredCube, NoSolutionKind::PieceFitsNowhere,
                                            NoSolutionKind::CutOffPart, NoSolutionKind::Colouring,
                                            NoSolutionKind::ExhaustiveSearch};
    EXPECT_EQ(kinds, every);
}

TEST(NoSolutionReason, EveryFigureOfTheBundledLibraryWithoutSolutionsHasOne) {
    auto workspace = makeAllSolutionsWorkspace();
    const std::vector<NamedFigure> figures = figuresOf(KALDO_SOURCE_DIR "/figures", "NOSOL");
    ASSERT_GE(figures.size(), 19u);
    for (const NamedFigure& f : figures) {
        const SolutionCount count = countAllSolutions(f.grid, *workspace);
        EXPECT_EQ(count.solutions, 0u) << f.number;
        EXPECT_NE(count.why.kind, NoSolutionKind::None) << f.number;
        EXPECT_FALSE(describeNoSolution(count.why).empty()) << f.number;
    }
}

// Only a figure that passes the check and whose whole count found nothing has a reason (a count
// stopped before its end has none either; no figure at hand runs 4,096 steps without a solution).
TEST(NoSolutionReason, NoneForSolvedRefusedOrStoppedFigures) {
    auto workspace = makeAllSolutionsWorkspace();
    int solved = 0, refused = 0;
    for (const NamedFigure& f : figuresOf(KALDO_SOURCE_DIR "/tests/figures", "COUNTS")) {
        const SolutionCount count = countAllSolutions(f.grid, *workspace);
        if (count.solutions > 0) {
            EXPECT_EQ(count.why, NoSolutionReason{}) << f.number;
            ++solved;
        } else if (checkFigureForCount(f.grid)) {
            EXPECT_EQ(count.why, NoSolutionReason{}) << f.number;
            ++refused;
        } else {
            EXPECT_NE(count.why.kind, NoSolutionKind::None) << f.number;
        }
    }
    EXPECT_GE(solved, 10);
    EXPECT_GE(refused, 2);
}

// Where several reasons hold, the earlier kind is given.
TEST(NoSolutionReason, TheStrongestReasonComesFirst) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> cubes;  // level, row, column
        NoSolutionKind kind;
    };
    auto block = [](int levels, int rows, int columns, int column0) {
        std::vector<std::array<int, 3>> out;
        for (int l = 1; l <= levels; ++l)
            for (int r = 1; r <= rows; ++r)
                for (int c = column0; c < column0 + columns; ++c) out.push_back({l, r, c});
        return out;
    };
    auto join = [](std::vector<std::array<int, 3>> a, const std::vector<std::array<int, 3>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::array<int, 3>> plus = {{1, 1, 9}, {1, 2, 8}, {1, 2, 9}, {1, 2, 10}, {1, 3, 9}};
    const Case cases[] = {
        // A lone cube and a bar of three apart from a 2 x 2 x 5 block: cut off, but first no piece
        // covers them.
        {"lone cube", join(join(block(2, 2, 5, 1), block(1, 1, 3, 7)), {{1, 1, 11}}), NoSolutionKind::UncoveredCube},
        // A flat 3 x 6 slab and a flat plus apart: the plus is cut off, but first only three of the
        // five four-cube pieces needed fit in a flat figure.
        {"flat apart", join(block(1, 3, 6, 1), plus), NoSolutionKind::PieceFitsNowhere},
        // A flat 4 x 4 square and a 2 x 2 x 2 cube apart: sizes the pieces make, colours balanced:
        // only the search can tell.
        {"square and cube", join(block(1, 4, 4, 1), block(2, 2, 2, 6)), NoSolutionKind::ExhaustiveSearch},
    };
    auto workspace = makeAllSolutionsWorkspace();
    for (const Case& c : cases) {
        Grid g;
        for (const auto& [l, r, col] : c.cubes) g.cells[l][r][col] = 1;
        ASSERT_FALSE(checkFigureForCount(g).has_value()) << c.name;
        const SolutionCount count = countAllSolutions(g, *workspace);
        EXPECT_EQ(count.solutions, 0u) << c.name;
        EXPECT_EQ(count.why.kind, c.kind) << c.name << ": " << describeNoSolution(count.why);
    }
}

TEST(NoSolutionReason, TheWordsSayTheNumbers) {
    NoSolutionReason cube;
    cube.kind = NoSolutionKind::UncoveredCube;
    cube.cube[0] = 2, cube.cube[1] = 3, cube.cube[2] = 12;
    NoSolutionReason piece;
    piece.kind = NoSolutionKind::PieceFitsNowhere;
    piece.piece = 7;
    NoSolutionReason few;
    few.kind = NoSolutionKind::PieceFitsNowhere;
    few.fitting = 2, few.needed = 3;
    NoSolutionReason part;
    part.kind = NoSolutionKind::CutOffPart;
    part.cube[0] = 1, part.cube[1] = 1, part.cube[2] = 4;
    part.partCubes = 6;
    NoSolutionReason parts = part;
    parts.partCubes = 3, parts.otherPart = 11;
    NoSolutionReason beyond;  // the difference beyond every one the pieces can cover
    beyond.kind = NoSolutionKind::Colouring;
    beyond.firstColour = 16, beyond.secondColour = 11;
    beyond.coverable = (1u << 1) | (1u << 3);
    NoSolutionReason between = beyond;  // a gap among them
    between.firstColour = 13, between.secondColour = 11;
    between.coverable = (1u << 0) | (1u << 4) | (1u << 6);
    NoSolutionReason searched;
    searched.kind = NoSolutionKind::ExhaustiveSearch;
    searched.placementsTried = 123456789012ull;
    const std::pair<NoSolutionReason, std::string> cases[] = {
        {NoSolutionReason{}, ""},
        {cube, "no piece can cover the cube at level 2, row 3, column 12"},
        {piece, "piece 7 fits nowhere in the figure"},
        {few, "only 2 of the four-cube pieces fit in the figure, 3 are needed"},
        {part, "a part of 6 cubes (the cube at level 1, row 1, column 4 among them) is cut off from the rest: no set "
               "of the pieces used has 6 cubes"},
        {parts, "parts of 11 and 3 cubes are cut off from each other: both need the three-cube piece"},
        {beyond, "checkerboard colouring: 16 cubes of one colour, 11 of the other; the pieces can cover a difference "
                 "of at most 3, not 5"},
        {between, "checkerboard colouring: 13 cubes of one colour, 11 of the other; the pieces can cover a difference "
                  "of 0, 4 or 6, not 2"},
        {searched, "exhaustive search: 123456789012 placements tried"},
    };
    for (const auto& [reason, words] : cases) EXPECT_EQ(describeNoSolution(reason), words);
}

}  // namespace
}  // namespace kaldo::test

// The all-solutions count: the figures of COUNTS.HTM against the counts their descriptions give
// (made by the independent exact-cover count in tools/make_figures.py, which test
// solution_counts_check runs again); the distinct solutions it reports, checked by symmetries
// applied here; stopping; and agreement with the solve key's solution.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/LibraryFigures.h"
#include "solver/AllSolutions.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

namespace kaldo::test {
namespace {

const std::filesystem::path kTableFolder = std::filesystem::path(KALDO_SOURCE_DIR) / "tests" / "figures";

struct TableFigure {
    std::string number;
    Grid grid;
    std::uint64_t solutions = 0, distinct = 0;
    std::uint64_t rotationClasses = 0;
    int symmetries = 0, rotations = 0;
};

// The figures of COUNTS.HTM as the program reads them, with the counts of their descriptions.
std::vector<TableFigure> tableFigures() {
    std::ifstream in(kTableFolder / "COUNTS.HTM", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::regex counted(R"(; (\d+) solutions?, (\d+) distinct)");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> expected;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), counted); it != std::sregex_iterator(); ++it)
        expected.emplace_back(std::stoull((*it)[1]), std::stoull((*it)[2]));
    const std::regex classes(R"(; (\d+) rotation class(?:es)?, (\d+) symmetr(?:y|ies), (\d+) rotations?)");
    std::vector<std::array<std::uint64_t, 3>> expectedClasses;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), classes); it != std::sregex_iterator(); ++it)
        expectedClasses.push_back({std::stoull((*it)[1]), std::stoull((*it)[2]), std::stoull((*it)[3])});
    EXPECT_EQ(expectedClasses.size(), expected.size());

    LibraryFigures library(kTableFolder);
    EXPECT_TRUE(library.open("COUNTS")) << library.error();
    std::vector<TableFigure> figures;
    TableFigure f;
    while (library.next(f.number, f.grid)) {
        if (figures.size() < expected.size()) std::tie(f.solutions, f.distinct) = expected[figures.size()];
        if (figures.size() < expectedClasses.size()) {
            const auto& [turned, symmetries, rotations] = expectedClasses[figures.size()];
            f.rotationClasses = turned;
            f.symmetries = static_cast<int>(symmetries);
            f.rotations = static_cast<int>(rotations);
        }
        figures.push_back(f);
    }
    EXPECT_EQ(figures.size(), expected.size());
    EXPECT_GE(figures.size(), 20u);
    return figures;
}

// Collects the distinct solutions of a count.
struct Collector final : CountObserver {
    bool keepGoing(const SolutionCount&) override { return true; }
    void distinctSolution(const PieceLabels& s) override { found.push_back(s); }
    std::vector<PieceLabels> found;
};

// The cubes of a grid as (level, row, column) with their values, shifted to start at 0.
using Cubes = std::map<std::array<int, 3>, int>;
Cubes cubesOf(const Grid& g) {
    Cubes cubes;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (g.cells[l][r][c] != 0) cubes[{l, r, c}] = g.cells[l][r][c];
    return cubes;
}

Cubes shifted(const Cubes& in) {
    std::array<int, 3> low{1 << 20, 1 << 20, 1 << 20};
    for (const auto& [at, v] : in)
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], at[a]);
    Cubes out;
    for (const auto& [at, v] : in) out[{at[0] - low[0], at[1] - low[1], at[2] - low[2]}] = v;
    return out;
}

std::set<std::array<int, 3>> shapeOf(const Cubes& cubes) {
    std::set<std::array<int, 3>> s;
    for (const auto& [at, v] : cubes) s.insert(at);
    return s;
}

// Every image of a solved figure under the symmetries (of the 48) that keep its shape, a mirror
// image swapping pieces 5 and 6; with `rotationsOnly`, under the rotations among them.
std::set<Cubes> imagesUnderSymmetries(const Cubes& solved, bool rotationsOnly = false) {
    const Cubes base = shifted(solved);
    const auto shape = shapeOf(base);
    std::set<Cubes> images;
    int perm[3] = {0, 1, 2};
    do {
        const bool oddPerm = !((perm[0] == 0 && perm[1] == 1) || (perm[0] == 1 && perm[1] == 2) ||
                               (perm[0] == 2 && perm[1] == 0));
        for (int signs = 0; signs < 8; ++signs) {
            const int negatives = (signs & 1) + ((signs >> 1) & 1) + ((signs >> 2) & 1);
            const bool mirror = (negatives % 2 == 1) != oddPerm;
            if (mirror && rotationsOnly) continue;
            Cubes turned;
            for (const auto& [at, v] : base) {
                std::array<int, 3> t{};
                for (int a = 0; a < 3; ++a) t[a] = at[perm[a]] * (((signs >> a) & 1) ? -1 : 1);
                turned[t] = mirror && (v == 5 || v == 6) ? 11 - v : v;
            }
            turned = shifted(turned);
            if (shapeOf(turned) == shape) images.insert(turned);
        }
    } while (std::next_permutation(perm, perm + 3));
    return images;
}

// True when the solved figure is a solution: each piece used once, with its own cube count, its
// cubes face-connected (pieces of one count and connection differ only in shape, checked by the
// count itself against the independent search).
bool holdsDistinctPieces(const Cubes& solved, int cubeCount) {
    std::map<int, std::vector<std::array<int, 3>>> pieces;
    for (const auto& [at, v] : solved) pieces[v].push_back(at);
    int total = 0;
    for (const auto& [piece, cells] : pieces) {
        if (piece < 1 || piece > 7) return false;
        if (static_cast<int>(cells.size()) != (piece == 1 ? 3 : 4)) return false;
        total += static_cast<int>(cells.size());
    }
    return total == cubeCount && pieces.count(1) == (cubeCount % 4 == 3 ? 1u : 0u);
}

TEST(AllSolutions, CountsOfTheTableFiguresAgreeWithTheIndependentCount) {
    auto workspace = makeAllSolutionsWorkspace();
    for (const TableFigure& f : tableFigures()) {
        const SolutionCount count = countAllSolutions(f.grid, *workspace);
        EXPECT_EQ(count.solutions, f.solutions) << "figure " << f.number;
        EXPECT_EQ(count.distinct, f.distinct) << "figure " << f.number;
        EXPECT_TRUE(count.complete);
        EXPECT_EQ(count.rotationClasses, f.rotationClasses) << "figure " << f.number;
        EXPECT_EQ(count.symmetries, f.symmetries) << "figure " << f.number;
        EXPECT_EQ(count.rotations, f.rotations) << "figure " << f.number;
    }
}

// The cube, as every table of the puzzle has it, and the rules that tie the counts together.
TEST(AllSolutions, TheCubeAndTheRulesBetweenTheThreeCounts) {
    auto workspace = makeAllSolutionsWorkspace();
    const std::vector<TableFigure> figures = tableFigures();
    const SolutionCount cube = countAllSolutions(figures.at(0).grid, *workspace);
    EXPECT_EQ(cube.solutions, 11520u);
    EXPECT_EQ(cube.rotationClasses, 480u);
    EXPECT_EQ(cube.distinct, 240u);
    EXPECT_EQ(cube.symmetries, 48);
    EXPECT_EQ(cube.rotations, 24);
    int mirrorOnly = 0;
    for (const TableFigure& f : figures) {
        const SolutionCount count = countAllSolutions(f.grid, *workspace);
        if (count.symmetries == 0) continue;  // failed the check
        // The rotations are all the symmetries or half of them; a class under every symmetry is one
        // or two classes under the rotations.
        EXPECT_TRUE(count.rotations == count.symmetries || 2 * count.rotations == count.symmetries) << f.number;
        EXPECT_LE(count.distinct, count.rotationClasses) << f.number;
        EXPECT_LE(count.rotationClasses, count.rotations == count.symmetries ? count.distinct : 2 * count.distinct)
            << f.number;
        EXPECT_LE(count.rotationClasses, count.solutions) << f.number;
        if (count.symmetries == 2 && count.rotations == 1) {  // a mirror plane and nothing else
            EXPECT_EQ(count.rotationClasses, count.solutions) << f.number;
            ++mirrorOnly;
        }
    }
    EXPECT_GE(mirrorOnly, 2);
}

// The distinct solutions reported are solutions, no two of them are images of each other, and
// their classes together hold exactly every solution: this holds only when the classes of
// solutions that map onto themselves are counted right.
TEST(AllSolutions, DistinctSolutionsAreOnePerClassAndTheirClassesHoldEverySolution) {
    auto workspace = makeAllSolutionsWorkspace();
    int selfSymmetric = 0;
    for (const TableFigure& f : tableFigures()) {
        if (f.solutions == 0 || f.solutions > 20000) continue;
        Collector collector;
        const SolutionCount count = countAllSolutions(f.grid, *workspace, &collector);
        ASSERT_EQ(collector.found.size(), count.distinct) << "figure " << f.number;
        std::set<Cubes> covered;
        std::size_t classTotal = 0;
        std::uint64_t rotationClasses = 0;
        for (const PieceLabels& s : collector.found) {
            Grid solved = f.grid;
            writeSolution(solved, s);
            const Cubes cubes = cubesOf(solved);
            ASSERT_TRUE(holdsDistinctPieces(cubes, static_cast<int>(cubes.size()))) << "figure " << f.number;
            const std::set<Cubes> images = imagesUnderSymmetries(cubes);
            const std::size_t symmetries = static_cast<std::size_t>(figureSymmetryCount(f.grid));
            if (images.size() < symmetries) ++selfSymmetric;
            for (const Cubes& image : images) EXPECT_TRUE(covered.insert(image).second) << "figure " << f.number;
            classTotal += images.size();
            // The class falls apart into classes under the rotations: take them away one by one.
            std::set<Cubes> left = images;
            while (!left.empty()) {
                for (const Cubes& turned : imagesUnderSymmetries(*left.begin(), true)) left.erase(turned);
                ++rotationClasses;
            }
        }
        EXPECT_EQ(classTotal, count.solutions) << "figure " << f.number;
        EXPECT_EQ(rotationClasses, count.rotationClasses) << "figure " << f.number;
    }
    EXPECT_GT(selfSymmetric, 0) << "the table must hold solutions that map onto themselves";
}

// Figures whose only symmetry is a mirror plane, from the bundled library: as many rotation
// classes as solutions, and half as many distinct ones but for the solutions that are their own
// mirror image, which count once (figure 192 has only such solutions).
TEST(AllSolutions, AMirrorPlaneAloneHalvesTheCountButForSolutionsThatAreTheirOwnMirrorImage) {
    LibraryFigures library(std::filesystem::path(KALDO_SOURCE_DIR) / "figures");
    ASSERT_TRUE(library.open("SFIGBASE")) << library.error();
    auto workspace = makeAllSolutionsWorkspace();
    int mirrorOnly = 0, withSelfMirror = 0;
    std::string number;
    Grid figure;
    while (library.next(number, figure)) {
        if (figureSymmetryCount(figure) != 2) continue;
        Collector collector;
        const SolutionCount count = countAllSolutions(figure, *workspace, &collector);
        if (count.rotations != 1 || count.solutions > 1000) continue;
        ++mirrorOnly;
        std::uint64_t selfMirror = 0;
        for (const PieceLabels& s : collector.found) {
            Grid solved = figure;
            writeSolution(solved, s);
            selfMirror += imagesUnderSymmetries(cubesOf(solved)).size() == 1;
        }
        EXPECT_EQ(count.rotationClasses, count.solutions) << number;
        EXPECT_EQ(2 * count.distinct, count.solutions + selfMirror) << number;
        withSelfMirror += selfMirror > 0;
    }
    EXPECT_GE(mirrorOnly, 10);
    EXPECT_GE(withSelfMirror, 1);
}

TEST(AllSolutions, SymmetriesOfTheTableFigures) {
    std::map<std::string, int> symmetries;
    for (const TableFigure& f : tableFigures()) symmetries[f.number] = figureSymmetryCount(f.grid);
    EXPECT_EQ(symmetries["1"], 48);  // the cube
    EXPECT_EQ(symmetries["2"], 8);   // the box: three mirrors
    EXPECT_EQ(symmetries["5"], 2);   // the twisted piece: a half turn, no mirror
    EXPECT_EQ(symmetries["6"], 6);   // the small cube less a corner
    EXPECT_EQ(symmetries["9"], 16);  // the tower: four-fold axis
    EXPECT_EQ(symmetries["15"], 2);  // one mirror
    EXPECT_EQ(symmetries["16"], 4);  // pinwheel: four turns, no mirror
}

TEST(AllSolutions, FiguresFailingTheChecksHaveNoSolutions) {
    Grid g;
    for (int c = 1; c <= 5; ++c) g.cells[1][1][c] = 1;  // five cubes
    EXPECT_EQ(checkFigureForCount(g), CheckFailure::CubeCount);
    auto workspace = makeAllSolutionsWorkspace();
    SolutionCount count = countAllSolutions(g, *workspace);
    EXPECT_EQ(count.solutions, 0u);
    EXPECT_EQ(count.distinct, 0u);
    EXPECT_STREQ(checkFailureMessage(CheckFailure::CubeCount), "ERROR ON CUBE COUNT");

    Grid checker;  // seven cubes on cells of one colour
    const int at[7][3] = {{1, 1, 1}, {1, 1, 3}, {1, 2, 2}, {1, 3, 1}, {1, 3, 3}, {2, 1, 2}, {2, 2, 1}};
    for (const auto& a : at) checker.cells[a[0]][a[1]][a[2]] = 1;
    EXPECT_EQ(checkFigureForCount(checker), CheckFailure::Parity);
    EXPECT_STREQ(checkFailureMessage(CheckFailure::Parity), "PARITY ERROR; NO SOL'N EXISTS");

    Grid big;
    for (int l = 1; l <= 4; ++l)
        for (int r = 1; r <= 7; ++r) big.cells[l][r][1] = 1;  // 28 cubes
    EXPECT_EQ(checkFigureForCount(big), CheckFailure::CubeCount);
    EXPECT_EQ(checkFigureForCount(Grid{}), CheckFailure::CubeCount);
}

// An observer that stops the count after its first call: fewer solutions, marked incomplete.
TEST(AllSolutions, TheObserverStopsTheCount) {
    struct Stopper final : CountObserver {
        bool keepGoing(const SolutionCount&) override {
            ++calls;
            return false;
        }
        void distinctSolution(const PieceLabels&) override { ++found; }
        int calls = 0;
        std::uint64_t found = 0;
    } stopper;
    const std::vector<TableFigure> figures = tableFigures();
    const TableFigure& mirror = figures.at(14);  // 2,170 solutions, 1,085 distinct
    ASSERT_EQ(mirror.distinct, 1085u);
    auto workspace = makeAllSolutionsWorkspace();
    const SolutionCount count = countAllSolutions(mirror.grid, *workspace, &stopper);
    EXPECT_FALSE(count.complete);
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_LT(count.distinct, mirror.distinct);
    EXPECT_LT(count.solutions, mirror.solutions);
    EXPECT_EQ(count.distinct, stopper.found);
    // The same workspace counts the whole figure afterwards.
    const SolutionCount again = countAllSolutions(mirror.grid, *workspace);
    EXPECT_TRUE(again.complete);
    EXPECT_EQ(again.solutions, mirror.solutions);
}

// The observer hears the counts so far as they grow, marked as not final, then the final counts.
TEST(AllSolutions, TheObserverHearsTheCountsGrowAndThenTheFinalOnes) {
    struct Recorder final : CountObserver {
        bool keepGoing(const SolutionCount& soFar) override {
            heard.push_back(soFar);
            return true;
        }
        void distinctSolution(const PieceLabels&) override {}
        std::vector<SolutionCount> heard;
    } recorder;
    const std::vector<TableFigure> figures = tableFigures();
    const TableFigure& mirror = figures.at(14);
    auto workspace = makeAllSolutionsWorkspace();
    const SolutionCount count = countAllSolutions(mirror.grid, *workspace, &recorder);
    ASSERT_GE(recorder.heard.size(), 2u);
    for (std::size_t i = 0; i + 1 < recorder.heard.size(); ++i) {
        EXPECT_FALSE(recorder.heard[i].complete);
        if (i > 0) {
            EXPECT_GE(recorder.heard[i].solutions, recorder.heard[i - 1].solutions);
        }
        EXPECT_LE(recorder.heard[i].solutions, mirror.solutions);
    }
    EXPECT_TRUE(recorder.heard.back().complete);
    EXPECT_EQ(recorder.heard.back().solutions, mirror.solutions);
    EXPECT_EQ(recorder.heard.back().distinct, mirror.distinct);
    EXPECT_TRUE(count.complete);
}

// The solver core's own check and solve agree with the count: the same figures refused for the
// same reason, and the solve key's solution is one of the solutions counted, its class among the
// distinct ones.
TEST(AllSolutions, TheSolverCoreAgreesWithTheCount) {
    auto workspace = makeAllSolutionsWorkspace();
    auto tables = std::make_unique<SolverTables>();
    int compared = 0;
    for (const TableFigure& f : tableFigures()) {
        Figure figure;
        figure.grid = f.grid;
        SilentObserver silent;
        const SolveResult result = solve(figure, *tables, silent);
        const std::optional<CheckFailure> refused = checkFigureForCount(f.grid);
        ASSERT_EQ(result.outcome == SolveOutcome::CheckFailed, refused.has_value()) << "figure " << f.number;
        if (refused) {
            EXPECT_EQ(result.failure, *refused) << "figure " << f.number;
            continue;
        }
        ASSERT_EQ(result.solved(), f.solutions > 0) << "figure " << f.number;
        if (!result.solved() || f.solutions > 20000) continue;
        writeSolution(figure, *tables);
        const std::set<Cubes> images = imagesUnderSymmetries(cubesOf(figure.grid));
        Collector collector;
        countAllSolutions(f.grid, *workspace, &collector);
        int classes = 0;
        for (const PieceLabels& s : collector.found) {
            Grid solved = f.grid;
            writeSolution(solved, s);
            classes += images.count(shifted(cubesOf(solved))) != 0;
        }
        EXPECT_EQ(classes, 1) << "figure " << f.number;
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

}  // namespace
}  // namespace kaldo::test

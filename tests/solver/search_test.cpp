// The backtracking search: its checks, its progress lines, and its results against the plain
// step-by-step search and an exact-cover search on many figures.
#include <gtest/gtest.h>

#include <bit>

#include "SolverTestSupport.h"
#include "shell/MainLoop.h"
#include "solver/ProgressLines.h"

namespace kaldo {
namespace {

using test::Cell;
using test::Figure;

std::uint64_t freeSet(const SolverTables& s, const std::set<int>& taken) {
    std::uint64_t set = 0;
    for (int e = 1; e <= s.cubeCount; ++e)
        if (taken.count(e) == 0) set |= s.cellBits[e];
    return set;
}

// A path of 27 cubes one cube wide in one level: `before` cubes along row 1, an L of three, then
// the rest down column 7 and along row 16.
Figure corridor(int before) {
    Figure f;
    for (int c = 1; c <= before; ++c) f.insert({1, 1, c});
    const int bend = before + 1;
    f.insert({1, 1, bend});
    f.insert({1, 1, bend + 1});
    f.insert({1, 2, bend + 1});
    for (int r = 3; static_cast<int>(f.size()) < 27 && r <= 16; ++r) f.insert({1, r, bend + 1});
    for (int c = bend + 2; static_cast<int>(f.size()) < 27; ++c) f.insert({1, 16, c});
    return f;
}

// The search tables of the program's figure, built after the phases before the search.
const SolverTables& searchTables(test::TestProgram& t) {
    test::runPhases(t.program, test::Phase::Preparation);
    buildSearchTables(t.program);
    return *t.program.solverTables;
}

const SolverTables& searchTables(test::TestProgram& t, const Figure& figure) {
    test::putFigure(t.program.figure, figure);
    return searchTables(t);
}

TEST(RegionCheck, RejectsRegionsThatAreNoMultipleOfFour) {
    // Regions of 5 and 19 cubes are rejected; of 8 and 16 accepted.
    for (const auto& [before, fillable] : {std::pair{5, false}, std::pair{8, true}}) {
        test::TestProgram t;
        const SolverTables& s = searchTables(t, corridor(before));
        ASSERT_EQ(s.cubeCount, 27);
        const std::set<int> l = {before + 1, before + 2, before + 3};  // the L at the bend
        EXPECT_EQ(freeRegionsFillable(s, freeSet(s, l)), fillable) << before;
        EXPECT_TRUE(freeRegionsFillable(s, freeSet(s, {1, 2, 3})));
    }
    // A corner cube whose only neighbours the candidate covers is cut off.
    test::TestProgram t;
    test::setBox(t.program.figure, 1, 3, 9);
    const SolverTables& s = searchTables(t);
    EXPECT_FALSE(freeRegionsFillable(s, freeSet(s, {2, 10, 11})));
    EXPECT_TRUE(freeRegionsFillable(s, freeSet(s, {1, 2, 10})));
    EXPECT_TRUE(freeRegionsFillable(s, 0));
}

// A box of more than 64 cells is folded into one word: strides are found that keep the cubes on
// distinct bits, though other cells of the box share them.
TEST(RegionCheck, LargerBoxesFoldIntoOneWord) {
    // Two full levels of 4 x 3 less one cube, and a tower of four cubes: a box of 6 x 4 x 3, whose
    // top cube would share a bit with (1, 3, 1) were the box laid out level by level.
    Figure f;
    for (int l = 1; l <= 2; ++l)
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c) f.insert({l, r, c});
    f.erase({2, 4, 3});
    for (int l = 3; l <= 6; ++l) f.insert({l, 4, 2});
    test::TestProgram t;
    const SolverTables& s = searchTables(t, f);
    ASSERT_EQ(s.checkFailed, 0);
    ASSERT_EQ(s.board, SolverTables::Board::Folded);
    EXPECT_EQ(std::popcount(s.figureMask), 27);
    auto cell = [&](int l, int r, int c) { return static_cast<int>(s.cellNumbers.at(l, r, c)); };
    EXPECT_TRUE(freeRegionsFillable(s, freeSet(s, {cell(4, 4, 2), cell(5, 4, 2), cell(6, 4, 2)})));
    // The top cube cut off.
    EXPECT_FALSE(freeRegionsFillable(s, freeSet(s, {cell(3, 4, 2), cell(4, 4, 2), cell(5, 4, 2)})));
    // The tower split: its lowest cube stays with the levels, the top two are a region of 2.
    EXPECT_FALSE(freeRegionsFillable(s, freeSet(s, {cell(4, 4, 2), cell(2, 1, 1), cell(2, 1, 2)})));
    // Cutting off the tower with three cubes below it: a region of 4 and one of 20.
    EXPECT_TRUE(freeRegionsFillable(s, freeSet(s, {cell(2, 4, 2), cell(2, 3, 2), cell(2, 4, 1)})));
}

// 27 cubes scattered over a box of 16 x 16 x 16 that no strides tried keep apart take the
// cell-by-cell region check; a path over a box of 1 x 16 x 16 is folded.
TEST(RegionCheck, LayoutsByBoxAndFigure) {
    static constexpr int kScattered[27][3] = {
        {0, 5, 6},   {0, 8, 10},  {0, 8, 13},  {1, 13, 1}, {2, 7, 10},  {2, 13, 1},  {3, 12, 10},
        {4, 10, 0},  {5, 2, 3},   {6, 10, 14}, {7, 10, 12}, {7, 11, 3}, {8, 4, 7},   {8, 11, 13},
        {8, 12, 0},  {9, 0, 7},   {9, 2, 2},   {10, 4, 6}, {10, 8, 6},  {12, 0, 12}, {12, 9, 9},
        {12, 12, 6}, {13, 10, 5}, {13, 11, 3}, {14, 0, 12}, {14, 7, 14}, {15, 9, 11}};
    Figure scattered;
    for (const auto& c : kScattered) scattered.insert({c[0] + 1, c[1] + 1, c[2] + 1});
    test::TestProgram t;
    const SolverTables& s = searchTables(t, scattered);
    ASSERT_EQ(s.checkFailed, 0);
    ASSERT_EQ(s.board, SolverTables::Board::Cells);
    EXPECT_FALSE(freeRegionsFillable(s, freeSet(s, {1, 2, 3})));  // every cube on its own
    EXPECT_TRUE(freeRegionsFillable(s, 0));

    test::TestProgram w;
    EXPECT_EQ(searchTables(w, corridor(8)).board, SolverTables::Board::Folded);
    test::TestProgram u;
    test::setBox(u.program.figure, 3, 3, 3);
    EXPECT_EQ(searchTables(u).board, SolverTables::Board::SmallFrame);
    test::TestProgram v;
    test::setBox(v.program.figure, 1, 3, 9);
    EXPECT_EQ(searchTables(v).board, SolverTables::Board::Box);
}

TEST(Search, ColourCheckSkipsPieceOnePlacementsOffTheTarget) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    test::runPhases(t.program, test::Phase::Preparation);
    const SolverTables& s = *t.program.solverTables;
    const test::PlainSearch plain(s, 27);
    ASSERT_FALSE(plain.lines.empty());
    // The first entry (1, 2, 4) sums to -1 and is skipped; the second (1, 2, 5) is placed.
    EXPECT_EQ(s.cellColours[1] + s.cellColours[2] + s.cellColours[4], -1);
    EXPECT_EQ(plain.lines.front(), std::make_pair(1, 2));
    for (const auto& [piece, index] : plain.lines)
        if (piece == 1) {
            const auto& e = s.placements[1][index];
            EXPECT_EQ(s.cellColours[e[1]] + s.cellColours[e[2]] + s.cellColours[e[3]], s.colourTarget);
        }
}

struct Outcome {
    const char* name;
    std::vector<std::vector<std::string>> levels;
    const char* row3;  // what row 3 shows at the end, where the case fixes it
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }

class SearchWithoutSolution : public ::testing::TestWithParam<Outcome> {};

TEST_P(SearchWithoutSolution, EndsWithTheFailureReportAndItsLastProgressLines) {
    test::TestProgram phases;
    test::setFigure(phases.program.figure, GetParam().levels);
    test::runPhases(phases.program, test::Phase::Preparation);
    const test::PlainSearch plain(*phases.program.solverTables, phases.program.solverTables->cubeCount);
    EXPECT_FALSE(plain.solved);
    const auto rows = test::progressRows(plain.lines);

    test::TestProgram t;
    test::setFigure(t.program.figure, GetParam().levels);
    solveKey(t.program);
    EXPECT_EQ(t.program.figure.solved, 0);
    for (int r = 3; r <= 9; ++r) EXPECT_EQ(t.row(r).substr(0, 50), rows[static_cast<std::size_t>(r)]) << r;
    if (GetParam().row3 != nullptr) {
        EXPECT_EQ(t.trimmedRow(3), GetParam().row3);
    }
    EXPECT_EQ(t.trimmedRow(11), "SORRY, NO SOLUTION EXISTS");
    EXPECT_EQ(t.colourAt(11, 1), 12);
}

const Outcome kNoSolution[] = {
    // Pieces 5, 6 and 7 fit and each leaves a copy of itself.
    {"cube_2x2x2", {{"##", "##"}, {"##", "##"}}, nullptr},
    {"square_2x2", {{"##", "##"}}, nullptr},
    // Piece 1 is left out and takes its single virtual placement without any check doing work;
    // with 24 cubes every four-cube piece is needed, and piece 7 has no placement in one level.
    {"slab_24", {{"######", "######", "######", "######"}}, " 1  1"},
    {"slab_1x3x9", {{"#########", "#########", "#########"}}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Solver, SearchWithoutSolution, ::testing::ValuesIn(kNoSolution),
                         [](const auto& outcomeInfo) { return std::string(outcomeInfo.param.name); });

TEST(Search, SlabPlacesEveryPassingPlacementOfPieceOne) {
    test::TestProgram t;
    test::setBox(t.program.figure, 1, 3, 9);
    test::runPhases(t.program, test::Phase::Preparation);
    const SolverTables& s = *t.program.solverTables;
    EXPECT_EQ(test::listLength(s, 7), 0);
    const test::PlainSearch plain(s, 27);
    for (const auto& line : plain.lines) EXPECT_EQ(line.first, 1);
    search(t.program);
    EXPECT_EQ(s.acceptedPlacements, static_cast<long>(plain.lines.size()));
    EXPECT_EQ(s.placementIndex[1], test::listLength(s, 1) + 1);
}

// Checks that a solution record is a tiling of the figure by the right pieces, each in a shape
// the piece really has.
void expectTiling(const SolverTables& s, const Figure& figure) {
    const auto at = test::cellCoordinates(s.cellNumbers);
    const int n = s.cubeCount;
    std::set<Cell> covered;
    int leftOut = 0;
    for (int k = 1; k <= 7; ++k) {
        const int cubes = k == 1 ? 3 : 4;
        if (s.solution[k][1] > n) {
            ++leftOut;
            for (int c = 1; c <= cubes; ++c) EXPECT_GT(s.solution[k][c], n);
            if (k == 1) {
                EXPECT_EQ(n % 4, 0);
            }
            continue;
        }
        test::Shape cells;
        for (int c = 1; c <= cubes; ++c) {
            const int e = s.solution[k][c];
            ASSERT_GE(e, 1);
            ASSERT_LE(e, n);
            cells.push_back(at[static_cast<std::size_t>(e)]);
            EXPECT_TRUE(covered.insert(at[static_cast<std::size_t>(e)]).second);
        }
        const auto shapes = test::orientations(k);
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), test::normalised(cells)), shapes.end()) << "piece " << k;
    }
    EXPECT_EQ(covered, figure);
    EXPECT_EQ(leftOut, 7 - (n % 4 == 3 ? 1 : 0) - n / 4);
}

// n cubes along a random walk in a box: figures that spread out further than grown ones.
Figure randomWalk(std::mt19937& rng, int n, int levels, int rows, int columns) {
    const int limit[3] = {levels, rows, columns};
    Cell at{1 + static_cast<int>(rng() % static_cast<unsigned>(levels)),
            1 + static_cast<int>(rng() % static_cast<unsigned>(rows)),
            1 + static_cast<int>(rng() % static_cast<unsigned>(columns))};
    Figure f{at};
    std::size_t axis = 0;
    int step = 1;
    while (static_cast<int>(f.size()) < n) {
        // Mostly straight on, sometimes a turn.
        if (rng() % 3 == 0) {
            axis = static_cast<std::size_t>(rng() % 3);
            step = (rng() % 2) != 0 ? 1 : -1;
        }
        const int moved = at[axis] + step;
        if (moved < 1 || moved > limit[axis]) {
            step = -step;
            continue;
        }
        at[axis] = moved;
        f.insert(at);
    }
    return f;
}

// Many figures: the search against the plain search (same first solution, same progress lines,
// same tables left behind), every solution a true tiling, and figures without solution confirmed
// by the exact-cover search.
TEST(Search, AgreesWithThePlainSearchOnManyFigures) {
    std::mt19937 rng(2024);
    const int sizes[] = {3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 27};
    int solved = 0, unsolved = 0;
    int boards[4] = {};
    for (int i = 0; i < 480; ++i) {
        const int n = sizes[i % 13];
        int l, r, c;
        // Half the figures grow in boxes of up to 8 x 8 x 9, so that many need more than 64 cells.
        const bool large = i % 4 >= 2;
        do {
            l = 1 + static_cast<int>(rng() % (large ? 8 : 4));
            r = 1 + static_cast<int>(rng() % (large ? 8 : 5));
            c = 1 + static_cast<int>(rng() % (i % 5 == 0 || large ? 9 : 5));
        } while (l * r * c < n + n / 3);
        const Figure given = large ? randomWalk(rng, n, l, r, c) : test::randomFigure(rng, n, l, r, c);
        test::TestProgram t;
        test::putFigure(t.program.figure, given);
        test::runPhases(t.program, test::Phase::Preparation);
        SolverTables& s = *t.program.solverTables;
        if (s.checkFailed == 1) continue;
        const Figure figure = test::figureOf(t.program.figure.grid);
        SCOPED_TRACE(::testing::Message() << "figure " << i << " of " << n << " cubes");
        const test::PlainSearch plain(s, n);
        // Every fourth figure with the cell-by-cell region check, whatever its box.
        SolveOptions options;
        options.foldLargeBoxes = i % 4 != 3;
        search(t.program, options);
        ++boards[static_cast<int>(s.board)];

        ASSERT_EQ(t.program.figure.solved, plain.solved ? 1 : 0);
        EXPECT_EQ(s.acceptedPlacements, static_cast<long>(plain.lines.size()));
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(s.placementIndex[k], plain.index[k]) << k;
            for (int cube = 1; cube <= 4; ++cube) EXPECT_EQ(s.solution[k][cube], plain.sol[cube][k]) << k;
        }
        // The plain search ends with the solution's cells taken, or every cell free.
        bool taken[28] = {};
        if (plain.solved)
            for (int k = 1; k <= 7; ++k)
                for (int cube = 1; cube <= 4; ++cube) taken[s.solution[k][cube]] = true;
        for (int e = 1; e <= 27; ++e) EXPECT_EQ(plain.freeCells[e], taken[e] ? 0 : 1) << e;
        if (plain.solved) {
            ++solved;
            expectTiling(s, figure);
            EXPECT_TRUE(test::ExactCover(figure).solvable());
            // The report lists exactly the solution record.
            for (int k = 1; k <= 7; ++k) {
                std::string expected = signedDigits(k) + ": ";
                if (s.solution[k][1] > n) {
                    expected += "    ";
                } else {
                    for (int cube = 1; cube <= 4; ++cube)
                        if (s.solution[k][cube] != 0) expected += numberInPicture(s.solution[k][cube], "####");
                }
                EXPECT_EQ(t.row(k + 4).substr(0, expected.size()), expected);
            }
        } else {
            ++unsolved;
            const auto rows = test::progressRows(plain.lines);
            for (int row = 3; row <= 9; ++row)
                EXPECT_EQ(t.row(row).substr(0, 50), rows[static_cast<std::size_t>(row)]) << row;
            EXPECT_FALSE(test::ExactCover(figure).solvable());
        }
    }
    EXPECT_GT(solved, 200);
    EXPECT_GT(unsolved, 50);
    for (int b = 0; b < 4; ++b) EXPECT_GT(boards[b], 20) << "layout " << b;
}

TEST(Search, SolvingASolvedFigureAgainGivesTheSameSolution) {
    std::mt19937 rng(5);
    int checked = 0;
    for (int i = 0; checked < 12 && i < 200; ++i) {
        const int sizes[] = {27, 24, 23, 20, 7};
        test::TestProgram t;
        test::putFigure(t.program.figure, test::randomFigure(rng, sizes[i % 5], 3, 3, 4));
        solveKey(t.program);
        if (t.program.figure.solved != 1) continue;
        const Grid first = t.program.figure.grid;
        std::vector<std::string> rows;
        for (int r = 3; r <= 14; ++r) rows.push_back(t.row(r));
        solveKey(t.program);
        EXPECT_EQ(t.program.figure.solved, 1);
        EXPECT_EQ(std::memcmp(&first, &t.program.figure.grid, sizeof first), 0);
        for (int r = 3; r <= 14; ++r) EXPECT_EQ(t.row(r), rows[static_cast<std::size_t>(r - 3)]) << r;
        // No cube shows anything but a piece number.
        for (const Cell& c : test::figureOf(first)) {
            EXPECT_GE(first.at(c[0], c[1], c[2]), 1);
            EXPECT_LE(first.at(c[0], c[1], c[2]), 7);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 12);
}

// The batch solve writes back after a failure too: cubes whose numbers stand in the leftover
// record get those pieces, the others keep their cell numbers; the figure's shape never changes.
TEST(WriteBack, AfterAFailureUsesTheLeftoverRecord) {
    test::TestProgram t;
    test::setFigure(t.program.figure, {{"###", "###", "###", "..."},
                                      {"#.#", "##.", "###", ".#."},
                                      {"###", "###", "###", "..."},
                                      {"...", ".#.", "...", "..."}});
    const Figure figure = test::figureOf(t.program.figure.grid);
    numberCells(t.program);
    solve(t.program);
    ASSERT_EQ(t.program.figure.solved, 0);
    const SolverTables& s = *t.program.solverTables;
    const Grid numbers = s.cellNumbers;
    writeSolution(t.program);
    int pieceCells = 0, numberedCells = 0;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const int e = numbers.at(l, r, c);
                int owner = 0;
                for (int k = 1; k <= 7 && owner == 0; ++k)
                    for (int cube = 1; cube <= 4 && owner == 0; ++cube)
                        if (e != 0 && s.solution[k][cube] == e) owner = k;
                EXPECT_EQ(t.program.figure.grid.at(l, r, c), owner != 0 ? owner : e);
                pieceCells += owner != 0;
                numberedCells += owner == 0 && e != 0;
            }
    EXPECT_GT(pieceCells, 0);
    EXPECT_GT(numberedCells, 0);
    EXPECT_EQ(test::figureOf(t.program.figure.grid), figure);
}

TEST(Search, ProgressLinesInTheColourOfTheStartAndSwitchedOff) {
    const std::vector<std::vector<std::string>> slab = {{"#########", "#########", "#########"}};
    test::TestProgram t;
    test::setFigure(t.program.figure, slab);
    drawFrame(t.console.text);
    t.console.text.setColour(10);
    numberCells(t.program);
    solve(t.program);
    EXPECT_EQ(t.trimmedRow(3), " 1  27");
    EXPECT_EQ(t.colourAt(3, 2), 10);
    EXPECT_EQ(t.colourAt(1, 1), 10);

    test::TestProgram quiet;
    test::setFigure(quiet.program.figure, slab);
    SolveOptions silent;
    silent.recordProgress = false;
    drawFrame(quiet.console.text);
    solve(quiet.program, silent);
    EXPECT_EQ(quiet.trimmedRow(3), "");
    EXPECT_EQ(quiet.program.solverTables->acceptedPlacements, t.program.solverTables->acceptedPlacements);
    EXPECT_EQ(quiet.trimmedRow(11), "SORRY, NO SOLUTION EXISTS");
}

// Lines kept and written later leave the rows exactly as writing each at once does.
TEST(ProgressLinesTest, FlushedRowsMatchLinesWrittenAtOnce) {
    std::mt19937 rng(3);
    test::TestProgram kept, direct;
    ProgressLines lines;
    for (int step = 0; step < 5000; ++step) {
        const int piece = 1 + static_cast<int>(rng() % 7);
        const int widths[] = {9, 99, 582};
        const int index = 1 + static_cast<int>(rng() % static_cast<unsigned>(widths[rng() % 3]));
        lines.record(piece, index);
        writeProgressLine(direct.console.text, piece, index);
        if (rng() % 50 == 0 || step == 4999) {
            lines.flush([&](int p, int j) { writeProgressLine(kept.console.text, p, j); });
            for (int r = 3; r <= 9; ++r) ASSERT_EQ(kept.row(r), direct.row(r)) << step << " row " << r;
            ASSERT_EQ(kept.console.text.cursorRow(), direct.console.text.cursorRow());
        }
    }
}

}  // namespace
}  // namespace kaldo

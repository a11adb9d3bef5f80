// The worked figures solved end to end with the solve key: placement counts, symmetry lines,
// progress lines, placement indices, solution lines, the write-back and the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <regex>

#include "SolverTestSupport.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::Phase;

struct WorkedFigure {
    const char* name;
    std::vector<std::vector<std::string>> levels;  // lowest level first
    std::optional<std::array<int, 8>> placementCounts;  // by piece, before the symmetry cut
    const char* xLine;
    const char* yLine;
    std::optional<long> accepted;
    std::optional<std::array<int, 8>> finalIndices;  // IDX by piece
    std::vector<const char*> solutionRows;           // rows 5 to 11; empty when there is none
    std::vector<std::vector<std::string>> writtenBack;  // levels lowest first, digits
};

const std::vector<std::string> kFull3 = {"###", "###", "###"};

const WorkedFigure kFigures[] = {
    {"cube",
     {kFull3, kFull3, kFull3},
     std::array<int, 8>{0, 144, 144, 72, 72, 96, 96, 64},
     "X Symmetry removed 40 elements of 144 tests.",
     "Y Symmetry removed 29 elements of 104 tests.",
     16,
     std::array<int, 8>{0, 2, 58, 21, 36, 69, 15, 7},
     {" 1:    1   2   5", " 2:    7   8   9  18", " 3:   19  22  25  23", " 4:   16  17  26  27",
      " 5:   15  20  21  24", " 6:    3   6  11  12", " 7:    4  10  13  14"},
     {{"116", "716", "222"}, {"766", "775", "442"}, {"355", "335", "344"}}},
    // 2 levels, 3 rows, 4 columns. Piece 1's 116 placements: 48 flat, 36 upright along the rows,
    // 32 upright along the columns; the low halves keep 58 of them, then 42.
    {"box 2x3x4",
     {{"####", "####", "####"}, {"####", "####", "####"}},
     std::nullopt,
     "X Symmetry removed 58 elements of 116 tests.",
     "Y Symmetry removed 16 elements of 58 tests.",
     23,
     std::array<int, 8>{0, 1, 28, 6, 9, 32, 67, 1},
     {" 1:", " 2:   19  21  22  23", " 3:    6   9  10  11", " 4:   14  15  17  18", " 5:    3   4  16  20",
      " 6:    7   8  12  24", " 7:    1   2   5  13"},
     {{"7755", "7366", "3336"}, {"7445", "4425", "2226"}}},
    {"cube 2x2x2 without one cube",
     {{"##", "##"}, {"##", "#."}},
     std::nullopt,
     "No X symmetry.",
     "No Y symmetry.",
     std::nullopt,
     std::nullopt,
     {" 1:    1   2   4", " 2:", " 3:", " 4:", " 5:", " 6:    3   5   6   7", " 7:"},
     {{"11", "61"}, {"66", "60"}}},
    // The 27-cube figure without a solution that passes the parity check.
    {"no solution",
     {{"###", "###", "###", "..."}, {"#.#", "##.", "###", ".#."}, {"###", "###", "###", "..."},
      {"...", ".#.", "...", "..."}},
     std::nullopt,
     "No X symmetry.",
     "No Y symmetry.",
     2753,
     std::nullopt,
     {},
     {}},
};

void PrintTo(const WorkedFigure& f, std::ostream* os) { *os << f.name; }

class WorkedFigures : public ::testing::TestWithParam<WorkedFigure> {};

TEST_P(WorkedFigures, SolveKeyShowsAndLeavesTheDefinedResult) {
    const WorkedFigure& f = GetParam();

    // The phases one by one, and the plain search on the prepared tables.
    test::TestProgram phases;
    test::setFigure(phases.program.figure, f.levels);
    const test::Figure figure = test::figureOf(phases.program.figure.grid);
    test::runPhases(phases.program, Phase::Placements);
    const SolverTables& generated = *phases.program.solverTables;
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(test::listLength(generated, k), static_cast<int>(test::placementsOf(k, figure).size())) << k;
        if (f.placementCounts) {
            EXPECT_EQ(test::listLength(generated, k), (*f.placementCounts)[k]) << k;
        }
    }
    reduceBySymmetry(phases.program);
    prepareSearch(phases.program);
    const auto prepared = std::make_unique<SolverTables>(*phases.program.solverTables);
    const test::PlainSearch plain(*prepared, prepared->cubeCount);

    // The solve key.
    test::TestProgram t;
    test::setFigure(t.program.figure, f.levels);
    const Grid before = t.program.figure.grid;
    solveKey(t.program);
    const SolverTables& s = *t.program.solverTables;
    const bool solved = !f.solutionRows.empty();
    EXPECT_EQ(t.program.figure.solved, solved ? 1 : 0);
    EXPECT_EQ(plain.solved, solved);
    EXPECT_EQ(test::ExactCover(figure).solvable(), solved);

    // Progress lines: as many as the plain search accepts, and the indices it ends with.
    EXPECT_EQ(s.acceptedPlacements, static_cast<long>(plain.lines.size()));
    if (f.accepted) {
        EXPECT_EQ(s.acceptedPlacements, *f.accepted);
    }
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(s.placementIndex[k], plain.index[k]) << k;
        if (f.finalIndices) {
            EXPECT_EQ(s.placementIndex[k], (*f.finalIndices)[k]) << k;
        }
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(s.solution[k][c], plain.sol[c][k]);
    }
    if (solved) {
        // The last progress line is piece 2's, at its final index, on row 4.
        EXPECT_EQ(plain.lines.back().first, 2);
        EXPECT_EQ(plain.lines.back().second, s.placementIndex[2]);
    }

    // The screen, rows 1 to 21 of the work area.
    auto work = [&](int r) {
        std::string text = t.row(r).substr(0, 50);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    const int reportColour = solved ? 11 : 12;
    EXPECT_EQ(work(1), "Now computing positions");
    EXPECT_EQ(t.colourAt(1, 1), 15);
    EXPECT_EQ(work(2), "");
    if (solved) {
        EXPECT_EQ(work(3), "SOLUTION EXISTS!");
        EXPECT_EQ(work(4), "");
        for (int r = 3; r <= 11; ++r) EXPECT_EQ(t.colourAt(r, 1), 11) << r;
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(work(k + 4), f.solutionRows[static_cast<std::size_t>(k - 1)]) << k;
    } else {
        const auto rows = test::progressRows(plain.lines);
        for (int r = 3; r <= 9; ++r) {
            std::string expected = rows[static_cast<std::size_t>(r)];
            while (!expected.empty() && expected.back() == ' ') expected.pop_back();
            EXPECT_EQ(work(r), expected) << r;
            if (!expected.empty()) {
                EXPECT_EQ(t.colourAt(r, 2), 15) << r;
            }
        }
        EXPECT_EQ(work(10), "");
        EXPECT_EQ(work(11), "SORRY, NO SOLUTION EXISTS");
        EXPECT_EQ(t.colourAt(11, 1), 12);
    }
    EXPECT_EQ(work(12), "");
    EXPECT_EQ(work(13), f.xLine);
    EXPECT_EQ(work(14), f.yLine);
    EXPECT_EQ(t.colourAt(13, 1), 15);
    EXPECT_EQ(t.colourAt(14, 1), 15);
    for (int r = 15; r <= 19; ++r) EXPECT_EQ(work(r), "") << r;
    EXPECT_TRUE(std::regex_match(work(20), std::regex("Solve time: [ 0-9][0-9]\\.[0-9][0-9] Sec\\."))) << work(20);
    EXPECT_TRUE(std::regex_match(work(21), std::regex("Sym proces: [ 0-9][0-9]\\.[0-9][0-9] Sec\\."))) << work(21);
    EXPECT_EQ(t.colourAt(20, 1), reportColour);
    EXPECT_EQ(t.colourAt(21, 1), reportColour);
    EXPECT_EQ(work(22), "");

    // The write-back, or an unchanged figure.
    if (solved) {
        for (std::size_t l = 0; l < f.writtenBack.size(); ++l)
            for (std::size_t r = 0; r < f.writtenBack[l].size(); ++r)
                for (std::size_t c = 0; c < f.writtenBack[l][r].size(); ++c)
                    EXPECT_EQ(t.program.figure.grid.at(static_cast<int>(l + 1), static_cast<int>(r + 1),
                                                      static_cast<int>(c + 1)),
                              f.writtenBack[l][r][c] - '0')
                        << l + 1 << "," << r + 1 << "," << c + 1;
        EXPECT_EQ(test::figureOf(t.program.figure.grid), figure);  // nothing outside the figure
    } else {
        EXPECT_EQ(std::memcmp(&before, &t.program.figure.grid, sizeof before), 0);
    }
    // The box-3 marker.
    EXPECT_EQ(t.row(27).substr(0, 56 * 3).find("▄"), 17u);
}

// The timing lines keep their pictures: a value too wide is written in full after "%".
TEST(SolveDriver, TimingPictures) {
    EXPECT_EQ(numberInPicture(0.0f, "Solve time: ##.## Sec."), "Solve time:  0.00 Sec.");
    EXPECT_EQ(numberInPicture(3.14159f, "Sym proces: ##.## Sec."), "Sym proces:  3.14 Sec.");
    EXPECT_EQ(numberInPicture(123.4f, "Solve time: ##.## Sec."), "Solve time: %123.40 Sec.");
}

INSTANTIATE_TEST_SUITE_P(Solver, WorkedFigures, ::testing::ValuesIn(kFigures),
                         [](const auto& figureInfo) {
                             std::string n = figureInfo.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace kaldo

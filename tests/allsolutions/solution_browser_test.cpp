// Shift+F2 through key scripts: the count, the browsing screen and its keys, stopping by key, and
// the figures the count refuses. The program runs in-process on a headless display in a scratch
// folder holding COUNTS.HTM.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <regex>
#include <string>

#include "TestSupport.h"
#include "allsolutions/SolutionBrowser.h"
#include "bmp/BmpWriter.h"
#include "library/LibraryFigures.h"
#include "modes/SolutionsLibrary.h"
#include "screen/Rotation.h"
#include "shell/MainLoop.h"
#include "solver/AllSolutions.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::readFile;

const std::string kCounts = readFile(KALDO_SOURCE_DIR "/tests/figures/COUNTS.HTM");

const std::string kNone = readFile(KALDO_SOURCE_DIR "/tests/figures/NONE.HTM");

// A run of the program: opens COUNTS.HTM (or NONE.HTM), loads figure `figure` with F1, then types
// `keys`.
struct KeyedRun {
    KeyedRun(const std::string& figure, const std::string& keys, const std::string& library = "COUNTS")
        : folder(),
          t((folder.write("COUNTS.HTM", kCounts), folder.write("NONE.HTM", kNone),
             library + "{Enter}{F1}" + figure + "{Enter}" + keys),
            folder.path()) {
        try {
            runProgram(t.program);
        } catch (const ProgramEnd&) {
        }
        t.console.files.closeAll();
    }
    // A line of the text dump of shot `name` (1-30), trailing blanks removed.
    std::string shotRow(const std::string& name, int row) const {
        std::istringstream in(folder.read(name + ".txt"));
        std::string line;
        for (int r = 1; r <= row && std::getline(in, line); ++r) {
        }
        line = line.substr(0, std::min<std::size_t>(line.size(), 50));  // the work area
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }
    const LoadedFigure& state() const { return t.program.figure; }

    ScratchFolder folder;
    test::TestProgram t;
};

// The distinct solutions of figure `number` of COUNTS.HTM, counted directly.
SolutionsLibrary solutionsOf(const std::string& number, Grid& figure) {
    LibraryFigures library(KALDO_SOURCE_DIR "/tests/figures");
    EXPECT_TRUE(library.open("COUNTS"));
    EXPECT_TRUE(library.find(number, figure));
    SolutionsLibrary found(figure);
    auto workspace = makeAllSolutionsWorkspace();
    countAllSolutions(figure, *workspace, &found);
    return found;
}

bool sameCells(const Grid& a, const Grid& b) {
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (a.cells[l][r][c] != b.cells[l][r][c]) return false;
    return true;
}

TEST(SolutionBrowser, StepsThroughTheDistinctSolutionsAndStopsAtBothEnds) {
    // The small cube less a corner: 9 solutions, 2 distinct.
    const KeyedRun run("6", "{Shift+F2}{Shot first}{PgUp}{Shot before}{PgDn}{Shot second}{PgDn}{Shot past}{Esc}");
    EXPECT_EQ(run.shotRow("first", 1), "All solutions of SOMA6");
    EXPECT_EQ(run.shotRow("first", 3), "Solutions:  9");
    EXPECT_EQ(run.shotRow("first", 4), "Distinct:   2");
    EXPECT_EQ(run.shotRow("first", 5), "Symmetries: 6");
    EXPECT_EQ(run.shotRow("first", 8), "Solution 1 of 2");
    EXPECT_EQ(run.shotRow("first", 17), "Rotation classes: 3");  // one class is its own mirror image
    EXPECT_EQ(run.shotRow("first", 18), "Rotations:        3");
    EXPECT_EQ(run.shotRow("before", 8), "Solution 1 of 2");
    EXPECT_EQ(run.shotRow("second", 8), "Solution 2 of 2");
    EXPECT_EQ(run.shotRow("past", 8), "Solution 2 of 2");
    // The two solutions look different; stepping past the end changes nothing.
    EXPECT_NE(run.folder.read("first.png"), run.folder.read("second.png"));
    EXPECT_EQ(run.folder.read("second.png"), run.folder.read("past.png"));
    EXPECT_EQ(run.folder.read("first.png"), run.folder.read("before.png"));
}

TEST(SolutionBrowser, EscLeavesTheShownSolutionInTheGridAsASolveDoes) {
    Grid figure;
    const SolutionsLibrary expected = solutionsOf("2", figure);  // the box: 61 distinct
    ASSERT_EQ(expected.solutions().size(), 61u);
    const KeyedRun run("2", "{Shift+F2}{PgDn}{PgDn}{Esc}{Shot back}{F3}{Shot coloured}");
    EXPECT_TRUE(sameCells(run.state().grid, expected.solvedFigure(2)));
    EXPECT_TRUE(run.state().solved);
    EXPECT_FALSE(run.state().singleColour);  // F2 leaves one colour; F3 then toggled it
    EXPECT_EQ(run.state().levelCount, 2);
    EXPECT_EQ(run.state().rowCount, 3);
    EXPECT_EQ(run.state().columnCount, 4);
    // Back in the menu: the frame without the browser's lines, the view in one colour, then F3.
    EXPECT_EQ(run.shotRow("back", 1), "");
    EXPECT_NE(run.folder.read("back.png"), run.folder.read("coloured.png"));
}

TEST(SolutionBrowser, HomeAndEndTurnTheShownSolution) {
    Grid figure;
    const SolutionsLibrary expected = solutionsOf("2", figure);
    const KeyedRun turned("2", "{Shift+F2}{Shot plain}{Home}{Shot home}{PgDn}{Esc}");
    // The second solution, shown after a turn, is shown turned.
    test::TestProgram check;
    check.program.figure.grid = expected.solvedFigure(1);
    normalise(check.program.figure);
    onProgram::turnHome(check.program);
    EXPECT_TRUE(sameCells(turned.state().grid, check.program.figure.grid));
    EXPECT_EQ(turned.state().rowCount, 4);  // the 3 x 4 levels turned to 4 x 3
    EXPECT_NE(turned.folder.read("plain.png"), turned.folder.read("home.png"));
    const KeyedRun back("2", "{Shift+F2}{Home}{End}{Esc}");
    EXPECT_TRUE(sameCells(back.state().grid, expected.solvedFigure(0)));
}

TEST(SolutionBrowser, F4ShowsTheShownSolutionAsDigits) {
    Grid figure;
    const SolutionsLibrary expected = solutionsOf("6", figure);
    const KeyedRun run("6", "{Shift+F2}{PgDn}{F4}{Shot digits}{Esc}{Shot panel}{Esc}");
    EXPECT_EQ(run.shotRow("digits", 1), "This is the Figure in text.");
    const Grid solved = expected.solvedFigure(1);
    // Levels from the highest down, rows of columns, a blank line after each level.
    std::string want;
    for (int l = 2; l >= 1; --l) {
        for (int r = 1; r <= 2; ++r) {
            for (int c = 1; c <= 2; ++c) want += static_cast<char>('0' + solved.cells[l][r][c]);  // 0 empty
            want += "|";
        }
        want += "|";
    }
    std::string got;
    for (int row = 2; row <= 7; ++row) got += run.shotRow("digits", row) + "|";
    EXPECT_EQ(got, want);
    EXPECT_EQ(run.shotRow("panel", 8), "Solution 2 of 2");  // a key brings the panel back
}

TEST(SolutionBrowser, F9SavesTheShownSolutionAsABlockThatReadsBackSolved) {
    Grid figure;
    const SolutionsLibrary expected = solutionsOf("2", figure);
    const KeyedRun run("2", "{Shift+F2}{PgDn}{F9}OUT{Enter}{Enter}{Shot saved}{Esc}");
    EXPECT_EQ(run.shotRow("saved", 8), "Solution 2 of 61");
    LibraryFigures saved(run.folder.path());
    ASSERT_TRUE(saved.open("OUT"));
    std::string number;
    Grid block;
    ASSERT_TRUE(saved.next(number, block));
    EXPECT_EQ(number, "2");
    EXPECT_TRUE(sameCells(block, expected.solvedFigure(1)));
    EXPECT_FALSE(saved.next(number, block));
}

TEST(SolutionBrowser, F8SavesTheEnlargedViewAsAnImage) {
    const KeyedRun run("3", "{Shift+F2}{Shot shown}{F8}{Shot saved}{Esc}");
    ASSERT_TRUE(std::filesystem::exists(run.folder / "3-1.BMP"));
    EXPECT_EQ(std::filesystem::file_size(run.folder / "3-1.BMP"), kBmpFileSize);
    EXPECT_EQ(run.shotRow("saved", 15), "Image saved as 3-1.BMP");
}

// Where the figure number would make an image name that starts with "-" (read as an option by
// shell tools) or none at all (after next figure found nothing), the library's name stands in.
TEST(SolutionBrowser, F8NamesTheImageAfterTheLibraryWhereTheNumberWouldNot) {
    const std::string block = "; three cubes\r\n/11\r\n/1.\r\n---\r\n";
    const std::string library = "/SOMA-1\r\n" + block + "/SOMAA\r\n" + block + "/SOMAEND\r\n";
    struct Case {
        std::string keys;
        std::string image;
    };
    const std::vector<Case> cases = {
        {"{F1}-1{Enter}", "DASH-1.BMP"},
        {"{F1}A{Enter}{F7}", "DASH-1.BMP"},  // "NO Next figure is found." leaves no number
        {"{F1}A{Enter}", "A-1.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScratchFolder folder;
        folder.write("DASH.HTM", library);
        test::TestProgram t("DASH{Enter}" + c.keys + "{Shift+F2}{F8}{Shot saved}{Esc}", folder.path());
        try {
            runProgram(t.program);
        } catch (const ProgramEnd&) {
        }
        t.console.files.closeAll();
        EXPECT_TRUE(std::filesystem::exists(folder.path() / c.image));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "-1.BMP"));
        EXPECT_NE(folder.read("saved.txt").find("Image saved as " + c.image), std::string::npos);
    }
}

TEST(SolutionBrowser, AKeyAsksWhetherToStopAndAStoppedCountSaysAtLeast) {
    // The cube less four cubes, with one mirror: 2,170 solutions, 1,085 distinct.
    const KeyedRun stopped("15", "{Shift+F2}{Busy}xy{Enter}{Shot stopped}{Esc}");
    EXPECT_EQ(stopped.shotRow("stopped", 3).substr(0, 21), "Solutions:  at least ");
    EXPECT_EQ(stopped.shotRow("stopped", 4).substr(0, 21), "Distinct:   at least ");
    EXPECT_NE(stopped.shotRow("stopped", 4), "Distinct:   at least 1085");
    EXPECT_EQ(stopped.shotRow("stopped", 17).substr(0, 27), "Rotation classes: at least ");
    const KeyedRun goOn("15", "{Shift+F2}{Busy}xn{Enter}{Shot whole}{Esc}");
    EXPECT_EQ(goOn.shotRow("whole", 3), "Solutions:  2170");
    EXPECT_EQ(goOn.shotRow("whole", 4), "Distinct:   1085");
    EXPECT_EQ(goOn.shotRow("whole", 8), "Solution 1 of 1085");
    EXPECT_EQ(goOn.shotRow("whole", 17), "Rotation classes: 2170");
}

// Under "no solution": why, in lines of at most 50 characters broken at blanks.
TEST(SolutionBrowser, AFigureWithoutSolutionSaysWhy) {
    struct Case {
        const char* figure;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"2", {"piece 5 fits nowhere in the figure"}},
        {"4", {"a part of 5 cubes (the cube at level 1, row 1,", "column 2 among them) is cut off from the rest: no",
               "set of the pieces used has 5 cubes"}},
        {"6", {"checkerboard colouring: 13 cubes of one colour, 11", "of the other; the pieces can cover a difference of",
               "0 or 4, not 2"}},
    };
    for (const Case& c : cases) {
        const KeyedRun run(c.figure, "{Shift+F2}{Shot none}", "NONE");
        EXPECT_EQ(run.shotRow("none", 3), "Solutions:  0") << c.figure;
        EXPECT_EQ(run.shotRow("none", 11), "SORRY, NO SOLUTION EXISTS") << c.figure;
        EXPECT_EQ(run.shotRow("none", 13), "Why none:") << c.figure;
        std::size_t row = 14;
        for (const std::string& line : c.lines) EXPECT_EQ(run.shotRow("none", static_cast<int>(row++)), line) << c.figure;
        EXPECT_EQ(run.shotRow("none", static_cast<int>(row)), "") << c.figure;
    }
}

// The reason for no solution says what to try next, and Esc goes back to the menu from it as it
// does from the browsing screen; the next Esc asks to quit. The 3D screen leaves the reason shown.
TEST(SolutionBrowser, EscLeavesTheReasonForNoSolution) {
    const KeyedRun run("6", "{Shift+F2}{Shot none}{Shift+F3}{Esc}{Shot still}{Esc}{Shot back}{Esc}{Shot quit}n{Enter}",
                       "NONE");
    EXPECT_EQ(run.shotRow("none", 18), "[Shift+F4] the figures one cube away");
    EXPECT_EQ(run.shotRow("none", 19), "[Shift+F3] this figure on the 3D screen");
    EXPECT_EQ(run.shotRow("none", 20), "[Esc] back to the menu");
    for (int row = 1; row <= 26; ++row) EXPECT_EQ(run.shotRow("still", row), run.shotRow("none", row)) << row;
    for (int row = 1; row <= 26; ++row) EXPECT_EQ(run.shotRow("back", row), "") << row;
    EXPECT_EQ(run.shotRow("quit", 5), "Quit KALDO (Y/N) ?");
    EXPECT_FALSE(run.state().solved);
    // After the browsing screen and after the solve key's "no solution", Esc asks to quit.
    const KeyedRun browsed("16", "{Shift+F2}{Esc}{Esc}{Shot quit}n{Enter}");
    EXPECT_EQ(browsed.shotRow("quit", 5), "Quit KALDO (Y/N) ?");
    const KeyedRun solveKey("7", "{F2}{Esc}{Shot quit}n{Enter}", "COUNTS");
    EXPECT_EQ(solveKey.shotRow("quit", 5), "Quit KALDO (Y/N) ?");
}

// The three counts and the two group orders, on the rows where the panel has them.
TEST(SolutionBrowser, ThePanelShowsTheThreeCountsAndBothGroupOrders) {
    struct Case {
        const char* figure;
        std::vector<std::pair<int, std::string>> rows;
    };
    const Case cases[] = {
        {"1", {{3, "Solutions:  11520"}, {4, "Distinct:   240"}, {5, "Symmetries: 48"},
               {17, "Rotation classes: 480"}, {18, "Rotations:        24"}}},
        {"16", {{3, "Solutions:  4"}, {4, "Distinct:   1"}, {5, "Symmetries: 4"},  // turns, no mirror
                {17, "Rotation classes: 1"}, {18, "Rotations:        4"}}},
        {"18", {{3, "Solutions:  54"}, {4, "Distinct:   27"}, {5, "Symmetries: 2"},  // one mirror plane
                {17, "Rotation classes: 54"}, {18, "Rotations:        1"}}},
    };
    for (const Case& c : cases) {
        const KeyedRun run(c.figure, "{Shift+F2}{Shot panel}{Esc}");
        for (const auto& [row, text] : c.rows) EXPECT_EQ(run.shotRow("panel", row), text) << c.figure << " row " << row;
        EXPECT_EQ(run.shotRow("panel", 16), "") << c.figure;
    }
}

TEST(SolutionBrowser, FiguresTheSolveKeyRefusesAreRefusedWithItsWords) {
    const KeyedRun bar("20", "{Shift+F2}{Shot refused}");  // five cubes
    EXPECT_EQ(bar.shotRow("refused", 1), "Now computing positions");
    EXPECT_EQ(bar.shotRow("refused", 2), "ERROR ON CUBE COUNT");
    const KeyedRun solveKey("20", "{F2}{Shot refused}");
    for (int row = 1; row <= 26; ++row) EXPECT_EQ(bar.shotRow("refused", row), solveKey.shotRow("refused", row));
    // The numbers behind the message, on the rows under it that the solve key leaves empty.
    EXPECT_EQ(bar.shotRow("refused", 3), "");
    EXPECT_EQ(bar.shotRow("refused", 4), "5 cubes, but the pieces only make figures of");
    EXPECT_EQ(bar.shotRow("refused", 5), "3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24 or 27");
    const KeyedRun checker("21", "{Shift+F2}{Shot refused}");
    EXPECT_EQ(checker.shotRow("refused", 2), "PARITY ERROR; NO SOL'N EXISTS");
    EXPECT_EQ(checker.shotRow("refused", 4), "checkerboard colouring: 7 cubes and 0 cubes;");
    EXPECT_EQ(checker.shotRow("refused", 5), "the pieces cover a difference of at most 5, not 7");
    const KeyedRun none("7", "{Shift+F2}{Shot none}");  // the 2 x 2 x 2 cube
    EXPECT_EQ(none.shotRow("none", 3), "Solutions:  0");
    EXPECT_EQ(none.shotRow("none", 11), "SORRY, NO SOLUTION EXISTS");
    EXPECT_FALSE(none.state().solved);
    EXPECT_EQ(none.shotRow("none", 12), "");
    EXPECT_EQ(none.shotRow("none", 13), "Why none:");
    EXPECT_TRUE(std::regex_match(none.shotRow("none", 14), std::regex("exhaustive search: [1-9][0-9]* placements tried")))
        << none.shotRow("none", 14);
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    test::TestProgram empty("COUNTS{Enter}{Shift+F2}{Shot empty}", folder.path());
    try {
        runProgram(empty.program);
    } catch (const ProgramEnd&) {
    }
    EXPECT_NE(folder.read("empty.txt").find("Load a 'New figure' before solving."), std::string::npos);
}

TEST(SolutionBrowser, TheViewScaleIsTheLargestWholeNumberThatFits) {
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {{226, 258, 1}, {227, 10, 1}, {113, 129, 2}, {114, 20, 1}, {50, 60, 4}, {1, 1, 226}, {0, 5, 1}};
    for (const Case& c : cases) EXPECT_EQ(viewScaleFor(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace kaldo

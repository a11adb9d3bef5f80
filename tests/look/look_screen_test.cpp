// The 3D screen run headless as a person would use it: Shift+F3 over a solved cube, its picture
// written by {Shot} in true colour with the lines it says, the pointer's script names, and Esc
// giving back the old screen byte for byte. The pointer does nothing on the old screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace kaldo::test {
namespace {

struct PngHead {
    std::uint32_t width = 0, height = 0;
    int colourType = -1;
};

PngHead pngHead(const std::string& png) {
    PngHead head;
    if (png.size() < 26 || png.compare(1, 3, "PNG") != 0) return head;
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
        return v;
    };
    head.width = word(16);
    head.height = word(20);
    head.colourType = static_cast<unsigned char>(png[25]);
    return head;
}

class LookScreen : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("SFIGBASE.HTM", readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM"));
    }
    // Runs the keys after opening the library; returns the exit code.
    int run(const std::string& keys) { return runKaldo(dir.path(), "{Enter}" + keys); }
    std::string shot(const std::string& name) const { return dir.read(name + ".png"); }
    std::string words(const std::string& name) const { return dir.read(name + ".txt"); }

    ScratchFolder dir;
};

TEST_F(LookScreen, EscGivesBackTheOldScreenExactly) {
    ASSERT_EQ(run("{F1}1{Enter}{F2}{Shot before}{Shift+F3}{Shot up}e{Drag 40 -25}b{PgDn}{Wheel 2}{Esc}{Shot back}"), 0);
    ASSERT_FALSE(shot("before").empty());
    EXPECT_EQ(shot("back"), shot("before"));
    EXPECT_EQ(words("back"), words("before"));
    EXPECT_NE(shot("up"), shot("before"));
}

TEST_F(LookScreen, TheShotIsTheTrueColourPictureWithItsLegend) {
    ASSERT_EQ(run("{F1}1{Enter}{F2}{Shift+F3}{Shot whole}b{PgDn}{PgDn}{Shot step}"), 0);
    const PngHead head = pngHead(shot("whole"));
    EXPECT_EQ(head.width, 1280u);
    EXPECT_EQ(head.height, 720u);
    EXPECT_EQ(head.colourType, 6) << "RGBA";
    const std::string legend = words("whole");
    for (const char* line : {"Figure 1\n", "1 V  magenta\n", "2 L  red\n", "3 T  yellow\n", "4 Z  blue\n",
                             "5 A  green\n", "6 B  grey\n", "7 P  cyan\n"})
        EXPECT_NE(legend.find(line), std::string::npos) << line;
    const std::string step = words("step");
    EXPECT_NE(step.find("Step 3 of 7\n"), std::string::npos) << step;
    EXPECT_NE(step.find("Every piece goes in from above and rests."), std::string::npos) << step;
    EXPECT_NE(step.find("<\n"), std::string::npos) << "the step's piece is marked";
}

TEST_F(LookScreen, ADragTurnsTheFigureAndTheOppositeDragTurnsItBack) {
    ASSERT_EQ(run("{F1}1{Enter}{F2}{Shift+F3}{Shot start}{Drag 90 0}{Shot turned}{Drag -90 0}{Shot again}"
                  "{Wheel -2}{Shot nearer}"),
              0);
    EXPECT_NE(shot("turned"), shot("start"));
    EXPECT_EQ(shot("again"), shot("start"));
    EXPECT_NE(shot("nearer"), shot("start"));
}

TEST_F(LookScreen, ThePointerDoesNothingOnTheOldScreens) {
    ASSERT_EQ(run("{F1}1{Enter}{Shot menu}{Drag 30 0}{Wheel 3}{Pinch 1500}{Shot after}{F4}{Shot text}{Drag 5 5}{Shot still}"), 0);
    EXPECT_EQ(shot("after"), shot("menu"));
    EXPECT_EQ(shot("still"), shot("text")) << "a drag is no key for the text view's wait";
}

TEST_F(LookScreen, AFigureNotSolvedIsOneColourAndWithoutFigureThereIsAMessage) {
    ASSERT_EQ(run("{Shift+F3}{Shot none}{F1}1{Enter}{Shift+F3}{Shot figure}b{Shot nosteps}"), 0);
    EXPECT_NE(words("none").find("Load a 'New figure' before looking at it."), std::string::npos);
    EXPECT_NE(words("figure").find("27 cubes, not solved"), std::string::npos);
    EXPECT_NE(words("nosteps").find("Solve the figure (F2) to build it step by step."), std::string::npos);
}

TEST_F(LookScreen, TheAllSolutionsScreenOpensItForTheSolutionShown) {
    ASSERT_EQ(run("{F1}1{Enter}{Shift+F2}{PgDn}{Shot browser}{Shift+F3}{Shot up}{Esc}{Shot back}"), 0);
    EXPECT_NE(words("up").find("Solution 2 of 240, figure 1"), std::string::npos) << words("up");
    EXPECT_EQ(shot("back"), shot("browser"));
}

// Figure 130, the mushroom: its cap overhangs its stem, so no order puts every piece in from above
// at rest; the step whose piece rests on nothing says it needs a hand, and only that one.
TEST_F(LookScreen, TheStepThatNeedsAHandSaysSo) {
    const std::vector<std::string> digits = {"1", "2", "3", "4", "5", "6", "7"};
    std::string keys = "{F1}130{Enter}{F2}{Shift+F3}b{Shot s1}";
    for (std::size_t k = 1; k < digits.size(); ++k) keys.append("{PgDn}{Shot s").append(digits[k]).append("}");
    ASSERT_EQ(run(keys), 0);
    int needing = 0;
    for (const std::string& k : digits) {
        const std::string text = words(std::string("s").append(k));
        EXPECT_NE(text.find(std::string("Step ").append(k).append(" of 7\n")), std::string::npos) << text;
        EXPECT_NE(text.find("No order puts every piece in from above at rest."), std::string::npos) << text;
        if (text.find(std::string("Step ").append(k).append(" needs a hand: hold piece ")) != std::string::npos) ++needing;
    }
    EXPECT_EQ(needing, 1);
}

// After F2 the 3D screen names the solve key's solution by its number among the distinct
// solutions, and `--steps NAME NUMBER K` with that number gives the steps the screen shows, in
// the same words: the cube, and the mushroom (whose solve key's solution is the mirror image of
// the one the count of every solution meets first) with its step that needs a hand.
TEST_F(LookScreen, TheStepsScreenAndTheTableOfStepsFollowTheSolveKeysSolutionInTheSameWords) {
    for (const std::string figure : {"1", "130"}) {
        SCOPED_TRACE("figure " + figure);
        std::string keys = "{F1}" + figure + "{Enter}{F2}{Shift+F3}b{Shot s1}";
        for (int k = 2; k <= 7; ++k) keys.append("{PgDn}{Shot s").append(std::to_string(k)).append("}");
        ASSERT_EQ(run(keys), 0);
        std::smatch number;
        const std::string first = words("s1");
        ASSERT_TRUE(std::regex_search(first, number, std::regex("\nSolution ([0-9]+) of ([0-9]+)\n"))) << first;
        std::string out, err;
        ASSERT_EQ(runCommandLine(dir, "--steps SFIGBASE " + figure + " " + number[1].str() + " --size 32x24", out, err), 0)
            << err;
        std::istringstream table(out);
        std::string line;
        for (int k = 1; k <= 7; ++k) {
            ASSERT_TRUE(std::getline(table, line));
            // "Step 3 of 7: piece 1 (V), straight down from above, resting on the table and on piece 4"
            std::smatch said;
            ASSERT_TRUE(std::regex_match(line, said, std::regex("Step [0-9] of 7: piece ([1-7]) \\(([A-Z])\\), (.*)"))) << line;
            const std::string text = words(std::string("s").append(std::to_string(k)));
            const std::string piece = std::string("piece ").append(said[1].str()).append(" ").append(said[2].str());
            auto ending = [](const std::string& words) { return std::string(") ").append(words).append(".\n"); };
            const std::string rest = said[3].str();
            if (const auto hand = rest.find(", held by hand "); hand != std::string::npos) {
                EXPECT_NE(text.find(std::string("Put ").append(piece)), std::string::npos) << text;
                EXPECT_NE(text.find(ending(rest.substr(0, hand))), std::string::npos) << text;
                EXPECT_NE(text.find(ending(rest.substr(hand + 15))), std::string::npos) << text;
                EXPECT_NE(text.find(std::string("Step ").append(std::to_string(k)).append(" needs a hand: hold ").append(piece)), std::string::npos) << text;
            } else {
                EXPECT_NE(text.find(std::string("Put ").append(piece)), std::string::npos) << text;
                EXPECT_NE(text.find(ending(rest)), std::string::npos) << text;
            }
        }
    }
}

TEST_F(LookScreen, BadPointerNamesAreRefusedBeforeAnythingRuns) {
    for (const char* bad : {"{Drag 1}", "{Drag 1 2 3}", "{Wheel}", "{Wheel x}", "{Pinch 0}", "{Drag 1 99999}"}) {
        EXPECT_EQ(run(bad), 2) << bad;
        EXPECT_NE(dir.read("stderr.txt").find("unknown key"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace kaldo::test

// Shift+F4: the figures one cube away on screen, one loaded in place of the figure, and the
// editor's undo taking it back; from the main loop (after Shift+F2 found no solution) and from the
// all-solutions screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "TestSupport.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

std::string firstLines(const std::string& text, int count) {
    std::string out;
    std::size_t at = 0;
    for (int i = 0; i < count && at < text.size(); ++i) {
        const std::size_t end = text.find('\n', at);
        out += text.substr(at, std::min<std::size_t>(end - at, 50));
        // The work area only: the menu's side starts at column 51.
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// The 2 x 2 x 2 cube (no solution): five variants, each solvable, one with a unique solution.
TEST(NearScreen, ListsTheBestVariantsLoadsOneAndTheEditorTakesItBack) {
    ScratchFolder folder;
    folder.write("CUBES.HTM", "head\r\n/SOMA8 Small cube\r\n/11/11\r\n/11/11\r\n---\r\n/SOMAEND\r\n");
    ASSERT_EQ(test::runKaldo(folder.path(),
                             "CUBES{Enter}{F1}8{Enter}{Shift+F2}{Shift+F4}{Shot near}1{Shift+F2}{Shot loaded}"
                             "{Esc}{F5}N{Enter}{Ctrl+Z}{Esc}{Shift+F4}{Shot undone}1{Shift+F2}"
                             "{Shift+F4}{Shot inside}{Esc}{Shot back}{Esc}{Esc}Y{Enter}"),
              0);
    EXPECT_EQ(firstLines(folder.read("near.txt"), 15),
              "One cube away from SOMA8\n"
              "\n"
              "168 moves, 5 figures, 5 solvable\n"
              "\n"
              "[1] 1 distinct of 2, unique\n"
              "    cube 1,1,1 to 1,1,3\n"
              "[2] 2 distinct of 4\n"
              "    cube 1,1,1 to 0,2,2\n"
              "[3] 2 distinct of 4\n"
              "    cube 1,1,1 to 3,2,2\n"
              "[4] 3 distinct of 3\n"
              "    cube 1,1,1 to 0,1,2\n"
              "[5] 4 distinct of 4\n"
              "    cube 1,1,1 to 1,3,2\n"
              "\n");
    // The unique variant is the figure now: its count is its own.
    const std::string loaded = folder.read("loaded.txt");
    EXPECT_NE(loaded.find("Solutions:  2"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("Distinct:   1"), std::string::npos) << loaded;
    // Ctrl+Z in the editor brings the small cube back, even after Shift+F2 wrote pieces on it.
    EXPECT_EQ(firstLines(folder.read("undone.txt"), 3), "One cube away from SOMA8\n\n168 moves, 5 figures, 5 solvable\n");
    // From the all-solutions screen of the variant (two solutions): its own neighbours; Esc goes
    // back to that screen.
    const std::string inside = folder.read("inside.txt");
    EXPECT_EQ(inside.find("168 moves"), std::string::npos) << inside;
    // The variant is a new figure until it is saved: the headings say so.
    EXPECT_NE(inside.find("One cube away: New figure (not saved)"), std::string::npos) << inside;
    EXPECT_NE(folder.read("back.txt").find("All solutions: New figure (not saved)"), std::string::npos);
}

// Esc while the figures are counted stops the count: the best of those counted so far.
TEST(NearScreen, EscStopsTheCountAndListsWhatWasCounted) {
    ScratchFolder folder;
    folder.write("CUBES.HTM", "head\r\n/SOMA8 Small cube\r\n/11/11\r\n/11/11\r\n---\r\n/SOMAEND\r\n");
    ASSERT_EQ(test::runKaldo(folder.path(), "CUBES{Enter}{F1}8{Enter}{Shift+F4}{Busy}{Esc}{Shot stopped}{Esc}{Esc}Y{Enter}"),
              0);
    EXPECT_EQ(firstLines(folder.read("stopped.txt"), 9),
              "One cube away from SOMA8\n"
              "\n"
              "Stopped: 1 of 5 figures counted, 1 solvable\n"
              "\n"
              "[1] 3 distinct of 3\n"
              "    cube 1,1,1 to 0,1,2\n"
              "\n"
              "\n"
              "\n");
}

// A cube count the pieces cannot make up (here a full 16 x 16 x 16 figure, 4,096 cubes) is said
// at once: no variant is made or counted.
TEST(NearScreen, ACubeCountThatRulesOutEveryVariantIsSaidAtOnce) {
    std::string full = "/SOMAFULL\r\n";
    for (int r = 0; r < 16; ++r) {
        for (int l = 0; l < 16; ++l) full += "/1111111111111111";
        full += "\r\n";
    }
    ScratchFolder folder;
    folder.write("CUBES.HTM", "head\r\n" + full + "---\r\n/SOMA25\r\n/11111\r\n/11111\r\n/11111\r\n/11111\r\n/11111\r\n"
                              "---\r\n/SOMAEND\r\n");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(test::runKaldo(folder.path(), "CUBES{Enter}{F1}FULL{Enter}{Shift+F4}{Shot full}{Esc}"
                                            "{F1}25{Enter}{Shift+F4}{Shot square}{Esc}{Esc}Y{Enter}"),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "not said at once";
    for (const auto& [shot, cubes] : {std::pair{"full.txt", "4096"}, std::pair{"square.txt", "25"}}) {
        EXPECT_EQ(firstLines(folder.read(shot), 8),
                  std::string("One cube away from SOMA") + (cubes[0] == '4' ? "FULL" : "25") +
                      "\n"
                      "\n"
                      "The figure has " + cubes + " cubes, a count the\n"
                      "pieces cannot make up: no figure one cube away\n"
                      "has a solution.\n"
                      "\n"
                      "\n"
                      "\n")
            << shot;
        EXPECT_NE(folder.read(shot).find("[Esc] back"), std::string::npos) << shot;
    }
}

TEST(NearScreen, WithoutAFigureSaysSo) {
    ScratchFolder folder;
    folder.write("CUBES.HTM", "head\r\n/SOMAEND\r\n");
    ASSERT_EQ(test::runKaldo(folder.path(), "CUBES{Enter}{Shift+F4}{Shot none}{Esc}Y{Enter}"), 0);
    EXPECT_NE(folder.read("none.txt").find("Load a 'New figure' before solving."), std::string::npos);
}

}  // namespace
}  // namespace kaldo

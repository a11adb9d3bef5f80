// Shift+F4: the figures one cube away on screen, one loaded in place of the figure, and the
// editor's undo taking it back; from the main loop (after Shift+F2 found no solution) and from the
// all-solutions screen.
#include <gtest/gtest.h>

#include <string>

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
    EXPECT_NE(inside.find("One cube away from SOMA8"), std::string::npos) << inside;
    EXPECT_NE(folder.read("back.txt").find("All solutions of SOMA8"), std::string::npos);
}

TEST(NearScreen, WithoutAFigureSaysSo) {
    ScratchFolder folder;
    folder.write("CUBES.HTM", "head\r\n/SOMAEND\r\n");
    ASSERT_EQ(test::runKaldo(folder.path(), "CUBES{Enter}{Shift+F4}{Shot none}{Esc}Y{Enter}"), 0);
    EXPECT_NE(folder.read("none.txt").find("Load a 'New figure' before solving."), std::string::npos);
}

}  // namespace
}  // namespace kaldo

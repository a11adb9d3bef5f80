// A figure made here is new until it is saved: drawn after an erase in the editor or loaded from
// the figures one cube away, it is "New figure (not saved)" in the status line, in the headings of
// the all-solutions and one-cube-away screens and on the 3D screen; a save names it by its number
// in the library it went to, and a figure loaded from a library is that library's again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestSupport.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

const std::string kCounts = test::readFile(KALDO_SOURCE_DIR "/tests/figures/COUNTS.HTM");

// The program run on `keys` in a folder holding COUNTS.HTM (opened first).
struct ScriptRun {
    explicit ScriptRun(const std::string& keys) : t((folder.write("COUNTS.HTM", kCounts), "COUNTS{Enter}" + keys), folder.path()) {
        try {
            runProgram(t.program);
        } catch (const ProgramEnd&) {
        }
        t.console.files.closeAll();
    }
    // Line `row` of the text of shot `name`; the status line is row 20 from column 53.
    std::string shotLine(const std::string& name, int row) const {
        std::istringstream in(folder.read(name + ".txt"));
        std::string line;
        for (int r = 1; r <= row && std::getline(in, line); ++r) {
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }
    std::string status(const std::string& name) const {
        const std::string line = shotLine(name, 20);
        return line.size() > 52 ? line.substr(52) : std::string();
    }
    // A row of the work area (columns 1 to 50).
    std::string work(const std::string& name, int row) const {
        std::string line = shotLine(name, row).substr(0, 50);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }

    ScratchFolder folder;
    test::TestProgram t;
};

constexpr const char* kNew = "New figure (not saved)";

TEST(NewFigure, DrawnAfterAnEraseIsNewUntilSavedThenNamedByItsSave) {
    const ScriptRun run("{F1}1{Enter}{Shot loaded}{F5}y{Enter}{Ins}{Right}{Ins}{Right}{Ins}{Esc}{Shot drawn}{Shift+F3}{Shot look}{Esc}"
                  "{F9}Q{Enter}{Shot givenUp}{F9}MINE{Enter}STAIR{Enter}{Shot saved}{Shift+F3}{Shot lookSaved}{Esc}"
                  "{F1}2{Enter}{Shot next}");
    EXPECT_EQ(run.status("loaded"), "SOMA1 in COUNTS.HTM");
    EXPECT_EQ(run.status("drawn"), kNew);
    EXPECT_EQ(run.shotLine("look", 1), kNew);
    EXPECT_EQ(run.status("givenUp"), kNew);  // a save given up names nothing
    EXPECT_EQ(run.status("saved"), "SOMASTAIR in MINE.HTM");
    EXPECT_EQ(run.shotLine("lookSaved", 1), "Figure STAIR");
    EXPECT_NE(run.folder.read("MINE.HTM").find("/SOMASTAIR\r\n"), std::string::npos);
    // A figure loaded from the library is the library's.
    EXPECT_EQ(run.status("next"), "SOMA2 in COUNTS.HTM");
}

// The editor without an erase changes the loaded figure, which keeps its number and its status
// line as before.
TEST(NewFigure, EditedWithoutAnEraseKeepsItsNumber) {
    const ScriptRun run("{F1}1{Enter}{F5}n{Enter}{Del}{Esc}{Shot edited}{Shift+F3}{Shot look}{Esc}");
    EXPECT_EQ(run.status("edited"), "SOMA1 in COUNTS.HTM");
    EXPECT_EQ(run.shotLine("look", 1), "Figure 1");
    EXPECT_FALSE(run.t.program.figure.notSaved);
}

TEST(NewFigure, OneCubeAwayIsNewOnEveryScreenUntilALibraryFigureIsLoaded) {
    const ScriptRun run("{F1}4{Enter}{Shift+F4}{Shot near}1{Shot moved}{Shift+F2}{Shot count}{Shift+F3}{Shot look}{Esc}{Esc}"
                  "{Shift+F4}{Shot nearAgain}{Esc}{F1}4{Enter}{Shot again}{Shift+F2}{Shot countAgain}{Esc}");
    EXPECT_EQ(run.work("near", 1), "One cube away from SOMA4");
    EXPECT_EQ(run.status("moved"), kNew);
    EXPECT_EQ(run.work("count", 1), "All solutions: New figure (not saved)");
    EXPECT_EQ(run.shotLine("look", 1).substr(0, 9), "Solution ");
    EXPECT_NE(run.shotLine("look", 1).find(": New"), std::string::npos) << run.shotLine("look", 1);
    EXPECT_EQ(run.work("nearAgain", 1), "One cube away: New figure (not saved)");
    EXPECT_EQ(run.status("again"), "SOMA4 in COUNTS.HTM");
    // Undo in the editor takes the moved cube back: the figure is the library's again.
    const ScriptRun undone("{F1}4{Enter}{Shift+F4}1{Shot moved}{F5}n{Enter}{Ctrl+Z}{Esc}{Shot undone}{Shift+F3}{Shot look}{Esc}");
    EXPECT_EQ(undone.status("moved"), kNew);
    EXPECT_EQ(undone.status("undone"), "SOMA4 in COUNTS.HTM");
    EXPECT_EQ(undone.shotLine("look", 1), "Figure 4");
    // An erase brought back to the figure by undo leaves it the library's figure.
    const ScriptRun erasedBack("{F1}4{Enter}{F5}y{Enter}{Ctrl+Z}{Esc}{Shot back}");
    EXPECT_EQ(erasedBack.status("back"), "SOMA4 in COUNTS.HTM");
    EXPECT_EQ(run.work("countAgain", 1), "All solutions of SOMA4");
}

}  // namespace
}  // namespace kaldo

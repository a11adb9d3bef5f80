#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

// Runs the whole program on `keys` in `dir`; returns whether it ended by itself (ProgramEnd).
bool run(TestProgram& t) {
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
        return true;
    }
    return false;
}

const char* kLibrary = "head\r\n/SOMA1 cube\r\n/11/11\r\n/11/11\r\n---\r\n";

TEST(LibrarySelection, EnterOpensTheDefaultLibraryAndShowsTheStartHint) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    TestProgram t("{Enter}", dir.path());
    EXPECT_TRUE(run(t));
    EXPECT_EQ(t.program.library.name(), "SFIGBASE");
    EXPECT_TRUE(t.console.files.isOpen(FileHandle::Library));
    EXPECT_EQ(t.trimmedRow(10), "NOW: select a NEW FIGURE number:");
    EXPECT_EQ(t.colourAt(10, 1), 10);
    EXPECT_EQ(t.row(27).substr(0, 7 * 3 - 2), " ▄▄▄▄▄▄");
}

TEST(LibrarySelection, ListsLibrariesAndPromptsInColour) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    dir.write("MORE.htm", kLibrary);
    TestProgram t("{Shot s}q{Enter}", dir.path());
    EXPECT_TRUE(run(t));
    const std::string listing = test::trimmedLines(dir.read("s.txt"));
    EXPECT_NE(listing.find("MORE.htm"), std::string::npos);
    EXPECT_NE(listing.find("SFIGBASE.HTM"), std::string::npos);
    EXPECT_NE(listing.find("Bytes free"), std::string::npos);
    EXPECT_NE(listing.find("Type [Q][Enter] to Exit.\nType the Filename WITHOUT EXTENSION.\nFilename to use: SFIGBASE.HTM:"),
              std::string::npos)
        << listing;
}

TEST(LibrarySelection, NotFoundLineAboveTheListThenDotIsAskedAgainSilently) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    TestProgram t("nosuch{Enter}{Shot a}x.htm{Enter}{Shot b}Q{Enter}", dir.path());
    EXPECT_TRUE(run(t));
    const std::string a = test::trimmedLines(dir.read("a.txt"));
    EXPECT_NE(a.find("\n\nFile (nosuch) NOT found:\n"), std::string::npos) << a;
    // A name with "." is asked again without an open: the failed flag of the earlier open stays.
    const std::string b = test::trimmedLines(dir.read("b.txt"));
    EXPECT_NE(b.find("File (x.htm) NOT found:"), std::string::npos) << b;
    EXPECT_FALSE(t.console.files.isOpen(FileHandle::Library));
}

TEST(LibrarySelection, DotBeforeAnyFailureShowsNoMessage) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    TestProgram t("a.b{Enter}{Shot a}q{Enter}", dir.path());
    EXPECT_TRUE(run(t));
    EXPECT_EQ(test::trimmedLines(dir.read("a.txt")).find("NOT found"), std::string::npos);
}

TEST(LibrarySelection, NameMatchesRegardlessOfCase) {
    ScratchFolder dir;
    dir.write("MyFigs.HTM", kLibrary);
    TestProgram t("myfigs{Enter}", dir.path());
    EXPECT_TRUE(run(t));
    EXPECT_EQ(t.program.library.name(), "myfigs");
    EXPECT_TRUE(t.console.files.isOpen(FileHandle::Library));
}

TEST(QuitPrompt, OnlyYesEndsTheProgram) {
    struct Case {
        const char* answer;
        bool ends;
    };
    const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"", false}, {"yes", false}, {" y ", true}};
    for (const Case& c : cases) {
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", kLibrary);
        // After a "no" the script runs out at the menu, which also ends the program; tell the two
        // apart by the screen: "y" clears it.
        TestProgram t(std::string("{Enter}{Esc}{Shot q}") + c.answer + "{Enter}", dir.path());
        EXPECT_TRUE(run(t));
        const std::string prompt = dir.read("q.txt");
        EXPECT_EQ(prompt.substr(4 * 81, 20), "Quit KALDO (Y/N) ?  ") << prompt;
        if (c.ends) {
            EXPECT_EQ(t.trimmedRow(28), "") << c.answer;
        } else {
            EXPECT_EQ(t.trimmedRow(5), "") << c.answer;
            EXPECT_EQ(t.row(29).substr(0, 4), " New") << c.answer;
        }
    }
}

TEST(MainLoop, KeysOutsideTheTableDoNothing) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    TestProgram before("{Enter}", dir.path());
    run(before);
    TestProgram after("{Enter}aZ7{Enter}{Tab}{Up}{Down}{Left}{Right}{PgUp}{PgDn}{Ins}{Del}{Backspace}", dir.path());
    run(after);
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(after.row(r), before.row(r)) << r;
    const Framebuffer& a = before.console.renderedFrame();
    const Framebuffer& b = after.console.renderedFrame();
    EXPECT_TRUE(std::equal(a.data(), a.data() + kScreenWidth * kScreenHeight, b.data()));
}

TEST(MainLoop, SolveWithoutFigureAsksForOne) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    TestProgram t("{Enter}{F2}", dir.path());
    run(t);
    EXPECT_EQ(t.trimmedRow(10), "Load a 'New figure' before solving.");
    EXPECT_EQ(t.colourAt(10, 1), 12);
    EXPECT_EQ(t.program.figure.solved, 0);
    EXPECT_EQ(t.row(27).substr(0, 1), " ");
}

TEST(MainLoop, SolvedColourKeyTogglesAndMarksBoxFour) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    TestProgram t("{Enter}{F3}", dir.path());
    run(t);
    EXPECT_EQ(t.program.figure.singleColour, 1);
    EXPECT_EQ(t.row(27).substr(0, 25 * 1 + 6 * 3), std::string(25, ' ') + "▄▄▄▄▄▄");
    TestProgram t2("{Enter}{F3}{F3}", dir.path());
    run(t2);
    EXPECT_EQ(t2.program.figure.singleColour, 0);
}

TEST(MainLoop, LibrarySelectionAgainWithF10KeepsTheFigure) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    dir.write("OTHER.HTM", kLibrary);
    TestProgram t("{Enter}{F10}OTHER{Enter}", dir.path());
    test::setBox(t.program.figure, 2, 2, 2);
    run(t);
    EXPECT_EQ(t.program.library.name(), "OTHER");
    EXPECT_EQ(t.program.figure.levelCount, 2);
    EXPECT_EQ(t.trimmedRow(10), "NOW: select a NEW FIGURE number:");
}

// A save appended behind a library's "/SOMAEND" line (F9's default target is the open library,
// and every library KALDO makes ends so) says on the empty work area where it went and how to
// reach it; a save that next figure reaches leaves the work area empty, as always.
TEST(SaveKey, SaysWhenTheFigureWentBehindTheEndLine) {
    struct Case {
        std::string library;
        std::string target;  // typed at F9's file name prompt
        std::string note;    // row 11 after the save
    };
    const std::string ended = std::string(kLibrary) + "<P>/SOMAEND</P>\r\n</HTML>\r\n";
    const std::vector<Case> cases = {
        {ended, "", "Saved behind the end line: Shift+F1 lists it."},
        {kLibrary, "", ""},
        {ended, "MINE", ""},  // a new file has no end line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " | " + c.library.substr(c.library.size() - 8));
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", c.library);
        TestProgram t("{Enter}{F1}1{Enter}{F9}" + c.target + "{Enter}{Enter}{Shot after}{Shift+F1}{End}{Shot index}{Esc}", dir.path());
        EXPECT_TRUE(run(t));
        std::istringstream shot(dir.read("after.txt"));
        std::string row;
        for (int r = 1; r <= 11 && std::getline(shot, row); ++r) {
            const std::string work = row.substr(0, 50);
            if (r == 11) {
                EXPECT_EQ(work, c.note + std::string(50 - c.note.size(), ' '));
            } else if (r == 10) {
                // Above it, the line that every save from the menu ends with.
                const std::string saved = "Figure 1 saved to " + (c.target.empty() ? std::string("SFIGBASE") : c.target) + ".HTM.";
                EXPECT_EQ(work, saved + std::string(50 - saved.size(), ' '));
            } else {
                EXPECT_EQ(work, std::string(50, ' ')) << r;
            }
        }
        if (!c.note.empty()) {
            // The figure index lists the saved figure behind the end, and Enter would load it.
            EXPECT_NE(dir.read("index.txt").find("(behind end)"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kaldo

/*
 * Drives the new figure and next figure commands against small library texts and checks the
 * screen, the loaded figure and how the search ended. A Session writes the text to LIB.HTM, starts
 * a program with scripted keys, opens the library and draws the frame; a test then calls the
 * commands directly. The commands share the program's figure and its place in the library, so each
 * call goes on from where the one before left off and their order matters. The last test instead
 * runs the whole program from its keys and reads the screen dumps it writes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/FigureSelection.h"
#include "library/OpenLibrary.h"
#include "screen/Frame.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

// A program typing `keys`, with LIB.HTM holding `text` open as the library file and the frame drawn.
struct Session {
    // The comma expression writes LIB.HTM before `t` receives the folder's path, so the file is
    // there when the program starts. With `open` false the program starts without a library, for
    // tests that choose one through the keys.
    explicit Session(const std::string& text, const std::string& keys = "", bool open = true)
        : t(keys, (writeLibrary(folder, text), folder.path())) {
        if (open) {
            EXPECT_TRUE(t.program.library.open("LIB"));
        }
        drawFrame(t.console.text);
    }
    static int writeLibrary(const test::ScratchFolder& folder, const std::string& text) {
        folder.write("LIB.HTM", text);
        return 0;
    }
    // Returns a reference to the live figure, so a test may take it once and see what later
    // commands change in it.
    LoadedFigure& state() { return t.program.figure; }
    // How the last search ended, as the open library keeps it.
    LibraryStanding lastSearch() const { return t.program.library.lastSearch(); }
    std::string work(int r) const { return t.work(r); }
    std::string status() const { return t.status(); }
    std::vector<int> markerColumns() const { return t.markerColumns(); }
    // Keeps the screen as it stands when the program first waits for a key.
    void captureAtFirstKey() {
        // The hook captures `this`, so a Session must stay where it was built. Call this before
        // the command that asks for keys.
        t.display.beforeEachKey = [this] {
            // Filled rows mean the first key has passed; later keys leave the snapshot alone.
            if (!atPrompt.empty()) return;
            // Screen rows count from 1 and the vector from 0: row 3 is `atPrompt[2]`.
            for (int r = 1; r <= 30; ++r) atPrompt.push_back(t.row(r));
            promptColours.clear();
            // Column c goes to index c - 1. `promptRow` is read only here, when the key is
            // awaited, so it must be set before the command runs.
            for (int c = 1; c <= 23; ++c) promptColours.push_back(t.colourAt(promptRow, c));
        };
    }

    // Must stay declared before `t`: members are built in this order, and the initialiser of `t`
    // already writes to the folder and takes its path. On destruction the program goes first, then
    // the folder.
    test::ScratchFolder folder;
    test::TestProgram t;
    std::vector<std::string> atPrompt;
    int promptRow = 0;
    std::vector<int> promptColours;
};

// The marker columns expected after new figure.
const std::vector<int> kBox2 = {10, 11, 12, 13, 14, 15};
// The marker columns expected after next figure: those of `kBox2` and two more runs of six.
const std::vector<int> kNext = {10, 11, 12, 13, 14, 15, 26, 27, 28, 29, 30, 31, 50, 51, 52, 53, 54, 55};

// Figure 10 stands before figure 1, so a search for "1" shows whether the first tag starting with
// the number wins over the exact one.
const char* const kTenBeforeOne =
    "Head of the library\r\n"
    "/SOMA10 ten\r\n; Ten: two cubes\r\n/11/..\r\n---\r\n"
    "/SOMA1 one\r\n/1/1\r\n---\r\n";

TEST(NewFigure, ListsTheHeadAsksAndLoadsTheFirstTagStartingWithTheNumber) {
    Session s(kTenBeforeOne, "1{Enter}");
    s.promptRow = 6;  // credit line, one head line, an empty line
    s.captureAtFirstKey();
    // Cleared so that the 1 checked below can only come from loading the figure.
    s.state().singleColour = 0;
    onProgram::newFigure(s.t.program);

    ASSERT_EQ(s.atPrompt.size(), 30u);
    EXPECT_EQ(s.atPrompt[2].substr(0, 40), "KALDO V1.00: the figures of LIB.HTM     ");
    EXPECT_EQ(s.atPrompt[3].substr(0, 20), "Head of the library ");
    EXPECT_EQ(s.atPrompt[4].substr(0, 50), std::string(50, ' '));
    EXPECT_EQ(s.atPrompt[5].substr(0, 23), "Enter Figure number:   ");
    EXPECT_EQ(s.atPrompt[1].substr(0, 50), std::string(50, ' '));  // row 2 stays blank
    EXPECT_EQ(s.promptColours[0], 11);
    EXPECT_EQ(s.promptColours[20], 11);
    // The question fills columns 1 to 20 and a space column 21, both in colour 11; the answer
    // begins at column 22 in colour 3.
    EXPECT_EQ(s.promptColours[21], 3);

    const LoadedFigure& st = s.state();
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(st.figureNumber, "10");
    // The line "/11/.." is one row with a part for each level: two parts make two levels, two
    // characters two columns. The first part goes to the highest level, so "11" fills level 2 and
    // ".." leaves level 1 at 0.
    EXPECT_EQ(st.levelCount, 2);
    EXPECT_EQ(st.rowCount, 1);
    EXPECT_EQ(st.columnCount, 2);
    EXPECT_EQ(st.grid.at(2, 1, 1), 1);
    EXPECT_EQ(st.grid.at(2, 1, 2), 1);
    EXPECT_EQ(st.grid.at(1, 1, 1), 0);
    EXPECT_EQ(st.singleColour, 1);
    EXPECT_EQ(s.status(), "SOMA10 in LIB.HTM");
    EXPECT_EQ(s.t.colourAt(20, 53), 14);
    EXPECT_EQ(s.markerColumns(), kBox2);
    EXPECT_EQ(s.t.colourAt(27, 10), 10);
    // The frame was drawn again before the search: the description stands at row 1 in white.
    EXPECT_EQ(s.work(1), " Ten: two cubes");
    EXPECT_EQ(s.t.colourAt(1, 2), 15);
    EXPECT_EQ(s.work(3), "");
    // The library file stands behind the figure: next figure goes on with figure 1.
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(st.figureNumber, "1");
    EXPECT_EQ(s.status(), "SOMA1 in LIB.HTM");
    EXPECT_EQ(s.markerColumns(), kNext);
}

TEST(NewFigure, FindsAFigureByAnyPartOfATagAndUpperCasesTheAnswer) {
    // The tag stands in the middle of a line, and the typed "3b" matches only once it is
    // upper-cased to "3B".
    Session s("<P>see /SOMA3B here</P>\n/1/1\n---\n", "3b{Enter}");
    onProgram::newFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(s.state().figureNumber, "3B");
    EXPECT_EQ(s.state().levelCount, 2);
}

TEST(NewFigure, AMissingNumberKeepsTheFigureAndNamesTheTypedNumber) {
    Session s("/SOMAab lower case\n/1/1\n---\n", "ab{Enter}");
    // A known 2 x 2 x 2 box, to show that a failed search leaves the grid alone.
    test::setBox(s.state(), 2, 2, 2);
    onProgram::newFigure(s.t.program);
    const LoadedFigure& st = s.state();
    EXPECT_EQ(s.lastSearch(), LibraryStanding::NotFound);
    EXPECT_EQ(st.figureNumber, "AB");
    EXPECT_EQ(s.work(10), "The figure number AB is NOT found.");
    EXPECT_EQ(s.t.colourAt(10, 1), 12);
    EXPECT_EQ(st.levelCount, 2);
    EXPECT_EQ(st.rowCount, 2);
    EXPECT_EQ(st.grid.at(2, 2, 2), 1);
    // Only next figure finds the lower-case tag: first the end of the library, then the figure.
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd);
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    // Next figure takes the number as the tag spells it, whereas new figure upper-cased what was
    // typed.
    EXPECT_EQ(st.figureNumber, "ab");
    EXPECT_EQ(s.status(), "SOMAab in LIB.HTM");
}

TEST(NewFigure, AnEmptyAnswerLoadsNothingAndEmptiesTheNumber) {
    // Two spaces count as an empty answer.
    Session s(kTenBeforeOne, "  {Enter}");
    test::setBox(s.state(), 2, 3, 2);
    s.state().figureNumber = "5";
    onProgram::newFigure(s.t.program);
    const LoadedFigure& st = s.state();
    EXPECT_EQ(st.figureNumber, "");
    EXPECT_EQ(st.levelCount, 2);
    EXPECT_EQ(st.rowCount, 3);
    EXPECT_EQ(st.grid.at(2, 3, 2), 1);
    EXPECT_EQ(s.status(), "");
    EXPECT_EQ(s.work(3), "KALDO V1.00: the figures of LIB.HTM");  // the listing stays
}

TEST(NewFigure, FiguresBehindTheEndMarkerAreNeverFoundByNumber) {
    // The keys serve both new figure calls in turn: the first takes "7", the second "END".
    Session s("/SOMA1\n/1/1\n---\n<P>/SOMAEND</P>\n/SOMA7 after the end\n/2/2\n---\n", "7{Enter}END{Enter}");
    onProgram::newFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::NotFound);
    EXPECT_EQ(s.work(10), "The figure number 7 is NOT found.");
    // Next figure reads on behind the end marker.
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(s.state().figureNumber, "7");
    EXPECT_EQ(s.state().grid.at(1, 1, 1), 2);
    // The end marker is never taken for a figure "END".
    onProgram::newFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::NotFound);
    EXPECT_EQ(s.work(10), "The figure number END is NOT found.");
}

TEST(NewFigure, AVanishedLibraryFindsNothing) {
    Session s(kTenBeforeOne, "1{Enter}");
    // Closed before the removal, since some systems refuse to delete an open file.
    s.t.console.files.closeAll();
    std::filesystem::remove(s.folder / "LIB.HTM");
    onProgram::newFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::NotFound);
    EXPECT_EQ(s.work(10), "The figure number 1 is NOT found.");
}

TEST(NextFigure, RightAfterChoosingALibraryLoadsItsFirstFigure) {
    // No library is open yet; "LIB{Enter}" answers the question of `chooseLibrary`.
    Session s(kTenBeforeOne, "LIB{Enter}", false);
    chooseLibrary(s.t.program);
    onProgram::nextFigure(s.t.program);
    const LoadedFigure& st = s.state();
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(st.figureNumber, "10");
    EXPECT_EQ(st.singleColour, 1);
    EXPECT_EQ(s.work(1), " Ten: two cubes");
    EXPECT_EQ(s.work(10), "");  // the start hint is gone with the frame
    EXPECT_EQ(s.status(), "SOMA10 in LIB.HTM");
    EXPECT_EQ(s.markerColumns(), kNext);
}

TEST(NextFigure, PastTheLastFigureReportsTheEndAndStartsAgain) {
    Session s(kTenBeforeOne);
    LoadedFigure& st = s.state();
    onProgram::nextFigure(s.t.program);
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(st.figureNumber, "1");
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd);
    EXPECT_EQ(st.figureNumber, "");
    EXPECT_EQ(s.work(10), "End Of File.");
    EXPECT_EQ(s.work(11), "NO Next figure is found.");
    EXPECT_EQ(s.t.colourAt(10, 1), 12);
    EXPECT_EQ(s.t.colourAt(11, 1), 12);
    // The grid keeps the last figure.
    EXPECT_EQ(st.levelCount, 2);
    // Tells the two figures apart: figure 1 fills level 1 here, figure 10 has 0 there.
    EXPECT_EQ(st.grid.at(1, 1, 1), 1);
    EXPECT_EQ(st.grid.at(2, 1, 1), 1);
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(st.figureNumber, "10");
    EXPECT_EQ(s.work(10), "");
}

TEST(NextFigure, AClosedLibraryIsTreatedAsItsEnd) {
    Session s(kTenBeforeOne);
    onProgram::nextFigure(s.t.program);
    s.t.console.files.closeAll();  // as the figure save and the editor do
    s.t.program.library.close();
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd);
    EXPECT_EQ(s.work(10), "End Of File.");
    // Reporting the end has opened the library file again, which lets the next call start at
    // figure 10.
    EXPECT_TRUE(s.t.console.files.isOpen(kLibraryFile));
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "10");

    // A library that has gone away keeps reporting its end.
    s.t.console.files.closeAll();
    s.t.program.library.close();
    std::filesystem::remove(s.folder / "LIB.HTM");
    // Twice, because with the file gone there is nothing to reopen: the second call must report
    // the end too instead of starting again.
    for (int k = 0; k < 2; ++k) {
        onProgram::nextFigure(s.t.program);
        EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd);
        EXPECT_FALSE(s.t.console.files.isOpen(kLibraryFile));
    }
}

TEST(NextFigure, AnOversizedFigureIsRefusedAndTheNextOneFollows) {
    std::string text = "/SOMA20 too many rows\n";
    // 17 rows, one more than the 16 a figure may have.
    for (int r = 0; r < 17; ++r) text += "/1/1\n";
    text += "---\n/SOMA21\n/1/1\n---\n";
    Session s(text);
    // With a box already loaded, the check below shows that a refused figure also drops the one
    // before it, unlike a number that is not found.
    test::setBox(s.state(), 2, 2, 2);
    onProgram::nextFigure(s.t.program);
    const LoadedFigure& st = s.state();
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(st.figureNumber, "20");
    EXPECT_FALSE(st.figureLoaded());
    EXPECT_EQ(s.work(10), "The figure 20 is too large to load:");
    EXPECT_EQ(s.t.colourAt(10, 1), 12);
    EXPECT_EQ(s.status(), "SOMA20 in LIB.HTM");
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(st.figureNumber, "21");
    EXPECT_TRUE(st.figureLoaded());
}

TEST(StatusLine, StaysInsideItsColumns) {
    Session s("");
    LoadedFigure& st = s.state();
    st.figureNumber = "1234567";
    writeStatusLine(s.t.program.text, s.t.program.figure, "MYLIB");
    EXPECT_EQ(s.status(), "SOMA1234567 in MYLIB.HTM");
    st.figureNumber = "1";
    writeStatusLine(s.t.program.text, s.t.program.figure, "MYLIB");
    EXPECT_EQ(s.status(), "SOMA1 in MYLIB.HTM");  // the longer line before is blanked
    writeStatusLine(s.t.program.text, s.t.program.figure, "AVERYLONGLIBRARYNAME");
    // The status line holds 27 columns, 53 to 79. This text has 33 characters, so its last six are
    // cut off and it ends in "LIBRARYNA".
    EXPECT_EQ(s.status(), std::string("SOMA1 in AVERYLONGLIBRARYNAME.HTM").substr(0, 27));
    // The cut part must not run on into the next row.
    EXPECT_EQ(s.t.row(21), std::string(80, ' '));
    EXPECT_EQ(s.t.colourAt(20, 79), 14);
}

TEST(NextFigure, StepsThroughRandomLibrariesWithoutLeavingTheGrid) {
    // A fixed seed gives the same 60 libraries on each run, so the input number in a failure
    // message is enough to repeat it.
    std::mt19937 random(99);
    // The zero byte inside the literal is one of the characters to draw; `sizeof alphabet - 1`
    // keeps it and leaves out only the terminating one.
    const char alphabet[] = "////11129.-#;\n\n\r \0/SOMA";
    for (int k = 0; k < 60; ++k) {
        std::string text;
        const std::size_t size = random() % 2000;
        for (std::size_t i = 0; i < size; ++i)
            text += random() % 6 == 0 ? std::string("/SOMA") : std::string(1, alphabet[random() % (sizeof alphabet - 1)]);
        Session s(text);
        int steps = 0;
        do {
            onProgram::nextFigure(s.t.program);
            ++steps;
            const LoadedFigure& st = s.state();
            ASSERT_LE(st.levelCount, 16);
            ASSERT_LE(st.rowCount, 16);
            ASSERT_LE(st.columnCount, 16);
            // Figures use indexes 1 to 16 on each axis. The planes at 0 and 17 around them must
            // stay empty, whatever the library holds.
            for (int a = 0; a < kGridSize; ++a)
                for (int b = 0; b < kGridSize; ++b) {
                    ASSERT_EQ(st.grid.at(17, a, b), 0);
                    ASSERT_EQ(st.grid.at(a, 17, b), 0);
                    ASSERT_EQ(st.grid.at(a, b, 17), 0);
                    ASSERT_EQ(st.grid.at(0, a, b), 0);
                    ASSERT_EQ(st.grid.at(a, 0, b), 0);
                    ASSERT_EQ(st.grid.at(a, b, 0), 0);
                }
        } while (s.lastSearch() != LibraryStanding::BehindTheEnd && steps < 5000);
        // The loop also stops at 5000 steps. A text has at most 1999 pieces and so fewer tags than
        // that, which means reaching the limit shows a search that no longer moves forward.
        EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd) << "input " << k;
    }
}

TEST(Program, LoadsAShippedFigureFromTheMenu) {
    test::ScratchFolder folder;
    // The path is joined from adjacent literals, so `KALDO_SOURCE_DIR` must expand to a string
    // literal. The program works on a copy in the scratch folder.
    std::filesystem::copy_file(KALDO_SOURCE_DIR "/figures/SFIGBASE.HTM", folder / "SFIGBASE.HTM");
    // The first Enter answers the library question without a name, F1 with "1" loads figure 1, and
    // F7 steps to figure 2. Each shot is written to a text file of its name in the folder.
    ASSERT_EQ(test::runKaldo(folder.path(), "{Enter}{F1}1{Enter}{Shot f1}{F7}{Shot f7}"), 0);
    const std::string f1 = folder.read("f1.txt");
    const std::string f7 = folder.read("f7.txt");
    EXPECT_NE(f1.find("SOMA1 in SFIGBASE.HTM"), std::string::npos) << f1;
    EXPECT_NE(f7.find("SOMA2 in SFIGBASE.HTM"), std::string::npos) << f7;
}

}  // namespace
}  // namespace kaldo

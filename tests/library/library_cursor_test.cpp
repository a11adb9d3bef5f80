// Where next figure (F7) and previous figure (Shift+F7) go on from after every key that reads the
// library or closes it: new figure found or not, the end of the library, a batch, a save, the
// editor and the figure index. Each case is a key script through the whole program; every shot
// is summed up as the status line, the first description line and the message rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "TestSupport.h"
#include "library/FigureIndexPage.h"
#include "library/FigureSelection.h"
#include "library/OpenLibrary.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

// Three figures, each with one description line.
const std::string kFigures =
    "A small library\r\n"
    "/SOMA1 one\r\n; Figure one\r\n/11/11\r\n---\r\n"
    "/SOMA2 two\r\n; Figure two\r\n/1/1\r\n---\r\n"
    "/SOMA3 three\r\n; Figure three\r\n/111\r\n---\r\n";
// The same, ended by an end line with a figure saved behind it.
const std::string kWithEndLine = kFigures + "<P>/SOMAEND</P>\r\n/SOMA77\r\n; saved behind\r\n/11/11\r\n---\r\n";
// The cube, which all solutions (Shift+F2) shows, and one more figure.
const std::string kCube = "A small library\r\n/SOMA1 cube\r\n; The cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n" +
                          kFigures.substr(kFigures.find("/SOMA2"));

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A shot's text dump summed up: "status | first work row | row 10 / row 11", each part left out
// where it is blank.
std::string summary(const std::string& dump) {
    std::vector<std::string> rows;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    if (rows.size() < 20) return "<no shot>";
    auto work = [&](int r) { return trimmed(rows[r - 1].substr(0, 50)); };
    std::string text;
    auto add = [&text](const std::string& part) {
        if (!part.empty()) text += (text.empty() ? "" : " | ") + part;
    };
    add(trimmed(rows[19].size() > 52 ? rows[19].substr(52) : std::string()));
    add(work(1));
    if (!work(10).empty() || !work(11).empty()) add(work(10) + " / " + work(11));
    return text;
}

struct Case {
    const char* what;
    const std::string& library;
    // "|" takes a shot.
    std::string keys;
    std::vector<std::string> shots;
};

// The keys a script presses.
std::size_t keysIn(const std::string& keys) {
    std::size_t count = 0;
    for (const ScriptItem& item : test::script(keys).items) count += item.kind == ScriptItem::Kind::Press;
    return count;
}

// Runs the program on `keys` in a folder holding LIB.HTM, choosing LIB first; `change` runs once
// `changeAfter` of the keys are typed. Returns the shots' summaries.
std::vector<std::string> run(const std::string& library, const std::string& keysAndShots, ScratchFolder& folder,
                             std::size_t changeAfter = 0, const std::function<void()>& change = {}) {
    folder.write("LIB.HTM", library);
    std::string keys = "LIB{Enter}";
    int shots = 0;
    for (char ch : keysAndShots) {
        if (ch != '|') {
            keys.push_back(ch);
            continue;
        }
        keys += "{Shot s";
        keys += std::to_string(++shots);
        keys += '}';
    }
    TestProgram t(keys, folder.path());
    const std::size_t changeAt = keysIn("LIB{Enter}") + changeAfter;
    if (change) t.display.beforeEachKey = [&] {
        if (t.display.keysTyped() == changeAt) change();
    };
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    t.program.files.closeAll();
    std::vector<std::string> summaries;
    for (int k = 1; k <= shots; ++k) {
        std::string name = std::to_string(k);
        name.insert(name.begin(), 's');
        summaries.push_back(summary(folder.read(name + ".txt")));
    }
    return summaries;
}

const std::string kOne = "SOMA1 in LIB.HTM |  Figure one";
const std::string kTwo = "SOMA2 in LIB.HTM |  Figure two";
const std::string kThree = "SOMA3 in LIB.HTM |  Figure three";
const std::string kBehind = "SOMA77 in LIB.HTM |  saved behind";
const std::string kEnd = "End Of File. / NO Next figure is found.";
const std::string kStart = "Start Of File. / NO Previous figure is found.";
// The message of a key that loads nothing, under the status line it leaves.
std::string said(const std::string& status, const std::string& message) {
    return status.empty() ? message : status + " | " + message;
}

TEST(LibraryCursor, NextAndPreviousFigureGoOnWhereTheLastKeyLeftTheLibrary) {
    const std::string lib1 = "SOMA1 in LIB.HTM", lib2 = "SOMA2 in LIB.HTM", lib3 = "SOMA3 in LIB.HTM";
    const std::string lib77 = "SOMA77 in LIB.HTM";
    const std::vector<Case> cases = {
        {"new figure found", kFigures, "{F1}2{Enter}|{F7}|{Shift+F7}|{Shift+F7}|", {kTwo, kThree, kTwo, kOne}},
        {"new figure found, then previous figure", kFigures, "{F1}2{Enter}{Shift+F7}|{F7}|", {kOne, kTwo}},
        // The search read the library to its end: next figure finds its end, then starts again.
        {"new figure not found", kFigures, "{F1}9{Enter}|{F7}|{F7}|",
         {said("", "The figure number 9 is NOT found. / "), said("", kEnd), kOne}},
        {"new figure not found, then previous figure", kFigures, "{F1}9{Enter}{Shift+F7}|{F7}|",
         {kThree, said(lib3, kEnd)}},
        // The search stops at the end line: next figure reads on behind it.
        {"new figure not found before an end line", kWithEndLine, "{F1}9{Enter}{F7}|{F7}|{F7}|",
         {kBehind, said(lib77, kEnd), kOne}},
        // The listing of the head read the first tag line: next figure finds the second figure.
        {"new figure, no number typed", kFigures, "{F1}{Enter}{F7}|", {kTwo}},
        {"new figure, no number typed, then previous figure", kFigures, "{F7}{F7}{F1}{Enter}{Shift+F7}|{F7}|",
         {kOne, kTwo}},
        {"next figure past the end", kFigures, "{F7}{F7}{F7}{F7}|{F7}|", {said(lib3, kEnd), kOne}},
        {"previous figure past the end", kFigures, "{F7}{F7}{F7}{F7}{Shift+F7}|{Shift+F7}|{F7}|",
         {kThree, kTwo, kThree}},
        {"previous figure right after choosing the library", kFigures, "{Shift+F7}|{F7}|", {said("", kStart), kOne}},
        {"previous figure at the first figure", kFigures, "{F7}{Shift+F7}|{F7}|", {said(lib1, kStart), kTwo}},
        // Past the end the previous figure is the last one, behind the end line; from there next
        // figure meets the end line.
        {"previous figure from behind the end line", kWithEndLine, "{F7}{F7}{F7}{F7}{Shift+F7}|{Shift+F7}|{F7}|",
         {kBehind, kThree, said(lib3, kEnd)}},
        // The batch reads the library to its end, or to its end line.
        {"batch", kFigures, "{F7}{F6}LIB{Enter}|{F7}|{F7}|",
         {said(lib3, "Batch Solving ended: LIB.HTB is ready. / "), said(lib3, kEnd), kOne}},
        {"batch, then previous figure", kFigures, "{F6}LIB{Enter}{Shift+F7}|{Shift+F7}|", {kTwo, kOne}},
        {"batch up to an end line", kWithEndLine, "{F6}LIB{Enter}{F7}|{F7}|", {kBehind, said(lib77, kEnd)}},
        {"batch stopped after the first figure", kFigures,
         "{F6}LIB{Enter}{Busy}xN{Enter}{Busy}xY{Enter}{F7}|{Shift+F7}|", {kTwo, kOne}},
        // A save that writes closes the library: it is at its end.
        {"figure save", kFigures, "{F7}{F9}MINE{Enter}{Enter}{F7}|{F7}|", {said(lib1, kEnd), kOne}},
        {"figure save, then previous figure", kFigures, "{F7}{F7}{F9}MINE{Enter}{Enter}{Shift+F7}|{F7}|",
         {said(lib2, kStart), kOne}},
        {"figure save to the library itself", kWithEndLine, "{F7}{F9}{Enter}{Enter}{F7}|{F7}|",
         {said(lib1, kEnd), kOne}},
        {"figure save given up at the file name", kFigures, "{F7}{F9}Q{Enter}{F7}|", {kTwo}},
        {"figure save given up at the figure name", kFigures, "{F7}{F9}MINE{Enter}Q{Enter}{F7}|", {kTwo}},
        {"all solutions' save", kCube, "{F7}{Shift+F2}{F9}MINE{Enter}{Enter}{Esc}{F7}|{F7}|",
         {said(lib1, kEnd), "SOMA1 in LIB.HTM |  The cube"}},
        // The editor closes every file.
        {"editor", kFigures, "{F7}{F5}N{Enter}{Esc}{F7}|{F7}|", {said(lib1, kEnd), kOne}},
        {"editor, then previous figure", kFigures, "{F7}{F7}{F5}N{Enter}{Esc}{Shift+F7}|{F7}|",
         {said(lib2, kStart), kOne}},
        {"figure index, Enter", kFigures, "{F7}{Shift+F1}{Down}{Enter}|{F7}|{Shift+F7}|{Shift+F7}|",
         {kTwo, kThree, kTwo, kOne}},
        {"figure index, Esc", kFigures, "{F7}{F7}{Shift+F1}{Esc}{F7}|{Shift+F7}|", {kThree, kTwo}},
        {"figure index, Enter behind the end line", kWithEndLine, "{Shift+F1}{End}{Enter}|{F7}|{Shift+F7}|",
         {kBehind, said(lib77, kEnd), kBehind}},
        {"another library chosen", kFigures, "{F7}{F7}{F10}LIB{Enter}{F7}|", {kOne}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        EXPECT_EQ(run(c.library, c.keys, folder), c.shots);
    }
}

// The library file changed on disk between two keys: the offsets of the open library no longer
// hold. Next and previous figure go on from the figure last read where the file now holds it, else
// from the library's start; nothing is read from the file as it was, nor out of its range.
TEST(LibraryCursor, FollowsTheFigureLastReadWhenTheLibraryChangesOnDisk) {
    const std::string four = "/SOMA4 four\r\n; Figure four\r\n/1111\r\n---\r\n";
    const std::string zero = "/SOMA0 zero\r\n; Figure zero\r\n/1\r\n---\r\n";
    const std::string head = "A small library\r\n";
    // The first figure where it was, another one behind it.
    std::string otherSecond = kFigures;
    otherSecond.replace(otherSecond.find("/SOMA2 two"), 10, "/SOMA5 six");
    struct Change {
        const char* what;
        std::string before;  // keys before the change
        std::function<void(const ScratchFolder&)> change;
        std::string after;  // keys after it, "|" a shot
        std::vector<std::string> shots;
    };
    auto writeOver = [](const std::string& bytes) {  // the same file, written over in place
        return [bytes](const ScratchFolder& f) { std::ofstream(f / "LIB.HTM", std::ios::binary | std::ios::trunc) << bytes; };
    };
    auto replaceBy = [](const std::string& bytes) {  // another file renamed to the library's name
        return [bytes](const ScratchFolder& f) {
            f.write("LIB.NEW", bytes);
            std::filesystem::rename(f / "LIB.NEW", f / "LIB.HTM");
        };
    };
    const std::string lib1 = "SOMA1 in LIB.HTM", lib3 = "SOMA3 in LIB.HTM";
    const std::vector<Change> cases = {
        {"a figure appended", "{F7}",
         [four](const ScratchFolder& f) { std::ofstream(f / "LIB.HTM", std::ios::binary | std::ios::app) << four; },
         "{F7}|{F7}|{F7}|", {kTwo, kThree, "SOMA4 in LIB.HTM |  Figure four"}},
        {"a figure put before the one loaded", "{F7}", writeOver(head + zero + kFigures.substr(head.size())),
         "{F7}|{Shift+F7}|{Shift+F7}|", {kTwo, kOne, "SOMA0 in LIB.HTM |  Figure zero"}},
        {"a figure put before the one loaded, then previous figure", "{F7}",
         writeOver(head + zero + kFigures.substr(head.size())), "{Shift+F7}|", {"SOMA0 in LIB.HTM |  Figure zero"}},
        // The library file stayed open on the replaced file: next figure read on in it.
        {"replaced by another file", "{F7}", replaceBy(otherSecond), "{F7}|", {"SOMA5 in LIB.HTM |  Figure two"}},
        {"the loaded figure gone", "{F7}{F7}", writeOver(kFigures.substr(0, kFigures.find("/SOMA2"))),
         "{F7}|{Shift+F7}|", {kOne, said(lib1, kStart)}},
        {"emptied", "{F7}", writeOver(head), "{F7}|{F7}|{Shift+F7}|",
         {said(lib1, kEnd), said(lib1, kEnd), said(lib1, kStart)}},
        {"shorter than where the cursor stands", "{F7}{F7}{F7}", writeOver("/SOMA3 three\r\n/1\r\n---\r\n"),
         "{F7}|{F7}|", {said(lib3, kEnd), "SOMA3 in LIB.HTM"}},
        {"deleted", "{F7}", [](const ScratchFolder& f) { std::filesystem::remove(f / "LIB.HTM"); },
         "{F7}|{Shift+F7}|{F7}|", {said(lib1, kEnd), said(lib1, kStart), said(lib1, kEnd)}},
        // Where no figure was just read the library starts again.
        {"a figure appended after a search that found nothing", "{F1}9{Enter}",
         [four](const ScratchFolder& f) { std::ofstream(f / "LIB.HTM", std::ios::binary | std::ios::app) << four; },
         "{F7}|", {kOne}},
        // A closed library stays at its end.
        {"changed after a save", "{F7}{F9}MINE{Enter}{Enter}", writeOver(kFigures + four), "{F7}|{F7}|",
         {said(lib1, kEnd), kOne}},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        EXPECT_EQ(run(kFigures, c.before + c.after, folder, keysIn(c.before), [&] { c.change(folder); }), c.shots);
    }
}

// Next and previous figure step from where the program stands in the library, not from wherever
// the library file was last moved (here by a reader of its lines between the keys).
TEST(LibraryCursor, NextAndPreviousFigureStepFromTheFigureLoadedNotFromTheFile) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "previous figure" : "next figure");
        ScratchFolder folder;
        folder.write("LIB.HTM", kFigures);
        TestProgram t("", folder.path());
        ASSERT_TRUE(t.program.library.open("LIB"));
        onProgram::nextFigure(t.program);
        onProgram::nextFigure(t.program);
        ASSERT_EQ(t.program.figure.figureNumber, "2");
        std::string line;
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(t.program.files.readLine(kLibraryFile, line));  // past figure 3
        if (back) {
            onProgram::previousFigure(t.program);
            EXPECT_EQ(t.program.figure.figureNumber, "1");
        } else {
            onProgram::nextFigure(t.program);
            EXPECT_EQ(t.program.figure.figureNumber, "3");
        }
        EXPECT_EQ(t.program.library.lastSearch(), LibraryStanding::Found);
    }
}

}  // namespace
}  // namespace kaldo

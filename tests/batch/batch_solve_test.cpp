/*
 * Drives the batch solver through a scripted program in a scratch folder and compares the report
 * it leaves there with expected lines. A test writes LIB.HTM first, then builds a TestProgram
 * whose typed keys answer the question for the library name, runs the batch and reads LIB.HTB back
 * through linesOf. The three head lines are checked by expectHead and stripped by body, so that
 * the figures can be compared on their own. Messages to the user are read off the screen with
 * work.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/OpenLibrary.h"
#include "batch/BatchSolve.h"
#include "library/FigureSelection.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

// A final CRLF adds no empty entry, but an empty line before it counts: "a\r\n\r\n" gives "a" and
// "", while "a\r\nb" gives "a" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// The row is cut at column 50 first, so that what stands beside the work area can't spoil a
// comparison; a blank row gives an empty string.
std::string work(const TestProgram& t, int row) {
    std::string s = t.row(row).substr(0, 50);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The report's three head lines; the credit line's wording is free, its start is not.
void expectHead(const std::vector<std::string>& report, const std::string& library) {
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(report[0], " | BATCH Solutions to SOMA figures from " + library + ".HTM");
    EXPECT_EQ(report[1].substr(0, 3), " | ");
    EXPECT_EQ(report[2], " +------");
}

std::vector<std::string> body(const std::vector<std::string>& report) {
    // The bound keeps begin() + 3 inside the vector. A failed ASSERT in expectHead leaves that
    // helper alone, so a report of fewer than three lines still gets here and must give an empty
    // body.
    return {report.begin() + std::min<std::size_t>(3, report.size()), report.end()};
}

// The 3x3x3 cube solves to the known piece numbers; a figure of 13 cubes fails the count check,
// so the write-back leaves in it what the cube's solution record says about cells 1 to 13.
const std::vector<std::string> kLibrary = {
    "head line", "/SOMA1 Cube", "; The cube.", "/111/111/111", "/111/111/111", "/111/111/111", "---",
    "text between", "/SOMA2 Bad", "/111111./1111111", "---", "/SOMAEND", "/SOMA3 after the end", "/1/1", "---",
};
// Cells are numbered from the last slash group back. In the solved cube the last groups 116, 716
// and 222 are cells 1 to 9, and the middle groups go on with 766 and 7. The bad figure has cells 1
// to 7 in its second group, hence 1167162, and cells 8 to 13 in its first, hence 227667. A "---"
// becomes an empty line, and nothing behind "/SOMAEND" is copied.
const std::vector<std::string> kReportBody = {
    "head line", "/SOMA1 Cube", "; The cube.", "/355/766/116", "/335/775/716", "/344/442/222", "",
    "text between", "/SOMA2 Bad", "; No Solution !!", "/227667./1167162", "", "/SOMAEND",
};

TEST(BatchSolve, SolvesEveryFigureIntoTheReport) {
    ScratchFolder folder;
    folder.write("LIB.HTM", crlf(kLibrary));
    TestProgram t("LIB{Enter}", folder.path());
    // Set to 1 so that the 0 expected below can only come from the batch.
    t.program.figure.singleColour = 1;
    onProgram::batchSolve(t.program);
    const std::vector<std::string> report = linesOf(folder.read("LIB.HTB"));
    expectHead(report, "LIB");
    EXPECT_EQ(body(report), kReportBody);
    EXPECT_EQ(work(t, 10), "Batch Solving ended: LIB.HTB is ready.");
    EXPECT_EQ(t.colourAt(10, 1), 10);
    const LoadedFigure& s = t.program.figure;
    EXPECT_EQ(s.singleColour, 0);
    EXPECT_EQ(s.figureNumber, "2");
    // Level 1 is the last slash group: the third cube of 1167162 is 6, where the first group would
    // give 7.
    EXPECT_EQ(s.grid.at(1, 1, 3), 6);  // the last figure as the write-back left it
    EXPECT_FALSE(t.console.files.isOpen(kReportFile));
    // The library stays open just behind its "/SOMAEND" line.
    std::string next;
    ASSERT_TRUE(t.console.files.readLine(kLibraryFile, next));
    EXPECT_EQ(next, "/SOMA3 after the end");
}

TEST(BatchSolve, UnsolvedRowsShowCellNumbersCappedToNine) {
    // No solve before it: the solution record is empty, so every cube keeps its cell number.
    ScratchFolder folder;
    folder.write("LIB.HTM", crlf({"/SOMA7", "/111111./1111111", "---"}));
    TestProgram t("LIB{Enter}", folder.path());
    onProgram::batchSolve(t.program);
    // Cells 1 to 7 fill the second group. The first holds cells 8 to 13, of which 10 to 13 are cut
    // to 9, hence 899999.
    EXPECT_EQ(body(linesOf(folder.read("LIB.HTB"))),
              (std::vector<std::string>{"/SOMA7", "; No Solution !!", "/899999./1234567", ""}));
    EXPECT_EQ(t.program.figure.grid.at(2, 1, 6), 9);  // capped in the grid as well
}

TEST(BatchSolve, FigureThatPassesTheChecksButHasNoSolution) {
    ScratchFolder folder;
    // Three groups of nine make 27 cubes, as many as the 3x3x3 cube has, so the count check lets
    // the figure through. It is only one cube thick, though, and some Soma pieces don't lie flat,
    // so no solution can exist.
    folder.write("LIB.HTM", crlf({"/SOMA2 Slab", "; A wall", "/111111111/111111111/111111111", "---"}));
    TestProgram t("LIB{Enter}", folder.path());
    onProgram::batchSolve(t.program);
    const std::vector<std::string> report = body(linesOf(folder.read("LIB.HTB")));
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[0], "/SOMA2 Slab");
    EXPECT_EQ(report[1], "; A wall");
    EXPECT_EQ(report[2], "; No Solution !!");
    EXPECT_TRUE(std::regex_match(report[3], std::regex("(/[1-9]{9}){3}"))) << report[3];
    EXPECT_EQ(report[4], "");
}

TEST(BatchSolve, LibraryWithoutATagIsCopiedWhole) {
    ScratchFolder folder;
    // The semicolon, the lone slash and the empty last line resemble parts of a figure, but
    // without a tag they must pass through unchanged.
    const std::vector<std::string> library = {"<HTML>", "just text; with a semicolon", "/ a slash", ""};
    folder.write("LIB.HTM", crlf(library));
    TestProgram t("LIB{Enter}", folder.path());
    onProgram::batchSolve(t.program);
    const std::vector<std::string> report = linesOf(folder.read("LIB.HTB"));
    expectHead(report, "LIB");
    EXPECT_EQ(body(report), library);
    EXPECT_EQ(work(t, 10), "Batch Solving ended: LIB.HTB is ready.");
}

TEST(BatchSolve, KeyBetweenFiguresAsksWhetherToStop) {
    ScratchFolder folder;
    folder.write("LIB.HTM", crlf(kLibrary));
    // A key behind {Busy} is met while the batch is working and brings up the question; the N or Y
    // and the Enter after it are the answer.
    TestProgram t("LIB{Enter}{Busy}xN{Enter}{Busy}xY{Enter}", folder.path());
    std::vector<std::string> prompts;
    t.display.beforeEachKey = [&] {
        // The answer starts at row 5, column 21. Once a letter is typed the cursor has moved on,
        // so a question is noted once and not again before its Enter.
        if (t.console.text.cursorRow() == 5 && t.console.text.cursorColumn() == 21) prompts.push_back(work(t, 5));
    };
    onProgram::batchSolve(t.program);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Quit Batch (Y/N) ?", "Quit Batch (Y/N) ?"}));
    // "N" before the first figure goes on; "Y" after it stops before the lines that follow it.
    const std::vector<std::string> report = body(linesOf(folder.read("LIB.HTB")));
    // The first seven lines end with the empty line that closes the cube; "text between" would be
    // the eighth.
    EXPECT_EQ(report, std::vector<std::string>(kReportBody.begin(), kReportBody.begin() + 7));
    EXPECT_EQ(work(t, 10), "Batch Solving ended: LIB.HTB is ready.");
}

TEST(BatchSolve, RunningTwiceReplacesTheReport) {
    ScratchFolder folder;
    folder.write("LIB.HTM", crlf(kLibrary));
    // Far longer than the new report, so leftover text would show if the old file were written
    // over without being cut.
    folder.write("LIB.HTB", std::string(100000, 'x'));
    {
        TestProgram t("LIB{Enter}", folder.path());
        onProgram::batchSolve(t.program);
    }
    const std::string first = folder.read("LIB.HTB");
    TestProgram t("LIB{Enter}LIB{Enter}", folder.path());
    onProgram::batchSolve(t.program);
    // The first run leaves the library open behind "/SOMAEND", so this one has to start again from
    // the top instead of reading on.
    onProgram::batchSolve(t.program);  // the same program once more: the same report again
    EXPECT_EQ(folder.read("LIB.HTB"), first);
    EXPECT_EQ(body(linesOf(first)), kReportBody);
}

// Every figure of the report loads again, with the same number and the same cubes.
TEST(BatchSolve, ReportReadsBackAsALibrary) {
    ScratchFolder folder;
    const std::string library = crlf({"/SOMA1 Cube", "/111/111/111", "/111/111/111", "/111/111/111", "---",
                                      "/SOMA2 Bad", "/111111./1111111", "---", "/SOMA3 Box", "/111/111/111/111",
                                      "/111/111/111/111", "---", "/SOMA4 Slab", "/111111111/111111111/111111111", "---"});
    folder.write("LIB.HTM", library);
    folder.write("COPY.HTM", library);
    TestProgram t("LIB{Enter}", folder.path());
    onProgram::batchSolve(t.program);
    std::filesystem::rename(folder / "LIB.HTB", folder / "REPORT.HTM");

    // Collects the number and the occupied cells of each figure until the search runs past the
    // end. Only whether a cell is zero is kept, because the report has piece numbers where the
    // library has 1. The open is checked with EXPECT, since ASSERT can't be used in a function
    // that returns a value.
    auto figures = [&](const std::string& name) {
        std::vector<std::pair<std::string, std::vector<bool>>> found;
        TestProgram reader("", folder.path());
        EXPECT_TRUE(reader.program.library.open(name));
        for (;;) {
            onProgram::nextFigure(reader.program);
            if (reader.program.library.lastSearch() == LibraryStanding::BehindTheEnd) break;
            const LoadedFigure& s = reader.program.figure;
            std::vector<bool> cubes;
            for (int l = 0; l < kGridSize; ++l)
                for (int r = 0; r < kGridSize; ++r)
                    for (int c = 0; c < kGridSize; ++c) cubes.push_back(s.grid.at(l, r, c) != 0);
            found.emplace_back(s.figureNumber, cubes);
        }
        return found;
    };
    const auto original = figures("COPY");
    // Two empty lists would be equal as well, so the count is settled first.
    ASSERT_EQ(original.size(), 4u);
    EXPECT_EQ(figures("REPORT"), original);
}

TEST(BatchSolve, ReportThatCannotBeWrittenStopsTheBatch) {
    struct Case {
        const char* setup;
        const char* message;
        const char* reason;
    };
    // A directory in the report's place already fails when the file is created, while /dev/full
    // can be opened and refuses the data, hence the two messages.
    const Case cases[] = {
        {"directory", "Cannot create the report LIB.HTB:", "Is a directory."},
        {"full", "Cannot write the report LIB.HTB:", "No space left on device."},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        folder.write("LIB.HTM", crlf(kLibrary));
        if (std::string(c.setup) == "directory")
            std::filesystem::create_directory(folder / "LIB.HTB");
        else
            std::filesystem::create_symlink("/dev/full", folder / "LIB.HTB");
        // F6 from the main loop; the program goes on to the next key (Esc, then "N").
        TestProgram t("{F6}LIB{Enter}{Esc}N{Enter}", folder.path());
        bool stillRunning = false;
        t.display.beforeEachKey = [&] {
            // F6, L, I, B and Enter are the five keys that the batch takes up.
            if (t.display.keysTyped() == 5) {  // the quit prompt after the batch
                stillRunning = true;
            }
        };
        EXPECT_THROW(mainLoop(t.program), ProgramEnd);  // only when the keys are used up
        EXPECT_TRUE(stillRunning) << c.setup;
        // Check the screen right after the batch in a program of its own.
        TestProgram u("LIB{Enter}", folder.path());
        onProgram::batchSolve(u.program);
        EXPECT_EQ(work(u, 10), c.message) << c.setup;
        EXPECT_EQ(work(u, 11), c.reason) << c.setup;
        // Failures are shown in colour 12, the end message of a good run in colour 10.
        EXPECT_EQ(u.colourAt(10, 1), 12);
        EXPECT_EQ(work(u, 12), "");  // no end message
        EXPECT_FALSE(u.console.files.isOpen(kReportFile));
    }
}

TEST(BatchSolve, ReadOnlyFolderIsReported) {
    ScratchFolder folder;
    folder.write("LIB.HTM", crlf(kLibrary));
    // The library must be in place before the folder is locked. An empty reason means that the
    // lock has no effect on this user, and then there is nothing to test.
    const test::ReadOnlyFolder readOnly(folder.path());
    if (readOnly.reason().empty()) GTEST_SKIP() << "nothing here stops writing into a read-only folder";
    TestProgram t("LIB{Enter}", folder.path());
    onProgram::batchSolve(t.program);
    EXPECT_EQ(work(t, 10), "Cannot create the report LIB.HTB:");
    EXPECT_EQ(work(t, 11), readOnly.reason() + ".");
}

}  // namespace
}  // namespace kaldo

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "library/FigureSave.h"
#include "library/FigureSelection.h"
#include "library/LibraryEnd.h"
#include "library/LibraryFormat.h"
#include "library/LibraryName.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

const std::string kLibrary = "head\r\n/SOMA1 cube\r\n/11/11\r\n/11/11\r\n---\r\n/SOMAEND\r\n";
const std::string kHeadOfLib =
    "Solutions to SOMA figures from LIB.HTM\r\n"
    "Saved by KALDO, the SOMA cube solver.\r\n"
    "\r\n";

// A program whose open library is LIB.HTM in a scratch folder, holding a small figure.
struct SaveRun {
    explicit SaveRun(const std::string& keys, const std::string& library = kLibrary) : t(keys, dir.path()) {
        dir.write("LIB.HTM", library);
        EXPECT_TRUE(t.program.library.open("LIB"));
        t.program.figure.figureNumber = "7";
        // Level 1: ## / #. ; level 2: #. / ..
        test::setFigure(t.program.figure, {{"##", "#."}, {"#.", ".."}});
        t.display.beforeEachKey = [this] {
            auto it = checks.find(t.display.keysTyped());
            if (it != checks.end()) it->second();
        };
    }
    // Runs the save; true when it returned by itself.
    bool run() {
        try {
            saveFigure(t.program.text, t.program.keys, t.program.files, t.program.library, t.program.figure);
        } catch (const ProgramEnd&) {
            return false;
        }
        return true;
    }
    void at(std::size_t typed, std::function<void()> check) { checks[typed] = std::move(check); }
    bool anyFileOpen() {
        for (const FileHandle n : {FileHandle::Library, FileHandle::Save, FileHandle::Report})
            if (t.console.files.isOpen(n)) return true;
        return false;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    ScratchFolder dir;
    TestProgram t;
    std::map<std::size_t, std::function<void()>> checks;
};

const std::string kBlock7 = "/SOMA7\r\n/1./11\r\n/../1.\r\n---\r\n";

TEST(FigureSave, DialogTextsRowsAndColours) {
    SaveRun s("{Enter}{Enter}");
    s.at(0, [&] {
        const char* warning[] = {"When appending to an existing file, the", "appended data will end at the bottom.",
                                 "This means that if you append to a figure", "file, YOU must manually edit the file, to",
                                 "move the figures to the right position.", "",
                                 "I suggest you save new figures in a new file."};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(s.t.trimmedRow(14 + i), warning[i]);
            if (i != 5) {
                EXPECT_EQ(s.t.colourAt(14 + i, 1), 12);
            }
        }
        EXPECT_EQ(s.t.trimmedRow(5), "Type [Q][Enter] to Exit.");
        EXPECT_EQ(s.t.trimmedRow(6), "Saving to an existing file will append the data");
        EXPECT_EQ(s.t.trimmedRow(7), "Type [Enter] to use LIB.HTM");
        for (int row = 5; row <= 7; ++row) EXPECT_EQ(s.t.colourAt(row, 1), 3);
        EXPECT_EQ(s.t.colourAt(7, 21), 11);
        EXPECT_EQ(s.t.row(8).substr(0, 38), "Enter Filename to use (No extension): ");
        EXPECT_EQ(s.t.colourAt(8, 1), 11);
        EXPECT_EQ(s.t.row(1).substr(52, 11), "KALDO V1.00");  // the frame came first
    });
    s.at(1, [&] {
        EXPECT_EQ(s.t.trimmedRow(9), "");
        EXPECT_EQ(s.t.trimmedRow(10), "Type [Q][Enter] to Exit.");
        EXPECT_EQ(s.t.trimmedRow(11), "Type [Enter] to use the name 7");
        EXPECT_EQ(s.t.colourAt(10, 1), 3);
        EXPECT_EQ(s.t.colourAt(11, 1), 3);
        EXPECT_EQ(s.t.colourAt(11, 30), 11);
        EXPECT_EQ(s.t.row(12).substr(0, 19), "Enter Figure name: ");
        EXPECT_EQ(s.t.colourAt(12, 1), 11);
    });
    EXPECT_TRUE(s.run());
}

TEST(FigureSave, EnterAtBothPromptsAppendsToTheOpenLibraryAndClosesEveryFile) {
    SaveRun s("{Enter}{Enter}");
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary + kBlock7);
    EXPECT_FALSE(s.anyFileOpen());
    EXPECT_EQ(s.t.program.figure.figureNumber, "7");
}

TEST(FigureSave, QuitAtTheFirstPromptWritesNothing) {
    for (const char* keys : {"Q{Enter}", "q{Enter}"}) {
        SaveRun s(keys);
        EXPECT_TRUE(s.run());
        EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary);
        EXPECT_EQ(s.names(), std::vector<std::string>{"LIB.HTM"});
        EXPECT_TRUE(s.t.console.files.isOpen(FileHandle::Library));  // the library stays open
    }
}

TEST(FigureSave, NameWithDotIsAskedAgainBelow) {
    SaveRun s("new.htm{Enter}NEW{Enter}{Enter}");
    s.at(8, [&] {
        EXPECT_EQ(s.t.trimmedRow(9), "Type [Q][Enter] to Exit.");
        EXPECT_EQ(s.t.trimmedRow(11), "Type [Enter] to use LIB.HTM");
        EXPECT_EQ(s.t.row(12).substr(0, 38), "Enter Filename to use (No extension): ");
    });
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.dir.read("NEW.HTM"), kHeadOfLib + kBlock7);
    EXPECT_FALSE(std::filesystem::exists(s.dir / "new.htm.HTM"));
}

TEST(FigureSave, NewFileGetsTheHeadOnceThenOnlyBlocks) {
    SaveRun s("OUT{Enter}{Enter}");
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.dir.read("OUT.HTM"), kHeadOfLib + kBlock7);
    EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary);

    TestProgram again("out{Enter}second{Enter}", s.dir.path());  // the existing name, typed in lower case
    again.program.figure = s.t.program.figure;
    saveFigure(again.program.text, again.program.keys, again.program.files, again.program.library, again.program.figure);
    EXPECT_EQ(again.program.figure.figureNumber, "SECOND");
    EXPECT_EQ(s.dir.read("OUT.HTM"), kHeadOfLib + kBlock7 + "/SOMASECOND\r\n/1./11\r\n/../1.\r\n---\r\n");
    EXPECT_FALSE(std::filesystem::exists(s.dir / "out.HTM"));
}

// A save given up at the figure name makes nothing and leaves an existing target as it was.
TEST(FigureSave, QuitAtTheFigureNamePromptWritesNothing) {
    {
        SaveRun s("FRESH{Enter}q{Enter}");
        EXPECT_TRUE(s.run());
        EXPECT_EQ(s.names(), std::vector<std::string>{"LIB.HTM"});
        EXPECT_FALSE(s.t.console.files.isOpen(FileHandle::Save));
        EXPECT_EQ(s.t.program.figure.figureNumber, "7");
    }
    {
        SaveRun s("{Enter}q{Enter}");
        EXPECT_TRUE(s.run());
        EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary);
        EXPECT_EQ(s.names(), std::vector<std::string>{"LIB.HTM"});
    }
}

// The head of a new file names the library it was saved from; a name that holds the tag text
// must not read as a tag there, or the new library would start with a bogus figure (or end at once).
TEST(FigureSave, TheNewHeadNeverReadsAsATag) {
    const struct {
        const char* library;
        const char* head;
    } cases[] = {
        {"figs/SOMALIB", "Solutions to SOMA figures from figs_SOMALIB.HTM\r\n"},
        {"a/SOMAEND", "Solutions to SOMA figures from a_SOMAEND.HTM\r\n"},
        {"x/SOMA/SOMA1", "Solutions to SOMA figures from x_SOMA_SOMA1.HTM\r\n"},
        {"sub/soma", "Solutions to SOMA figures from sub/soma.HTM\r\n"},  // the tag is upper case
    };
    for (const auto& c : cases) {
        SaveRun s("OUT{Enter}{Enter}");
        s.t.program.library.open(c.library);
        EXPECT_TRUE(s.run());
        const std::string written = s.dir.read("OUT.HTM");
        EXPECT_EQ(written.substr(0, written.find('\n') + 1), c.head);
        EXPECT_EQ(countLibraryFigures(s.dir / "OUT.HTM"), 1) << c.library;
    }
}

TEST(FigureSave, EmptyFigureWritesTagAndEndLineOnly) {
    SaveRun s("{Enter}EMPTY{Enter}");
    s.t.program.figure.grid.clear();
    s.t.program.figure.levelCount = s.t.program.figure.rowCount = s.t.program.figure.columnCount = 0;
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary + "/SOMAEMPTY\r\n---\r\n");
}

TEST(FigureSave, PieceNumbersAreWrittenAsTheyStand) {
    SaveRun s("{Enter}{Enter}");
    test::setFigure(s.t.program.figure, {{"1234", "5677"}});
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary + "/SOMA7\r\n/1234\r\n/5677\r\n---\r\n");
}

TEST(FigureSave, SavedBlockReadsBackToTheSameFigure) {
    SaveRun s("BACK{Enter}ab12{Enter}");
    LoadedFigure& state = s.t.program.figure;
    test::setFigure(state, {{"###", "#.#", "..."}, {"9..", "...", "..3"}, {"...", ".5.", "..."}});
    const LoadedFigure saved = state;
    EXPECT_TRUE(s.run());

    TestProgram reader("", s.dir.path());
    ASSERT_TRUE(reader.console.files.openForReading(FileHandle::Library, "BACK.HTM"));
    std::string line;
    while (reader.console.files.readLine(FileHandle::Library, line) && line.find("/SOMA") == std::string::npos) {
    }
    ASSERT_EQ(line, "/SOMAAB12");
    loadFigureBlock(reader.program.text, reader.program.keys, reader.program.files.lines(kLibraryFile), reader.program.figure, line);
    const LoadedFigure& back = reader.program.figure;
    EXPECT_EQ(back.figureNumber, "AB12");
    EXPECT_EQ(back.levelCount, 3);
    EXPECT_EQ(back.rowCount, 3);
    EXPECT_EQ(back.columnCount, 3);
    EXPECT_EQ(0, std::memcmp(&back.grid, &saved.grid, sizeof saved.grid));
}

// A library that ends inside a figure (a file cut in its rows or descriptions) gets that
// figure's end line first, so the saved block is a figure of its own; the figure that was cut
// reads as before. A library that ends cleanly only gets the block.
TEST(FigureSave, AnOpenLastFigureIsEndedBeforeTheBlock) {
    struct Case {
        const char* what;
        std::string library;
        std::string mend;
    };
    const Case cases[] = {
        {"closed", "head\r\n/SOMA1\r\n/11/11\r\n---\r\n", ""},
        {"closed, no last line end", "head\r\n/SOMA1\r\n/11/11\r\n---", "\r\n"},
        {"cut in its rows", "head\r\n/SOMA1\r\n/11/11\r\n/11/11\r\n", "---\r\n"},
        {"cut in a row line", "head\r\n/SOMA1\r\n/11/11\r\n/11/1", "\r\n---\r\n"},
        {"cut in its descriptions", "head\r\n/SOMA1\r\n; a description\r\n", "---\r\n"},
        {"cut after its tag, lone CR", "head\r/SOMA1\r", "---\r\n"},
        {"empty figure ended by an empty line", "head\r\n/SOMA1\r\n\r\n", ""},
        {"tag-like text in a closed figure's rows", "/SOMA1\r\n/11/SOMA2\r\nend\r\n", ""},
        {"behind the end marker", "/SOMA1\r\n/11/11\r\n---\r\n/SOMAEND\r\n/SOMA2\r\n/11", "\r\n"},
        {"no figure", "just a head", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveRun s("{Enter}{Enter}", c.library);
        const LoadedFigure saved = s.t.program.figure;
        EXPECT_TRUE(s.run());
        EXPECT_EQ(s.dir.read("LIB.HTM"), c.library + c.mend + kBlock7);
        EXPECT_EQ(beforeAppending(s.dir / "LIB.HTM"), "");
        if (c.library.find("/SOMAEND") != std::string::npos) continue;  // never found by number there
        // The saved figure is found by its number and reads back as it was saved.
        TestProgram reader("", s.dir.path());
        ASSERT_TRUE(reader.program.library.open("LIB"));
        onProgram::findFigure(reader.program, "7");
        EXPECT_EQ(reader.program.library.lastSearch(), LibraryStanding::Found);
        EXPECT_EQ(reader.program.figure.rowCount, saved.rowCount);
        EXPECT_EQ(0, std::memcmp(&reader.program.figure.grid, &saved.grid, sizeof saved.grid));
    }
    // The figure that was cut keeps its rows.
    SaveRun s("{Enter}{Enter}", "head\r\n/SOMA1\r\n/11/11\r\n/11/11");
    EXPECT_TRUE(s.run());
    TestProgram reader("", s.dir.path());
    ASSERT_TRUE(reader.program.library.open("LIB"));
    onProgram::findFigure(reader.program, "1");
    EXPECT_EQ(reader.program.figure.rowCount, 2);
    EXPECT_EQ(reader.program.figure.levelCount, 2);
    EXPECT_EQ(reader.program.figure.columnCount, 2);
}

TEST(FigureSave, F9FromTheMenuSavesClosesTheLibraryAndDrawsTheFrame) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    // Choose the library, load figure 1, save it to a new file; then next figure finds the library
    // closed (as at its end) and the one after loads the first figure again.
    TestProgram t("{Enter}{F1}1{Enter}{F9}KEEP{Enter}{Enter}{Shot saved}{F7}{Shot next}{F7}", dir.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(dir.read("KEEP.HTM"),
              "Solutions to SOMA figures from SFIGBASE.HTM\r\n"
              "Saved by KALDO, the SOMA cube solver.\r\n\r\n"
              "/SOMA1\r\n/11/11\r\n/11/11\r\n---\r\n");
    EXPECT_EQ(dir.read("SFIGBASE.HTM"), kLibrary);
    const std::string saved = test::trimmedLines(dir.read("saved.txt"));
    EXPECT_EQ(saved.find("When appending"), std::string::npos) << saved;  // the frame is back
    EXPECT_NE(saved.find("KALDO V1.00"), std::string::npos);
    const std::string next = test::trimmedLines(dir.read("next.txt"));
    EXPECT_NE(next.find("End Of File.\nNO Next figure is found."), std::string::npos) << next;
    EXPECT_EQ(t.program.figure.figureNumber, "1");
    EXPECT_EQ(t.program.figure.levelCount, 2);
}

// From the menu, a save that went well says so in one line on the empty work area (row 10, in
// the colour of the dialogs' notes); one given up or refused says nothing there.
TEST(FigureSave, F9AndF8FromTheMenuConfirmWhatTheyWrote) {
    const struct {
        const char* keys;
        const char* note;
    } cases[] = {
        {"{F9}KEEP{Enter}{Enter}", "Figure 1 saved to KEEP.HTM."},
        {"{F9}{Enter}NEWNAME{Enter}", "Figure NEWNAME saved to SFIGBASE.HTM."},
        {"{F8}{Enter}", "Image saved to 1.BMP."},
        {"{F8}PIC{Enter}", "Image saved to PIC.BMP."},
        {"{F9}q{Enter}", ""},
        {"{F9}KEEP{Enter}q{Enter}", ""},
        {"{F8}q{Enter}", ""},
        {"{F9}ADIR{Enter}{Enter}{Enter}", ""},  // refused: a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", kLibrary);
        std::filesystem::create_directory(dir / "ADIR.HTM");
        const std::string keys = std::string("{Enter}{F1}1{Enter}") + c.keys + "{Home}";
        TestProgram t(keys, dir.path());
        const std::size_t beforeTheLast = test::script(keys).items.size() - 1;  // every item a key
        bool checked = false;
        t.display.beforeEachKey = [&] {
            if (t.display.keysTyped() != beforeTheLast) return;
            checked = true;
            for (int row = 1; row <= 26; ++row) {
                std::string text = t.row(row).substr(0, 50);
                while (!text.empty() && text.back() == ' ') text.pop_back();
                // A save behind the library's end line says so below (kLibrary ends so).
                const bool behind = std::string(c.note).find("SFIGBASE") != std::string::npos;
                EXPECT_EQ(text, row == 10 ? c.note
                                          : (row == 11 && behind ? "Saved behind the end line: Shift+F1 lists it." : ""))
                    << row;
            }
            if (*c.note) {
                EXPECT_EQ(t.colourAt(10, 1), 3);
            }
        };
        try {
            runProgram(t.program);
        } catch (const ProgramEnd&) {
        }
        EXPECT_TRUE(checked);
    }
}

TEST(FigureSave, SavingAfterASolveWritesThePieceNumbers) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", "head\r\n/SOMA1 cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n");
    TestProgram t("{Enter}{F1}1{Enter}{F2}{F9}SOLVED{Enter}{Enter}", dir.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    ASSERT_EQ(t.program.figure.solved, 1);
    const std::string text = dir.read("SOLVED.HTM");
    const std::size_t start = text.find("\r\n\r\n/SOMA1\r\n");  // behind the head's empty line
    ASSERT_NE(start, std::string::npos) << text;
    const std::string block = text.substr(start + 4);
    // Three row lines of three levels; every cell a piece number, piece 1 three times, the others four.
    int perPiece[10] = {};
    std::istringstream lines(block.substr(8));
    std::string line;
    int rows = 0;
    while (std::getline(lines, line) && line != "---\r") {
        ++rows;
        ASSERT_EQ(line.size(), 13u) << line;
        for (std::size_t i = 0; i < 12; ++i) {
            if (i % 4 == 0) {
                EXPECT_EQ(line[i], '/');
            } else {
                ASSERT_TRUE(line[i] >= '1' && line[i] <= '7') << line;
                ++perPiece[line[i] - '0'];
            }
        }
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(perPiece[1], 3);
    for (int p = 2; p <= 7; ++p) EXPECT_EQ(perPiece[p], 4) << p;
}

// ---- Targets that cannot take the block ------------------------------------------------------

// Runs a save to `name` that must fail: checks the message, that the program goes on, that no
// file is left open, and that the folder holds the same files with the same bytes as before.
void expectRefused(SaveRun& s, const std::string& fragment) {
    std::map<std::string, std::string> before;
    for (const std::string& n : s.names())
        if (std::filesystem::is_regular_file(s.dir / n)) before[n] = s.dir.read(n);
    bool shown = false;
    s.t.display.beforeEachKey = [&] {
        // The message waits for a key: check it while it is on the screen.
        for (int row = 22; row <= 26; ++row) {
            const std::string text = s.t.trimmedRow(row);
            if (text.find("Cannot save to ") == 0 && s.t.colourAt(row, 1) == 12) {
                std::string all;
                for (int r = row; r <= 26; ++r) all += s.t.trimmedRow(r) + "\n";
                EXPECT_NE(all.find(fragment), std::string::npos) << all;
                shown = true;
            }
        }
    };
    EXPECT_TRUE(s.run());
    EXPECT_TRUE(shown) << "no failure message";
    EXPECT_FALSE(s.anyFileOpen());
    for (const auto& [n, bytes] : before) EXPECT_EQ(s.dir.read(n), bytes) << n;
    std::vector<std::string> after;
    for (const std::string& n : s.names())
        if (std::filesystem::is_regular_file(s.dir / n)) after.push_back(n);
    std::vector<std::string> expected;
    for (const auto& [n, bytes] : before) expected.push_back(n);
    EXPECT_EQ(after, expected);
}

TEST(FigureSave, TargetThatIsADirectoryIsRefusedWithAMessage) {
    SaveRun s("ADIR{Enter}{Enter}");
    std::filesystem::create_directory(s.dir / "ADIR.HTM");
    expectRefused(s, "ADIR.HTM:\nIs a directory");
}

TEST(FigureSave, NameTooLongForTheFileSystemIsRefused) {
    const std::string name(300, 'N');
    SaveRun s(name + "{Enter}{Enter}");
    expectRefused(s, "name too long");
}

// A typed name may lead into another folder, as at every prompt; a folder that is not there is
// reported.
TEST(FigureSave, TypedNameMayLeadIntoAnotherFolder) {
    {
        SaveRun s("sub/X{Enter}{Enter}");
        std::filesystem::create_directory(s.dir / "sub");
        EXPECT_TRUE(s.run());
        EXPECT_EQ(s.dir.read("sub/X.HTM"), kHeadOfLib + kBlock7);
    }
    {
        SaveRun s("nosuch/X{Enter}{Enter}");
        expectRefused(s, "nosuch/X.HTM:\nNo such file or directory");
        EXPECT_FALSE(std::filesystem::exists(s.dir / "nosuch"));
    }
}

TEST(FigureSave, FullDiskLeavesNothingBehind) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    SaveRun s("FULL{Enter}{Enter}{Enter}");
    std::filesystem::create_symlink("/dev/full", s.dir / "FULL.HTM");
    expectRefused(s, "No space left on device");
    EXPECT_TRUE(std::filesystem::is_symlink(s.dir / "FULL.HTM"));
}

TEST(FigureSave, ReadOnlyFolderIsRefused) {
    SaveRun s("NEWONE{Enter}{Enter}");
    const test::ReadOnlyFolder readOnly(s.dir.path());
    if (readOnly.reason().empty()) GTEST_SKIP() << "nothing here stops writing into a read-only folder";
    expectRefused(s, readOnly.reason());
}

using test::FileSizeLimit;

TEST(FigureSave, AppendFailingMidwayPutsTheLibraryBack) {
    SaveRun s("{Enter}{Enter}{Enter}");
    test::setBox(s.t.program.figure, 16, 16, 16);  // a block far larger than the room left
    {
        FileSizeLimit limit(kLibrary.size() + 40);
        expectRefused(s, "File too large");
    }
    EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary);
}

TEST(FigureSave, NewFileFailingMidwayIsRemoved) {
    SaveRun s("BIG{Enter}{Enter}{Enter}");
    test::setBox(s.t.program.figure, 16, 16, 16);
    {
        FileSizeLimit limit(kHeadOfLib.size() + 40);  // the head fits, the block does not
        expectRefused(s, "File too large");
    }
    EXPECT_FALSE(std::filesystem::exists(s.dir / "BIG.HTM"));
}

TEST(FigureSave, NewFileWhoseHeadCannotBeWrittenIsRemovedAtOnce) {
    SaveRun s("TINY{Enter}{Enter}{Enter}");  // the file is made once the figure is named
    {
        FileSizeLimit limit(10);
        expectRefused(s, "File too large");
    }
    EXPECT_FALSE(std::filesystem::exists(s.dir / "TINY.HTM"));
}

// The target may change while the figure name is asked (an editor saving by rename, a sync tool,
// mv). The block goes only into the file checked at the first prompt, still under its name, or a
// new file made only when nothing has taken the name meanwhile; otherwise nothing is saved and
// whatever now stands under either name stays as it is.
TEST(FigureSave, ATargetChangedAtTheFigureNamePromptGetsNothing) {
    struct Case {
        const char* change;
        const char* typed;   // the target typed at the first prompt ("" the open library)
        const char* reason;  // on the screen; "" when the block is saved
    };
    const Case cases[] = {
        {"unchanged", "", ""},
        {"replaced by rename", "", "the file was moved or replaced"},
        {"moved", "", "the file was moved or replaced"},
        {"removed", "", "the file was moved or replaced"},
        {"became a pipe", "", "the file was moved or replaced"},
        {"became a folder", "", "the file was moved or replaced"},
        {"made by another program", "NEWLIB", "File exists"},
    };
    const std::string other = "head\r\n/SOMA9 another program's\r\n/1\r\n---\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string change = c.change, typed = c.typed;
        SaveRun s(typed + "{Enter}{Enter}{Enter}");
        const std::filesystem::path target = s.dir / (typed.empty() ? "LIB.HTM" : typed + ".HTM");
        bool shown = false;
        s.t.display.beforeEachKey = [&] {
            if (s.t.display.keysTyped() == typed.size() + 1) {  // at the figure name
                if (change == "replaced by rename") {
                    s.dir.write("LIB.HTM.new", other);
                    std::filesystem::rename(s.dir / "LIB.HTM.new", target);
                } else if (change == "moved") {
                    std::filesystem::rename(target, s.dir / "MOVED.HTM");
                } else if (change == "removed") {
                    std::filesystem::remove(target);
                } else if (change == "became a pipe") {
                    std::filesystem::remove(target);
                    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
                } else if (change == "became a folder") {
                    std::filesystem::remove(target);
                    std::filesystem::create_directory(target);
                } else if (change == "made by another program") {
                    s.dir.write(typed + ".HTM", other);
                }
            }
            for (int row = 22; row <= 26; ++row)
                if (s.t.trimmedRow(row).rfind("Cannot save to ", 0) == 0) {
                    EXPECT_EQ(s.t.trimmedRow(row + 1), c.reason);
                    EXPECT_EQ(s.t.trimmedRow(row + 2), "Nothing was saved.");
                    shown = true;
                }
        };
        EXPECT_TRUE(s.run());
        EXPECT_EQ(shown, std::string(c.reason) != "");
        EXPECT_FALSE(s.anyFileOpen());
        if (change == "unchanged") {
            EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary + kBlock7);
        }
        if (change == "replaced by rename" || change == "made by another program") {
            EXPECT_EQ(test::readFile(target), other);
        }
        if (change == "moved") {
            EXPECT_EQ(s.dir.read("MOVED.HTM"), kLibrary);
        }
        if (change == "moved" || change == "removed") {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        if (change == "became a pipe") {
            EXPECT_TRUE(std::filesystem::is_fifo(target));
        }
        if (change == "became a folder") {
            EXPECT_TRUE(std::filesystem::is_empty(target));
        }
    }
}

// Two programs saving large figures (a block of several kilobytes) into one library at once:
// every block arrives whole, none is lost, and no line of one runs into a line of the other.
TEST(FigureSave, TwoProgramsSavingLargeFiguresToOneLibraryNeverMixTheirBlocks) {
    ScratchFolder dir;
    dir.write("LIB.HTM", kLibrary);
    constexpr int kSaves = 40;
    std::string keys;
    for (int i = 0; i < kSaves; ++i) keys += "{Enter}{Enter}";
    // Both start saving when the pipe closes, so that their saves overlap.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    // Two figures of a full 16 x 16 x 16 box, one written with 1s and one with 2s.
    auto run = [&](int value) {
        const pid_t child = fork();
        if (child == 0) {
            ::close(start[1]);
            char none = 0;
            if (::read(start[0], &none, 1) != 0) _exit(1);
            TestProgram t(keys, dir.path());
            LoadedFigure& figure = t.program.figure;
            if (!t.program.library.open("LIB")) _exit(1);
            figure.figureNumber = "BIG" + std::to_string(value);
            test::setBox(figure, 16, 16, 16);
            for (auto& plane : figure.grid.cells)
                for (auto& row : plane)
                    for (auto& cell : row)
                        if (cell != 0) cell = static_cast<std::int16_t>(value);
            for (int i = 0; i < kSaves; ++i)
                saveFigure(t.program.text, t.program.keys, t.program.files, t.program.library, figure);
            _exit(0);
        }
        return child;
    };
    const pid_t first = run(1), second = run(2);
    ::close(start[0]);
    ::close(start[1]);
    int status = 0;
    waitpid(first, &status, 0);
    waitpid(second, &status, 0);
    const std::string library = dir.read("LIB.HTM");
    std::string row(16 * 17, '1');
    for (int l = 0; l < 16; ++l) row[static_cast<std::size_t>(l) * 17] = '/';
    std::string block1 = "/SOMABIG1\r\n", block2 = "/SOMABIG2\r\n";
    for (int r = 0; r < 16; ++r) {
        block1 += row + "\r\n";
        std::string twos = row;
        std::replace(twos.begin(), twos.end(), '1', '2');
        block2 += twos + "\r\n";
    }
    block1 += "---\r\n";
    block2 += "---\r\n";
    ASSERT_GT(block1.size(), 4096u);
    // The library as written is its start, then whole blocks, one program's or the other's.
    ASSERT_EQ(library.substr(0, kLibrary.size()), kLibrary);
    int ones = 0, twos = 0;
    std::size_t at = kLibrary.size();
    while (at < library.size()) {
        if (library.compare(at, block1.size(), block1) == 0) {
            ++ones;
            at += block1.size();
        } else if (library.compare(at, block2.size(), block2) == 0) {
            ++twos;
            at += block2.size();
        } else {
            ADD_FAILURE() << "a block is cut or mixed at byte " << at;
            break;
        }
    }
    EXPECT_EQ(ones, kSaves);
    EXPECT_EQ(twos, kSaves);
}

// A library that another program keeps locked for longer than a save takes gets nothing, and
// says why.
TEST(FigureSave, ALibraryLockedByAnotherProgramIsLeftAlone) {
    SaveRun s("{Enter}{Enter}{Enter}");
    const int other = ::open((s.dir / "LIB.HTM").c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    expectRefused(s, "the file is locked by another program\nNothing was saved.");
    ::close(other);
    EXPECT_EQ(s.dir.read("LIB.HTM"), kLibrary);
}

// (As root the file stays readable, and the test only shows that appending works.)
TEST(FigureSave, ExistingFileThatCannotBeReadIsNotEmptied) {
    SaveRun s("LOCKED{Enter}{Enter}");
    s.dir.write("LOCKED.HTM", kLibrary);
    std::filesystem::permissions(s.dir / "LOCKED.HTM", std::filesystem::perms::owner_write);
    EXPECT_TRUE(s.run());
    std::filesystem::permissions(s.dir / "LOCKED.HTM", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
    EXPECT_EQ(s.dir.read("LOCKED.HTM"), kLibrary + kBlock7);
}

}  // namespace
}  // namespace kaldo

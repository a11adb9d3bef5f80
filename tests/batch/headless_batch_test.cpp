/*
 * Checks the batch run without a screen, partly through the real program and partly by calling
 * runHeadlessBatch in this process. runBatch starts the binary in a scratch folder and hands back
 * its exit code and error text. The direct calls pass a string stream and mostly a terminal flag
 * too, so the progress bar can be examined without a terminal; they work in the current folder and
 * therefore need an InFolder guard around them. The report is then read from the folder, and one
 * test compares it with the report that the F6 key writes in a second folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "batch/HeadlessBatch.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::readFile;
using test::InFolder;

// Runs `kaldo --batch NAME` in the folder; returns the exit code, stderr in `err`.
int runBatch(const ScratchFolder& folder, const std::string& name, std::string& err) {
    // Library and report are named without a path, so the program has to run inside the folder. A
    // run that hangs is ended by timeout and shows up as exit code 124 instead of blocking the
    // tests.
    const std::string command = "cd '" + folder.path().string() + "' && timeout 60 '" KALDO_BINARY "' --batch '" + name +
                                "' >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    err = folder.read("stderr.txt");
    // No exit code is -1, so a shell ended by a signal can't match an expected value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three figures stand before "/SOMAEND", with 27, 13 and 6 + 2 = 8 cubes. One Soma piece has three
// cubes and the others have four, so different pieces together cover 4n or 4n + 3 cubes. 13 is
// neither and can't be solved, while 8 is two pieces of four. The tag behind "/SOMAEND" must not
// count.
const std::string kSmallLibrary =
    "head\r\n/SOMA1 Cube\r\n; The cube.\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n"
    "/SOMA2 Bad\r\n/111111./1111111\r\n---\r\n/SOMA3\r\n/111/111\r\n/1../1..\r\n---\r\n/SOMAEND\r\n/SOMA4\r\n";

// The headless batch writes the report F6 writes, byte for byte.
TEST(HeadlessBatch, WritesTheSameReportAsTheBatchKey) {
    struct Case {
        const char* name;
        std::string library;
    };
    const Case cases[] = {
        {"SFIGBASE", readFile(KALDO_SOURCE_DIR "/figures/SFIGBASE.HTM")},
        {"NOSOL", readFile(KALDO_SOURCE_DIR "/figures/NOSOL.HTM")},
        {"SMALL", kSmallLibrary},
    };
    for (const Case& c : cases) {
        // With an empty library the two reports could agree without showing anything.
        ASSERT_FALSE(c.library.empty());
        ScratchFolder headless, keyed;
        headless.write(std::string(c.name) + ".HTM", c.library);
        keyed.write(std::string(c.name) + ".HTM", c.library);
        std::string err;
        ASSERT_EQ(runBatch(headless, c.name, err), 0) << err;
        EXPECT_TRUE(std::regex_match(err, std::regex("kaldo: " + std::string(c.name) +
                                                     ".HTB is ready: [0-9]+ figures, [0-9]+ without solution, "
                                                     "[0-9]+\\.[0-9][0-9] s\n")))
            << err;
        ASSERT_EQ(test::runKaldo(keyed.path(), std::string(c.name) + "{Enter}{F6}" + c.name + "{Enter}"), 0);
        const std::string report = headless.read(std::string(c.name) + ".HTB");
        // Equality alone would also hold for two reports cut short in the same way, so a minimum
        // size is asked for as well.
        EXPECT_GT(report.size(), c.library.size() / 2) << c.name;
        EXPECT_EQ(report, keyed.read(std::string(c.name) + ".HTB")) << c.name;
    }
}

TEST(HeadlessBatch, SummaryCountsFiguresAndUnsolved) {
    ScratchFolder folder;
    folder.write("LIB.HTM", kSmallLibrary);
    std::string err;
    ASSERT_EQ(runBatch(folder, "LIB", err), 0);
    // The 56 characters end just behind "solution, "; the seconds that follow differ from run to
    // run.
    EXPECT_EQ(err.substr(0, 56), "kaldo: LIB.HTB is ready: 3 figures, 1 without solution, ");
}

TEST(HeadlessBatch, NameIsFoundRegardlessOfCaseAndMayCarryItsExtension) {
    ScratchFolder folder;
    folder.write("LIB.HTM", kSmallLibrary);
    std::string err;
    ASSERT_EQ(runBatch(folder, "lib.htm", err), 0) << err;
    // The report takes the library's own case, as --count and --solutions do.
    EXPECT_FALSE(std::filesystem::exists(folder / "lib.HTB"));
    const std::string report = folder.read("LIB.HTB");
    EXPECT_EQ(report.substr(0, 47), " | BATCH Solutions to SOMA figures from LIB.HTM");
}

TEST(HeadlessBatch, FailuresExitWithAMessage) {
    struct Case {
        const char* setup;
        const char* message;
    };
    const Case cases[] = {
        {"missing", "kaldo: cannot read the library LIB.HTM: No such file or directory\n"},
        {"library is a directory", "kaldo: LIB.HTM is not a regular file\n"},
        {"report is a directory", "kaldo: cannot write the report LIB.HTB: Is a directory\n"},
        {"full disk", "kaldo: cannot write the report LIB.HTB: No space left on device\n"},
        {"library is a device", "kaldo: LIB.HTM is not a regular file\n"},
        {"library is a pipe", "kaldo: LIB.HTM is not a regular file\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string setup = c.setup;
        if (setup == "library is a directory")
            std::filesystem::create_directory(folder / "LIB.HTM");
        else if (setup != "missing" && setup != "library is a device" && setup != "library is a pipe")
            folder.write("LIB.HTM", kSmallLibrary);
        if (setup == "report is a directory") std::filesystem::create_directory(folder / "LIB.HTB");
        if (setup == "full disk") std::filesystem::create_symlink("/dev/full", folder / "LIB.HTB");
        // /dev/zero has no end, and a pipe without a writer blocks whoever opens it for reading.
        // Both must be turned away by their file type before any reading, or timeout would end the
        // run with a code other than 1.
        if (setup == "library is a device") std::filesystem::create_symlink("/dev/zero", folder / "LIB.HTM");
        if (setup == "library is a pipe") {
            ASSERT_EQ(mkfifo((folder / "LIB.HTM").c_str(), 0600), 0);
        }
        std::string err;
        EXPECT_EQ(runBatch(folder, "LIB", err), 1) << setup;
        // The whole error text is compared, so neither a summary nor a piece of the progress bar
        // may come with the message.
        EXPECT_EQ(err, c.message) << setup;
        if (setup == "missing") {
            EXPECT_FALSE(std::filesystem::exists(folder / "LIB.HTB"));
        }
    }
}

// A report that cannot be written whole is refused before the batch runs, never written over
// in its place, where a run stopped midway would leave a cut report: one made read-only, and one
// in a folder where no temporary file can be made (the report itself could still be written).
TEST(HeadlessBatch, AReportThatCannotBeWrittenWholeIsRefusedAndKept) {
    for (const bool readOnlyFolder : {false, true}) {
        ScratchFolder folder;
        folder.write("LIB.HTM", kSmallLibrary);
        folder.write("LIB.HTB", "earlier report\r\n");
        std::string reason = "Permission denied";
        // Optional because only one of the two rounds locks the folder. Declared after the folder,
        // the lock is destroyed before it.
        std::optional<test::ReadOnlyFolder> locked;
        if (readOnlyFolder) {
            locked.emplace(folder.path());
            if (locked->reason().empty()) continue;  // nothing here stops writing into the folder
            reason = locked->reason();
        } else {
            // The folder stays writable in this round, so a new file could still be moved over the
            // report; the mode of the report itself has to stop the run.
            ASSERT_EQ(chmod((folder / "LIB.HTB").c_str(), 0444), 0);
        }
        std::ostringstream err;
        {
            const InFolder in(folder.path());
            EXPECT_EQ(runHeadlessBatch("LIB", err, false), 1) << readOnlyFolder;
        }
        EXPECT_EQ(err.str(), "kaldo: cannot write the report LIB.HTB: " + reason + "; the earlier LIB.HTB is unchanged\n")
            << readOnlyFolder;
        EXPECT_EQ(folder.read("LIB.HTB"), "earlier report\r\n") << readOnlyFolder;
    }
}

TEST(HeadlessBatch, ProgressBarOnlyOnATerminal) {
    ScratchFolder folder;
    folder.write("LIB.HTM", kSmallLibrary);
    const InFolder in(folder.path());

    std::ostringstream plain;
    ASSERT_EQ(runHeadlessBatch("LIB", plain, false), 0);
    const std::string summaryOnly = plain.str();
    EXPECT_EQ(summaryOnly.find('\r'), std::string::npos);
    // A single line end shows that the summary is all that was written.
    EXPECT_EQ(std::count(summaryOnly.begin(), summaryOnly.end(), '\n'), 1);

    std::ostringstream live;
    ASSERT_EQ(runHeadlessBatch("LIB", live, true), 0);
    // The figures before "/SOMAEND" are counted first; the bar is taken off before the summary.
    const std::string text = live.str();
    // The bar has 20 places and starts empty. The comparison stops at the tenths of a second,
    // since the digit behind them depends on the run.
    EXPECT_EQ(text.substr(0, 51), "\r0/3 [....................] 0 without solution, 0.0");
    // The carriage return goes back to the start of the line and the escape sequence erases it, so
    // no rest of the bar is left behind the summary.
    const std::string summary = "\r\x1b[Kkaldo: LIB.HTB is ready: 3 figures, 1 without solution, ";
    EXPECT_NE(text.find(summary), std::string::npos) << text;
    // A stream that is not the terminal's never gets the bar.
    // The total: lines with a tag before the "/SOMAEND" line, whatever their line ends.
    struct Count {
        std::string library;
        const char* start;
    };
    // The second library ends its lines with CR, LF or CRLF and its last line with nothing, and
    // still has 3 figures. In the third, "/SOMA2" shares a line with "/SOMAEND", and that line
    // ends the count, which leaves 1. Without a tag the total is 0, and the bar must cope with
    // that too.
    const Count counts[] = {
        {"no tag at all\r\n", "\r0/0 ["},
        {"/SOMA1\r/1/1\r---\r/SOMA2\n/1/1\n---\n/SOMA3\r\n/1/1", "\r0/3 ["},
        {"/SOMA1\r\n/1/1\r\n\r\nx /SOMA2 /SOMAEND\r\n/SOMA3\r\n", "\r0/1 ["},
    };
    for (const Count& c : counts) {
        folder.write("COUNT.HTM", c.library);
        std::ostringstream bar;
        ASSERT_EQ(runHeadlessBatch("COUNT", bar, true), 0);
        EXPECT_EQ(bar.str().substr(0, std::string(c.start).size()), c.start) << c.library;
    }
    std::ostringstream other;
    // Without the flag the function has to find out by itself that a string stream is not the
    // terminal.
    ASSERT_EQ(runHeadlessBatch("LIB", other), 0);
    EXPECT_EQ(other.str().find('\r'), std::string::npos);
}

}  // namespace
}  // namespace kaldo

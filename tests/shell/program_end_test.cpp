// Input ending anywhere (the key script used up, as when the window is closed) ends the program
// at once, wherever it waits: every prompt, the editor, the text view. The files written so far
// are closed and complete up to where they were; no other file is touched.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

const char* kLibrary =
    "head\r\n/SOMA1 cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n"
    "/SOMA2 tall\r\n/1/1/1/1/1/1/1/1\r\n/1/1/1/1/1/1/1/1\r\n/1/1/1/1/1/1/1/1\r\n/1/1/1/1/1/1/1/1\r\n---\r\n";

TEST(ProgramEnd, InputEndingAtAnyWaitEndsTheProgramCleanly) {
    struct Case {
        const char* where;
        const char* keys;
    };
    const Case cases[] = {
        {"library prompt", ""},
        {"library prompt after a failed open", "nosuch{Enter}"},
        {"menu", "{Enter}"},
        {"figure number prompt", "{Enter}{F1}"},
        {"text view page prompt", "{Enter}{F1}2{Enter}{F4}"},
        {"editor erase prompt", "{Enter}{F5}"},
        {"editor keys", "{Enter}{F5}n{Enter}{Ins}{Right}"},
        {"batch library prompt", "{Enter}{F6}"},
        {"batch quit prompt", "{Enter}{F6}{Enter}{Busy}x"},
        {"image name prompt", "{Enter}{F1}1{Enter}{F8}"},
        {"save file name prompt", "{Enter}{F1}1{Enter}{F9}"},
        {"save figure name prompt", "{Enter}{F1}1{Enter}{F9}NEW{Enter}"},
        {"quit prompt", "{Enter}{Esc}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", kLibrary);
        EXPECT_EQ(test::runKaldo(dir.path(), c.keys), 0);
        EXPECT_EQ(dir.read("SFIGBASE.HTM"), kLibrary);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"SFIGBASE.HTM", "keys.txt", "stderr.txt", "stdout.txt"};
        const std::string where = c.where;
        if (where == "batch quit prompt") expected.insert(expected.begin(), "SFIGBASE.HTB");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(dir.read("stderr.txt"), "");
    }
}

TEST(ProgramEnd, ABatchStoppedAtItsPromptLeavesAReadableReport) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    ASSERT_EQ(test::runKaldo(dir.path(), "{Enter}{F6}{Enter}{Busy}x"), 0);
    const std::string report = dir.read("SFIGBASE.HTB");
    // The key is seen at the first key test, before any figure: the report holds its head, whole.
    EXPECT_EQ(report.rfind(" | BATCH Solutions to SOMA figures from SFIGBASE.HTM\r\n | ", 0), 0u) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;
    EXPECT_EQ(report.substr(report.size() - 10), " +------\r\n");
}

// A new save target is made only when its block is written: nothing when the program ends at the
// figure name.
TEST(ProgramEnd, ANewSaveTargetStoppedAtTheNamePromptIsNotMade) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    ASSERT_EQ(test::runKaldo(dir.path(), "{Enter}{F1}1{Enter}{F9}NEW{Enter}"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.HTM"));
    ASSERT_EQ(test::runKaldo(dir.path(), "{Enter}{F1}1{Enter}{F9}NEW{Enter}{Enter}"), 0);
    EXPECT_EQ(dir.read("NEW.HTM").rfind("Solutions to SOMA figures from SFIGBASE.HTM\r\n", 0), 0u);
}

TEST(HeadlessMode, BadScriptsAndArgumentsAreReportedBeforeAnythingRuns) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    EXPECT_EQ(test::runKaldo(dir.path(), "{Enter}\n{F1}{Nope}", "--text end.txt"), 2);
    EXPECT_NE(dir.read("stderr.txt").find("keys.txt:2: unknown key {Nope}"), std::string::npos) << dir.read("stderr.txt");
    EXPECT_FALSE(std::filesystem::exists(dir / "end.txt"));
    EXPECT_EQ(test::runKaldo(dir.path(), "{Enter", ""), 2);
    EXPECT_NE(dir.read("stderr.txt").find("unclosed"), std::string::npos);
    const std::string binary = KALDO_BINARY;
    EXPECT_EQ(std::system((binary + " --version >/dev/null").c_str()), 0);
    EXPECT_EQ(std::system((binary + " --help >/dev/null").c_str()), 0);
    EXPECT_NE(std::system((binary + " --bogus 2>/dev/null").c_str()), 0);
}

// A {Shot} that cannot be written ends the run at once: one line, exit code 1, neither of its
// files left (a cut picture or an empty text would pass for a good one).
TEST(HeadlessMode, AShotThatCannotBeWrittenEndsTheRunWithOneLine) {
    const struct {
        const char* what;
        const char* shot;
        const char* message;
    } cases[] = {
        {"a folder that is not there", "nodir/x", "kaldo: cannot write nodir/x.png\n"},
        {"a full disk", "full", "kaldo: cannot write full.png\n"},
        {"a text that is a folder", "both", "kaldo: cannot write both.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", kLibrary);
        std::filesystem::create_symlink("/dev/full", dir / "full.png");
        std::filesystem::create_directory(dir / "both.txt");
        EXPECT_EQ(test::runKaldo(dir.path(), std::string("{Enter}{Shot ") + c.shot + "}{F1}1{Enter}{Shot after}"), 1);
        EXPECT_EQ(dir.read("stderr.txt"), c.message);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"SFIGBASE.HTM", "both.txt", "full.png", "keys.txt", "stderr.txt",
                                                   "stdout.txt"}));
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "full.png"));
    }
}

TEST(HeadlessMode, ScreenshotAndTextOfTheFinalScreen) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", kLibrary);
    ASSERT_EQ(test::runKaldo(dir.path(), "{Enter}{F1}1{Enter}", "--screenshot end.png --text end.txt"), 0);
    const std::string png = dir.read("end.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8));  // 640 x 480
    const std::string text = dir.read("end.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
    EXPECT_NE(text.find("SOMA1 in SFIGBASE.HTM"), std::string::npos);
    EXPECT_NE(text.find("┌──1───┐"), std::string::npos);
}

}  // namespace
}  // namespace kaldo

// The display hears of every file the program wrote, once it is closed and complete: the web page
// saves its folder then. Reading a library tells it nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "TestSupport.h"
#include "shell/MainLoop.h"
#include "screen/Frame.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

// A key-script display that notes, at each report of a written file, the size of every file.
class WatchingDisplay final : public Display {
public:
    WatchingDisplay(const std::string& keys, std::filesystem::path folder)
        : script_(test::script(keys), folder), folder_(std::move(folder)) {}
    Key waitKey(ScreenSource& screen) override { return script_.waitKey(screen); }
    Key pollKey(ScreenSource& screen) override { return script_.pollKey(screen); }
    void keepAlive(ScreenSource& screen) override { script_.keepAlive(screen); }
    void filesWritten() override {
        std::map<std::string, std::uintmax_t> sizes;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            sizes[entry.path().filename().string()] = entry.file_size();
        reports.push_back(sizes);
    }
    std::vector<std::map<std::string, std::uintmax_t>> reports;

private:
    ScriptDisplay script_;
    std::filesystem::path folder_;
};

struct Case {
    const char* what;
    const char* keys;
    std::size_t reports;   // times the display hears of a written file
    const char* written;   // the file complete at the last of them
};

TEST(FilesWritten, EachWrittenFileIsReportedOnceCompleteAndReadsAreNot) {
    const Case cases[] = {
        {"reading only", "{Enter}{F1}3{Enter}{F7}{F7}{F2}{F10}{Enter}{F7}", 0, nullptr},
        // A new library is made with its head and the block at once.
        {"figure save to a new library", "{Enter}{F7}{F2}{F9}MINE{Enter}{Enter}{F7}", 1, "MINE.HTM"},
        {"figure save to the open library", "{Enter}{F7}{F2}{F9}{Enter}{Enter}{F7}", 1, "SFIGBASE.HTM"},
        {"image", "{Enter}{F7}{F8}{Enter}{F7}", 1, "1.BMP"},
        {"batch report", "{Enter}{F6}NOSOL{Enter}{F7}", 1, "NOSOL.HTB"},
        {"two saves", "{Enter}{F7}{F9}MINE{Enter}{Enter}{F1}2{Enter}{F9}MINE{Enter}{Enter}", 2, "MINE.HTM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        for (const char* name : {"SFIGBASE.HTM", "NOSOL.HTM"})
            std::filesystem::copy_file(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / name, dir / name);
        WatchingDisplay display(c.keys, dir.path());
        {
            Console console(display, dir.path());
            Program program(console);
            setUpScreen(console.picture);
            try {
                runProgram(program);
            } catch (const ProgramEnd&) {
            }
            console.files.closeAll();
        }
        ASSERT_EQ(display.reports.size(), c.reports);
        if (c.written) {
            const auto& last = display.reports.back();
            ASSERT_TRUE(last.count(c.written));
            EXPECT_GT(last.at(c.written), 0u);
            EXPECT_EQ(last.at(c.written), std::filesystem::file_size(dir / c.written));
        }
    }
}

}  // namespace
}  // namespace kaldo

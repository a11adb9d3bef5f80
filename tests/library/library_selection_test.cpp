#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "library/LibrarySelection.h"
#include "library/OpenLibrary.h"
#include "platform/ScriptDisplay.h"

namespace kaldo {
namespace {

// The screen's rows, but the free bytes of the disk, which other programs change.
std::string screenText(const ScreenSource& screen) {
    std::string text;
    for (int r = 1; r <= 30; ++r) {
        const std::string row = toUtf8(screen.textLayer().rowText(r));
        text += (row.find("Bytes free") == std::string::npos ? row : "(free bytes)") + "\n";
    }
    return text;
}

// The key script's display, where a file arrives in the folder from outside the program (as the
// web page's upload puts one there) after `keysBefore` keys of the library prompt.
class ArrivingFileDisplay final : public Display {
public:
    ArrivingFileDisplay(const std::string& keys, const test::ScratchFolder& folder, int keysBefore)
        : script_(test::script(keys), folder.path()), folder_(folder), keysBefore_(keysBefore) {}

    Key waitKey(ScreenSource& screen) override { return script_.waitKey(screen); }
    Key waitKeyOrFolderChange(ScreenSource& screen) override {
        shown = screenText(screen);
        if (keysBefore_-- == 0) {
            folder_.write("ARRIVED.HTM", "a library from elsewhere\r\n");
            return Key::none();
        }
        return script_.waitKey(screen);
    }
    Key pollKey(ScreenSource& screen) override { return script_.pollKey(screen); }
    void keepAlive(ScreenSource&) override {}

    std::string shown;  // the screen as the last key of the prompt was waited for

private:
    ScriptDisplay script_;
    const test::ScratchFolder& folder_;
    int keysBefore_;
};

TEST(LibraryPrompt, ListsAFileThatArrivesWhileTheNameIsTypedAndKeepsWhatWasTyped) {
    // [keys typed before the file arrives, the keys, the library opened]
    const struct {
        int before;
        std::string keys;
        std::string opened;
    } table[] = {
        {0, "ARRIVED{Enter}", "ARRIVED"},
        {3, "ARRIVED{Enter}", "ARRIVED"},
        {4, "XY{Backspace}{Backspace}ARRIVED{Enter}", "ARRIVED"},
        {2, "N,{Enter}NOSOL{Enter}", "NOSOL"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.keys + " after " + std::to_string(c.before));
        test::ScratchFolder folder;
        folder.write("NOSOL.HTM", "no figures\r\n");
        ArrivingFileDisplay display(c.keys, folder, c.before);
        Console console(display, folder.path());
        OpenLibrary library(console.files);
        selectLibrary(console.text, console.keys, console.files, library);
        EXPECT_EQ(library.name(), c.opened);
        EXPECT_TRUE(console.files.isOpen(kLibraryFile));
        // Drawn again with the new file listed.
        EXPECT_NE(display.shown.find("ARRIVED.HTM"), std::string::npos) << display.shown;
    }
}

TEST(LibraryPrompt, RedrawnScreenIsTheFreshOnesWithTheTypedKeys) {
    // The list drawn again after the arrival is the one a fresh prompt draws, with the typed
    // "ARR" after the prompt: the screens are the same when the rest is typed.
    test::ScratchFolder arriving, fresh;
    for (const auto* f : {&arriving, &fresh}) f->write("NOSOL.HTM", "no figures\r\n");
    fresh.write("ARRIVED.HTM", "a library from elsewhere\r\n");
    ArrivingFileDisplay late("ARR", arriving, 3);
    ArrivingFileDisplay never("ARR", fresh, 99);
    Console lateConsole(late, arriving.path()), freshConsole(never, fresh.path());
    OpenLibrary lateLibrary(lateConsole.files), freshLibrary(freshConsole.files);
    EXPECT_THROW(selectLibrary(lateConsole.text, lateConsole.keys, lateConsole.files, lateLibrary), ProgramEnd);
    EXPECT_THROW(selectLibrary(freshConsole.text, freshConsole.keys, freshConsole.files, freshLibrary), ProgramEnd);
    const std::string shown = screenText(lateConsole);
    EXPECT_EQ(shown, screenText(freshConsole));
    EXPECT_NE(shown.find("Filename to use: SFIGBASE.HTM:  ARR"), std::string::npos) << shown;
}

// The key script's display as the web page's: the folder kept elsewhere, with `room` left there.
class KeptElsewhereDisplay final : public Display {
public:
    KeptElsewhereDisplay(const std::string& keys, std::optional<std::uintmax_t> room)
        : script_(test::script(keys)), room_(room) {}
    Key waitKey(ScreenSource& screen) override { return script_.waitKey(screen); }
    Key pollKey(ScreenSource& screen) override { return script_.pollKey(screen); }
    void keepAlive(ScreenSource&) override {}
    bool keepsFolderElsewhere() const override { return true; }
    std::optional<std::uintmax_t> roomElsewhere() override { return room_; }

private:
    ScriptDisplay script_;
    std::optional<std::uintmax_t> room_;
};

TEST(LibraryPrompt, FreeBytesAreTheRoomWhereTheFolderIsKeptOrLeftOutWhenUnknown) {
    // [the room, row 4 (after the one row of names), the prompt's row]
    const struct {
        std::optional<std::uintmax_t> room;
        std::string row4;
        int promptRow;
    } table[] = {
        {123456789012, " 123456789012 Bytes free", 8},
        {0, " 0 Bytes free", 8},
        {std::nullopt, "", 7},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.row4);
        test::ScratchFolder folder;
        folder.write("NOSOL.HTM", "no figures\r\n");
        KeptElsewhereDisplay display("", c.room);
        Console console(display, folder.path());
        OpenLibrary library(console.files);
        EXPECT_THROW(selectLibrary(console.text, console.keys, console.files, library), ProgramEnd);
        auto row = [&](int r) {
            std::string text = toUtf8(console.textLayer().rowText(r));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            return text;
        };
        EXPECT_EQ(row(3), "NOSOL.HTM");
        EXPECT_EQ(row(4), c.row4);
        EXPECT_EQ(row(c.promptRow).rfind("Filename to use: SFIGBASE.HTM:", 0), 0u) << row(c.promptRow);
    }
}

}  // namespace
}  // namespace kaldo

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "screen/Frame.h"
#include "screen/KeyHints.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

void run(TestProgram& t) {
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
}

// Columns 53 to 79 of `row`, without trailing blanks.
std::string rightOf(const TestProgram& t, int row) {
    std::string text = t.row(row).substr(52, 27);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void copyLibrary(const ScratchFolder& folder, const char* name) {
    std::filesystem::copy_file(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / name, folder / name);
}

const char* const kMainKeys[] = {"Shift+F1  figure index", "Shift+F2  all solutions", "Shift+F3  3D screen",
                                 "Shift+F4  one cube away", "Shift+F7  previous figure"};

// The main screen names the keys beyond the menu boxes under the status line, in every state the
// main loop waits in, and nowhere else: without them the screen is the old one.
TEST(KeyHints, TheMainScreenNamesTheNewKeysUnderTheStatusLineOnly) {
    for (const char* keys : {"{Enter}", "{Enter}{F1}1{Enter}", "{Enter}{F1}1{Enter}{F2}", "{Enter}{F1}1{Enter}{F4}",
                             "{Enter}{F1}1{Enter}{Home}{F3}", "{Enter}{F7}{F7}"}) {
        ScratchFolder folder;
        copyLibrary(folder, "SFIGBASE.HTM");
        TestProgram t(keys, folder.path());
        run(t);
        const TextLayer::Cells before = t.console.textLayer().cells();
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(rightOf(t, kMainKeysRow + k), kMainKeys[k]) << keys;
            EXPECT_EQ(t.colourAt(kMainKeysRow + k, kMainKeysColumn), 3) << keys;
        }
        // Taken away, nothing of them is left, and nothing else was touched.
        clearMainScreenKeys(t.console.text);
        const TextLayer::Cells& after = t.console.textLayer().cells();
        for (int row = 1; row <= kTextRows; ++row)
            for (int column = 1; column <= kTextColumns; ++column) {
                const TextLayer::Cell& was = before[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
                const TextLayer::Cell& is = after[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
                const bool hint = row >= kMainKeysRow && row < kMainKeysRow + 5 && column >= kMainKeysColumn &&
                                  column < kMainKeysColumn + 25;
                if (hint) EXPECT_EQ(is.ch, ' ') << keys << " row " << row << " column " << column;
                else EXPECT_EQ(is.ch, was.ch) << keys << " row " << row << " column " << column;
            }
    }
}

// The lines go only where the cells are blank (or hold them already), and leave the cursor and
// the colour where they were, a cursor behind column 80 included: what the screen writes next
// lands where it always did.
TEST(KeyHints, CoverNothingAndKeepTheCursorAndColour) {
    TestProgram t;
    drawFrame(t.console.text);
    t.console.text.locate(24, 60);
    t.console.text.print("kept");
    t.console.text.setColour(12);
    t.console.text.locate(8, 71);
    t.console.text.print("0123456789");  // the cursor is behind column 80
    writeMainScreenKeys(t.console.text);
    writeMainScreenKeys(t.console.text);  // again over itself
    EXPECT_EQ(rightOf(t, 22), kMainKeys[0]);
    EXPECT_EQ(rightOf(t, 23), kMainKeys[1]);
    EXPECT_EQ(rightOf(t, 24), "       kept");
    EXPECT_EQ(rightOf(t, 25), kMainKeys[3]);
    EXPECT_EQ(t.console.text.colour(), 12);
    EXPECT_EQ(t.console.text.cursorRow(), 8);
    t.console.text.print("X");
    EXPECT_EQ(t.row(9).substr(0, 1), "X");
    EXPECT_EQ(t.colourAt(9, 1), 12);
    // Cleared, the lines go; what stood there before them stays.
    clearMainScreenKeys(t.console.text);
    EXPECT_EQ(rightOf(t, 22), "");
    EXPECT_EQ(rightOf(t, 24), "       kept");
}

// A screen with keys of its own does not show the main screen's: the editor (its old screen as
// it was), the all-solutions screen (its own keys, the new ones among them).
TEST(KeyHints, ScreensWithKeysOfTheirOwnShowTheirs) {
    ScratchFolder folder;
    copyLibrary(folder, "SFIGBASE.HTM");
    {
        TestProgram t("{Enter}{F1}1{Enter}{F5}", folder.path());
        run(t);
        for (int row = kMainKeysRow; row < kMainKeysRow + 5; ++row) EXPECT_EQ(rightOf(t, row), "") << row;
    }
    {
        TestProgram t("{Enter}{F1}1{Enter}{Shift+F2}", folder.path());
        run(t);
        for (int row = kMainKeysRow; row < kMainKeysRow + 5; ++row) EXPECT_EQ(rightOf(t, row), "") << row;
        EXPECT_EQ(t.work(14), "[Shift+F3] 3D screen    [Shift+F4] one cube away");
        EXPECT_EQ(t.colourAt(14, 1), 3);
    }
    {
        // Back at the menu, the main screen's lines again.
        TestProgram t("{Enter}{F1}1{Enter}{Shift+F2}{Esc}", folder.path());
        run(t);
        EXPECT_EQ(rightOf(t, kMainKeysRow), kMainKeys[0]);
    }
}

// Under the reason why a figure has no solution: the keys that go on from there.
TEST(KeyHints, TheWhyNoneScreenNamesTheKeysThatGoOn) {
    ScratchFolder folder;
    copyLibrary(folder, "NOSOL.HTM");
    TestProgram t("NOSOL{Enter}{F1}1{Enter}{Shift+F2}", folder.path());
    run(t);
    int why = 0;
    for (int row = 1; row <= 26; ++row)
        if (t.work(row) == "Why none:") why = row;
    ASSERT_GT(why, 0);
    int shift4 = 0;
    for (int row = why; row <= 26; ++row)
        if (t.work(row) == "[Shift+F4] the figures one cube away") shift4 = row;
    ASSERT_GT(shift4, why + 1);
    EXPECT_EQ(t.work(shift4 - 1), "");  // a blank line after the reason
    EXPECT_EQ(t.work(shift4 + 1), "[Shift+F3] this figure on the 3D screen");
    EXPECT_EQ(t.colourAt(shift4, 1), 3);
}

// The keys a screen's lines name, one each, in the lines' own words.
TEST(KeyHints, KeyLinesNameEachOfTheirKeys) {
    struct Case {
        std::vector<std::string_view> lines;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{"[PgDn] next solution    [PgUp] previous"}, {"PgDn next solution", "PgUp previous"}},
        {{"[Home] [End] turn       [F4] digits"}, {"Home End turn", "F4 digits"}},
        {{"Shift+F1  figure index", "Shift+F7  previous figure"}, {"Shift+F1 figure index", "Shift+F7 previous figure"}},
        {{"[1]-[3] load as the figure   [Esc] back"}, {"1-3 load as the figure", "Esc back"}},
        {{"[Esc] back to the menu with this solution", "", "  "}, {"Esc back to the menu with this solution"}},
        {{"[Esc] back"}, {"Esc back"}},
    };
    for (const Case& c : cases) EXPECT_EQ(keyNamesOf(c.lines), c.named) << c.lines.front();
}

// The display hears which keys work on the screen shown, in the words of the screen's own lines:
// the web page's bar shows them. The main screen's, the all-solutions screen's, the why-none
// screen's (the menu's still working there), none for the editor, and the main screen's again
// after each.
TEST(KeyHints, TheDisplayHearsTheKeysOfTheScreenShown) {
    const std::vector<std::string> main{
        "F1 figure", "F2 solve", "F3 colour", "F4 text", "F5 editor", "F6 batch", "F7 next", "F8 image", "F9 save",
        "F10 library", "Home/End turn", "Esc quit", "Shift+F1 figure index", "Shift+F2 all solutions",
        "Shift+F3 3D screen", "Shift+F4 one cube away", "Shift+F7 previous figure"};
    const std::vector<std::string> all{
        "PgDn next solution", "PgUp previous", "Home End turn", "F4 digits", "F8 save the image",
        "F9 save the solution", "Esc back to the menu with this solution", "Shift+F3 3D screen",
        "Shift+F4 one cube away"};
    const std::vector<std::string> whyNone{
        "Shift+F4 the figures one cube away", "Shift+F3 this figure on the 3D screen", "Esc back to the menu",
        "F1 figure", "F2 solve", "F3 colour", "F4 text", "F5 editor", "F6 batch", "F7 next", "F8 image", "F9 save",
        "F10 library", "Home/End turn", "Shift+F1 figure index", "Shift+F2 all solutions", "Shift+F7 previous figure"};
    struct Case {
        const char* keys;
        const std::vector<std::string>& named;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"{Enter}", main},
        {"{Enter}{F1}1{Enter}{F2}", main},
        {"{Enter}{F1}1{Enter}{Shift+F2}", all},
        {"{Enter}{F1}1{Enter}{Shift+F2}{PgDn}", all},
        {"{Enter}{F1}1{Enter}{Shift+F2}{Esc}", main},
        {"NOSOL{Enter}{F1}1{Enter}{Shift+F2}", whyNone},
        {"NOSOL{Enter}{F1}1{Enter}{Shift+F2}x", whyNone},  // a key the screen ignores
        {"NOSOL{Enter}{F1}1{Enter}{Shift+F2}{Esc}", main},
        {"{Enter}{F1}1{Enter}{F5}", none},
        {"{Enter}{F1}1{Enter}{F5}N{Enter}{Esc}", main},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        copyLibrary(folder, "SFIGBASE.HTM");
        copyLibrary(folder, "NOSOL.HTM");
        TestProgram t(c.keys, folder.path());
        run(t);
        EXPECT_EQ(t.display.namedKeys(), c.named) << c.keys;
    }
}

}  // namespace
}  // namespace kaldo

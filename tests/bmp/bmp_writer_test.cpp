/*
 * Checks saved images down to single bytes, together with the dialog that asks for a name and the
 * batch that saves one figure after another. A typical test draws a figure, lets saveImage take
 * its keys from a script and reads the BMP file back; imageByte turns picture coordinates into
 * file offsets for that. Where the polls between rows matter, RowWatcher serves as the display: it
 * can press Esc at a chosen poll and keeps what row 15 showed. A complete file is 1078 bytes of
 * header and palette plus 258 rows of 228 bytes, the 59902 that recurs below.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/OpenLibrary.h"
#include "bmp/BmpWriter.h"
#include "library/FigureSelection.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

// The lowest byte comes first, so FE E9 00 00 gives 0xE9FE, or 59902. The cast to unsigned char
// has to come before the widening: a plain char may be negative from 128 up and would then fill
// the upper bits with ones.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned le16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// The byte of the pixel (x, y) in a saved image: rows bottom first, each behind a leading 255.
int imageByte(const std::string& file, int x, int y) {
    // With x from -105 to 120 and y from -120 to 137 there are 226 columns and 258 rows. The pixel
    // (-105, -120) lies at 1078 + 0 + 1 = 1079, the origin at 1078 + 120 * 228 + 1 + 105 = 28544.
    return static_cast<unsigned char>(file[kBmpHeaderSize + static_cast<std::size_t>(y + 120) * kBmpRowSize +
                                           1 + static_cast<std::size_t>(x + 105)]);
}

// The work area of a screen row (columns 1 to 50) without trailing blanks.
std::string work(const TestProgram& t, int row) {
    std::string s = t.row(row).substr(0, 50);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string headerOf(const std::string& file) { return file.substr(0, kBmpHeaderSize); }

std::vector<std::string> filesIn(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted before a test
    // compares them.
    std::sort(names.begin(), names.end());
    return names;
}

// A program with one figure drawn in the single colour, typing `keys` in `folder`.
struct Drawn {
    Drawn(const std::string& keys, const ScratchFolder& folder, const std::vector<std::vector<std::string>>& levels,
          const std::string& number = "1")
        : t(keys, folder.path()) {
        // The figure, its number and the colour mode have to be set before drawFigure, which
        // brings them into the picture that a later save copies.
        test::setFigure(t.program.figure, levels);
        t.program.figure.figureNumber = number;
        t.program.figure.singleColour = 1;
        onProgram::drawFigure(t.program);
    }
    TestProgram t;
};

TEST(BmpHeader, HoldsTheFileLayoutAndThePalette) {
    const auto& h = bmpHeader();
    const std::string b(h.begin(), h.end());
    EXPECT_EQ(b.substr(0, 2), "BM");
    // 59902 is the size of the whole file. The rows start at 1078, behind 14 + 40 bytes of headers
    // and 256 palette entries of 4 bytes each.
    EXPECT_EQ(le32(b, 2), 59902u);
    EXPECT_EQ(le32(b, 6), 0u);
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 226u);
    EXPECT_EQ(le32(b, 22), 258u);
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 8u);
    // Six fields that may all be zero: the first then means no compression, and a zero count of
    // used colours stands for the full 256.
    for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(le32(b, at), 0u) << "offset " << at;
    struct Entry {
        int index, blue, green, red;
    };
    const Entry entries[] = {{0, 0, 0, 0},       {1, 0, 0, 128},      {7, 192, 192, 192},  {8, 192, 220, 192},
                             {9, 240, 202, 166}, {10, 255, 251, 240}, {13, 0, 64, 64},     {20, 128, 64, 0},
                             {21, 0, 0, 0},      {130, 0, 0, 0},      {245, 0, 0, 0},      {246, 240, 251, 255},
                             {247, 164, 160, 160}, {249, 0, 0, 255},  {251, 0, 255, 255},  {255, 255, 255, 255}};
    for (const Entry& e : entries) {
        // An entry is stored as blue, green, red and a zero byte. Entry 255 begins at 54 + 1020 =
        // 1074 and so ends right where the rows start.
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(e.index);
        EXPECT_EQ(h[at], e.blue) << "entry " << e.index;
        EXPECT_EQ(h[at + 1], e.green) << "entry " << e.index;
        EXPECT_EQ(h[at + 2], e.red) << "entry " << e.index;
        EXPECT_EQ(h[at + 3], 0) << "entry " << e.index;
    }
}

TEST(BmpHeader, ScreenColoursMapToThePalette) {
    // Screen colours keep blue in bit 0 and red in bit 2, the palette the other way round, so
    // these two bits change places: 1 becomes 4, and 6 (110) becomes 3 (011). The bright colours
    // do the same counted from 248: 12 is 8 + 4, the 4 turns into 1, and the result is 249.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 248, 252, 250, 254, 249, 253, 251, 255};
    for (int n = 0; n < 16; ++n) EXPECT_EQ(paletteIndex(n), expected[n]) << "colour " << n;
}

TEST(BmpWriter, OneCubeFigureByteForByte) {
    ScratchFolder folder;
    Drawn d("pic{Enter}", folder, {{"#"}});
    onProgram::saveImage(d.t.program);
    const std::string file = folder.read("pic.BMP");
    ASSERT_EQ(file.size(), 59902u);
    EXPECT_EQ(headerOf(file), std::string(bmpHeader().begin(), bmpHeader().end()));
    std::set<int> indices;
    for (std::size_t row = 0; row < kBmpRows; ++row) {
        const std::size_t at = kBmpHeaderSize + row * kBmpRowSize;
        ASSERT_EQ(static_cast<unsigned char>(file[at]), 255) << "row " << row;
        ASSERT_EQ(static_cast<unsigned char>(file[at + kBmpRowSize - 1]), 255) << "row " << row;
        // The border bytes at both ends of a row are left out, so the set holds only colours of
        // the picture.
        for (std::size_t i = 1; i + 1 < kBmpRowSize; ++i) indices.insert(static_cast<unsigned char>(file[at + i]));
    }
    // Black outline, three face colours and white ground: a single cube may bring in nothing else.
    EXPECT_EQ(indices, (std::set<int>{0, 1, 249, 251, 255}));
    // The cube in cell (1, 1, 1) has its base point at the origin; the rows run bottom first.
    EXPECT_EQ(imageByte(file, -105, -120), 255);  // background
    EXPECT_EQ(imageByte(file, 120, 137), 255);    // the spare column and row
    EXPECT_EQ(imageByte(file, 7, 16), 0);         // the top corner, outline
    EXPECT_EQ(imageByte(file, 7, 12), 251);       // yellow top face
    EXPECT_EQ(imageByte(file, 3, 6), 249);        // light red left face
    EXPECT_EQ(imageByte(file, 11, 6), 1);         // red right face
    EXPECT_EQ(imageByte(file, 7, 0), 0);          // the bottom corner
    EXPECT_EQ(imageByte(file, 7, -1), 255);
    // The dialog ended with the frame: the work area is blank again.
    EXPECT_EQ(work(d.t, 15), "");
}

TEST(BmpWriter, TextOverTheViewIsSavedAsShown) {
    ScratchFolder folder;
    TestProgram t("pic{Enter}", folder.path());
    t.console.text.locate(10, 60);  // pixel columns 472-479, rows 144-159
    t.console.text.setColour(14);
    t.console.text.print("\xDB");   // a full block, not rendered yet
    // The save has to render the waiting text before it copies any pixels, or the block would be
    // missing from the file.
    onProgram::saveImage(t.program);
    const std::string file = folder.read("pic.BMP");
    ASSERT_EQ(file.size(), 59902u);
    EXPECT_EQ(imageByte(file, 472 - 519, 180 - 150), 251);
    EXPECT_EQ(imageByte(file, 471 - 519, 180 - 150), 0);
}

TEST(BmpWriter, HeaderIsTheSameForEveryFigure) {
    ScratchFolder folder;
    Drawn a("one{Enter}", folder, {{"#"}});
    onProgram::saveImage(a.t.program);
    Drawn b("two{Enter}", folder, {{"###", "###"}, {"#..", "#.."}});
    onProgram::saveImage(b.t.program);
    const std::string fa = folder.read("one.BMP"), fb = folder.read("two.BMP");
    ASSERT_EQ(fa.size(), 59902u);
    ASSERT_EQ(fb.size(), 59902u);
    EXPECT_EQ(headerOf(fa), headerOf(fb));
    EXPECT_NE(fa.substr(kBmpHeaderSize), fb.substr(kBmpHeaderSize));
}

TEST(BmpWriter, DialogLinesAndTheDefaultName) {
    ScratchFolder folder;
    Drawn d("{Enter}", folder, {{"#"}}, "42");
    // The dialog can only be looked at while it waits for a key, because the frame drawn at its
    // end wipes the lines.
    d.t.display.beforeEachKey = [&] {
        EXPECT_EQ(work(d.t, 1), "Type [Q][Enter] to Exit.");
        EXPECT_EQ(work(d.t, 2), "Type [A][Enter] to Batch save BMP.");
        EXPECT_EQ(work(d.t, 3), "Press [Esc] to Abort during SAVE.");
        EXPECT_EQ(work(d.t, 4), "But note that an aborted file will be incomplete.");
        EXPECT_EQ(work(d.t, 5), "We DON't check if the name is in use !");
        EXPECT_EQ(work(d.t, 6), "Type [Enter] to use 42.BMP");
        EXPECT_EQ(d.t.colourAt(6, 1), 3);
        // "Type [Enter] to use " takes 20 columns, so the file name begins at column 21, in a
        // colour of its own.
        EXPECT_EQ(d.t.colourAt(6, 21), 11);
        EXPECT_EQ(work(d.t, 7), "Enter Filename to use (No extension):");
        EXPECT_EQ(d.t.colourAt(7, 1), 11);
    };
    onProgram::saveImage(d.t.program);
    EXPECT_EQ(folder.read("42.BMP").size(), 59902u);
}

TEST(BmpWriter, NameWithADotIsAskedForAgain) {
    ScratchFolder folder;
    Drawn d("pic.bmp{Enter}pic{Enter}", folder, {{"#"}});
    int asked = 0;
    d.t.display.beforeEachKey = [&] {
        // The prompt takes 37 columns and a blank, so at column 39 nothing has been typed yet and
        // a prompt is counted only once.
        if (d.t.console.text.cursorColumn() == 39) ++asked;  // right behind the prompt
    };
    onProgram::saveImage(d.t.program);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"pic.BMP"}));
    EXPECT_EQ(folder.read("pic.BMP").size(), 59902u);
}

TEST(BmpWriter, InstructionsAreWrittenAgainBelowARefusedName) {
    ScratchFolder folder;
    Drawn d("x.y{Enter}q{Enter}", folder, {{"#"}});
    bool checked = false;
    d.t.display.beforeEachKey = [&] {
        // One round of the dialog takes seven rows with the prompt on the last, so the first fills
        // rows 1 to 7 and the second rows 8 to 14.
        if (d.t.console.text.cursorRow() == 14 && d.t.console.text.cursorColumn() == 39) {  // the second prompt
            EXPECT_EQ(work(d.t, 8), "Type [Q][Enter] to Exit.");
            EXPECT_EQ(work(d.t, 13), "Type [Enter] to use 1.BMP");
            EXPECT_EQ(work(d.t, 7), "Enter Filename to use (No extension): x.y");
            checked = true;
        }
    };
    onProgram::saveImage(d.t.program);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(filesIn(folder).empty());
    EXPECT_EQ(work(d.t, 1), "");  // "Q" leaves with the frame drawn
}

TEST(BmpWriter, NoNameAndNoFigureNumberWritesNothing) {
    ScratchFolder folder;
    // No figure is loaded, so Enter alone finds no number to make a name from.
    TestProgram t("{Enter}", folder.path());
    onProgram::saveImage(t.program);
    EXPECT_EQ(work(t, 10), "No Filename.");
    EXPECT_EQ(t.colourAt(10, 1), 12);
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST(BmpWriter, BeforeAnyFigureStillWritesAFullFile) {
    ScratchFolder folder;
    TestProgram t("pic{Enter}", folder.path());
    onProgram::saveImage(t.program);
    const std::string file = folder.read("pic.BMP");
    ASSERT_EQ(file.size(), 59902u);
    EXPECT_EQ(imageByte(file, 0, 0), 0);  // the screen was black there
    // The leading 255 belongs to the layout of the file and not to the picture, so it is there
    // over a black screen as well.
    EXPECT_EQ(static_cast<unsigned char>(file[kBmpHeaderSize]), 255);
}

// Names made from figure numbers stay in the folder; a typed name is taken as typed.
TEST(BmpWriter, FigureNumbersMakeSafeFileNames) {
    EXPECT_EQ(imageNameForFigure("12"), "12.BMP");
    EXPECT_EQ(imageNameForFigure(""), ".BMP");
    // The dots may stay: without a slash they are just part of a name and can't lead out of the
    // folder.
    EXPECT_EQ(imageNameForFigure("../x"), ".._x.BMP");
    EXPECT_EQ(imageNameForFigure("/etc/x"), "_etc_x.BMP");
    EXPECT_EQ(imageNameForFigure("a\\b"), "a_b.BMP");
    // The length is given because the zero byte would otherwise end the string after "a". The zero
    // byte and the escape character each become an underscore.
    EXPECT_EQ(imageNameForFigure(std::string("a\0b\x1b", 4)), "a_b_.BMP");

    ScratchFolder folder;
    std::filesystem::create_directory(folder / "sub");
    Drawn d("{Enter}", folder, {{"#"}}, "../x");
    onProgram::saveImage(d.t.program);
    EXPECT_EQ(folder.read(".._x.BMP").size(), 59902u);
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "x.BMP"));

    Drawn typed("sub/pic{Enter}", folder, {{"#"}});
    onProgram::saveImage(typed.t.program);
    EXPECT_EQ(folder.read("sub/pic.BMP").size(), 59902u);
}

// A display that types its keys when the program waits and can press Esc at a given poll; it
// notes the text of row 15 at every poll.
class RowWatcher final : public Display {
public:
    explicit RowWatcher(std::string keys, int escAtPoll) : keys_(keys.begin(), keys.end()), escAt_(escAtPoll) {}
    Key waitKey(ScreenSource&) override {
        // Once the script is used up no key can come any more, so the exception ends a program
        // that would wait for one.
        if (keys_.empty()) throw ProgramEnd{0};
        const char c = keys_.front();
        keys_.pop_front();
        return Key::character(c == '\n' ? keys::kEnter : static_cast<std::uint8_t>(c));
    }
    Key pollKey(ScreenSource& screen) override {
        ++polls;
        row15.push_back(screen.textLayer().rowText(15));
        colour15 = screen.textLayer().cell(15, 1).colour;
        // The count is raised before this comparison and is 1 at the first poll, so an escAt_ of 0
        // never presses Esc. What poll n saw is row15[n - 1].
        return polls == escAt_ ? Key::character(keys::kEsc) : Key::none();
    }
    void keepAlive(ScreenSource&) override {}
    int polls = 0;
    int colour15 = -1;
    std::vector<std::string> row15;

private:
    std::deque<char> keys_;
    int escAt_;
};

struct Watched {
    Watched(const std::string& keys, int escAtPoll, const ScratchFolder& folder)
        : display(keys, escAtPoll), console(display, folder.path()), program(console) {
        setUpScreen(console.picture);
    }
    // Members are built in the order of their declaration: the console takes the display, and the
    // program takes the console.
    RowWatcher display;
    Console console;
    Program program;
};

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(BmpWriter, CountsTheRowsDownAtRowFifteen) {
    ScratchFolder folder;
    Watched w("pic\n", 0, folder);
    onProgram::saveImage(w.program);
    // One poll for the keys waiting before the dialog, then one before each row.
    ASSERT_EQ(w.display.polls, 1 + 258);
    // Entry 2 belongs to poll 3, before the second row, when 257 of the 258 rows are still to
    // come. Entry 258 belongs to the poll before the last row.
    EXPECT_EQ(trimmed(w.display.row15[2]), "Writing:  257");
    EXPECT_EQ(trimmed(w.display.row15[258]), "Writing:  1");
    EXPECT_EQ(w.display.colour15, 11);  // the colour of the prompt
    EXPECT_EQ(folder.read("pic.BMP").size(), 59902u);
}

TEST(BmpWriter, BatchCountsInWhite) {
    ScratchFolder folder;
    folder.write("LIB.HTM", "/SOMA1\r\n/1/1\r\n---\r\n");
    Watched w("A\n", 0, folder);
    ASSERT_TRUE(w.program.library.open("LIB"));
    onProgram::nextFigure(w.program);
    onProgram::saveImage(w.program);
    // The library has one figure, so waiting keys are discarded once and one image of 258 rows
    // follows.
    EXPECT_EQ(w.display.polls, 1 + 258);
    EXPECT_EQ(trimmed(w.display.row15[258]), "Writing:  1");
    EXPECT_EQ(w.display.colour15, 15);
    EXPECT_EQ(folder.read("1.BMP").size(), 59902u);
}

TEST(BmpWriter, EscBetweenRowsLeavesAPartialFileOpen) {
    struct Case {
        int escAtPoll;
        std::size_t size;
    };
    // Poll 1 discards waiting keys; poll 2 comes before the first row.
    for (const Case c : {Case{2, 1078}, Case{3, 1078 + 228}, Case{259, 1078 + 257 * 228}}) {
        ScratchFolder folder;
        Watched w("pic\n", c.escAtPoll, folder);
        w.console.text.locate(20, 1);
        w.console.text.print("before");
        onProgram::saveImage(w.program);
        EXPECT_EQ(w.display.polls, c.escAtPoll);
        EXPECT_TRUE(w.console.files.isOpen(kSaveFile));
        EXPECT_EQ(trimmed(w.console.textLayer().rowText(20)).substr(0, 50), "");  // the frame
        // An aborted save leaves its file open. It has to be closed before the size is read, since
        // bytes already written may still wait in a buffer.
        w.console.files.close(kSaveFile);
        // At poll 2 only the header is there; at poll 3 one row has been added, 1078 + 228 = 1306
        // bytes; at poll 259 just the last row is lacking.
        EXPECT_EQ(folder.read("pic.BMP").size(), c.size) << "Esc at poll " << c.escAtPoll;
    }
}

TEST(BmpWriter, EscFromTheKeyScriptStopsTheSave) {
    ScratchFolder folder;
    // Keys behind {Busy} are met by the polls of the save. The x doesn't stop it, and the Esc is
    // met one poll later, before the second row.
    Drawn d("pic{Enter}{Busy}x{Busy}{Esc}", folder, {{"#"}});
    onProgram::saveImage(d.t.program);
    d.t.console.files.closeAll();
    EXPECT_EQ(folder.read("pic.BMP").size(), 1078u + 228u);  // "x" was dropped before row 1
}

void writeThreeFigures(const ScratchFolder& folder) {
    // The three figures differ in size as well as in number, so their images must differ in name
    // and content.
    folder.write("LIB.HTM",
                 "head\r\n/SOMA1\r\n/1/1\r\n---\r\n/SOMA2 two\r\n; two cubes\r\n/11/11\r\n---\r\n/SOMA3\r\n/111/111\r\n"
                 "---\r\n/SOMAEND\r\n");
}

bool viewIsWhite(Console& console) {
    // Both ends of each range belong to the view, and one pixel of another colour is enough for
    // false.
    for (int y = kViewBottom; y <= kViewTop; ++y)
        for (int x = kViewLeft; x <= kViewRight; ++x)
            if (console.picture.point(x, y) != 15) return false;
    return true;
}

TEST(BmpWriter, BatchSavesEveryFollowingFigure) {
    ScratchFolder folder;
    writeThreeFigures(folder);
    TestProgram t("A{Enter}", folder.path());
    ASSERT_TRUE(t.program.library.open("LIB"));
    // The batch begins with the figure already loaded, so the first one has to be fetched here;
    // from there it moves through the library by itself.
    onProgram::nextFigure(t.program);
    ASSERT_EQ(t.program.figure.figureNumber, "1");
    onProgram::saveImage(t.program);
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"1.BMP", "2.BMP", "3.BMP", "LIB.HTM"}));
    const std::string one = folder.read("1.BMP"), two = folder.read("2.BMP"), three = folder.read("3.BMP");
    EXPECT_EQ(one.size(), 59902u);
    EXPECT_EQ(two.size(), 59902u);
    EXPECT_EQ(three.size(), 59902u);
    EXPECT_NE(one, two);
    EXPECT_NE(two, three);
    EXPECT_EQ(work(t, 10), "End Of File.");
    EXPECT_EQ(work(t, 11), "NO Next figure is found.");
    EXPECT_TRUE(viewIsWhite(t.console));
    // The batch ran past the last figure, yet it sets the standing back to Found, where nextFigure
    // on its own leaves it behind the end.
    EXPECT_EQ(t.program.library.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(t.program.figure.grid.at(1, 1, 3), 1);  // the last figure loaded stays
}

TEST(BmpWriter, BatchAfterTheEndOfTheLibraryWritesNothing) {
    ScratchFolder folder;
    writeThreeFigures(folder);
    TestProgram t("a{Enter}", folder.path());
    ASSERT_TRUE(t.program.library.open("LIB"));
    t.program.figure.figureNumber = "3";
    t.program.library.ranPastTheEnd();  // as next figure leaves it past the last figure
    onProgram::drawFigure(t.program);
    onProgram::saveImage(t.program);
    // Figure number 3 is still set and drawn, so a 3.BMP would appear here if the batch saved
    // before looking at the standing of the library.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"LIB.HTM"}));
    EXPECT_TRUE(viewIsWhite(t.console));
    EXPECT_EQ(t.program.library.lastSearch(), LibraryStanding::Found);
}

TEST(BmpWriter, FilesThatCannotBeWrittenAreReported) {
    struct Case {
        const char* name;
        const char* reason;
    };
    // The three fail at different points: a directory can't be opened for writing, /dev/full opens
    // but takes no data, and the last path leads through a folder that doesn't exist.
    const Case cases[] = {
        {"dir", "Is a directory."},
        {"full", "No space left on device."},
        {"nodir/pic", "No such file or directory."},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::filesystem::create_directory(folder / "dir.BMP");
        std::filesystem::create_symlink("/dev/full", folder / "full.BMP");
        Drawn d(std::string(c.name) + "{Enter}", folder, {{"#"}});
        onProgram::saveImage(d.t.program);  // returns to the menu
        EXPECT_EQ(work(d.t, 10), "Cannot write the image " + std::string(c.name) + ".BMP:") << c.name;
        EXPECT_EQ(work(d.t, 11), c.reason) << c.name;
        EXPECT_EQ(d.t.colourAt(10, 1), 12);
        EXPECT_FALSE(d.t.console.files.isOpen(kSaveFile));
    }
}

// An image that cannot be written to its end is removed and the message says so; a link to a
// device stays where it is.
TEST(BmpWriter, AnImageCutByAFailedWriteIsRemoved) {
    ScratchFolder folder;
    {
        Drawn d("pic{Enter}", folder, {{"#"}});
        // The limit leaves room for the header and 82 whole rows, 1078 + 82 * 228 = 19774 bytes,
        // so writing fails in the middle of the image and a cut file exists that has to be
        // removed.
        const test::FileSizeLimit limit(20000);
        EXPECT_EQ(writeImage(d.t.program.text, d.t.program.picture, d.t.program.keys, d.t.program.files, "pic.BMP"), ImageWrite::Failed);
        EXPECT_EQ(work(d.t, 10), "Cannot write the image pic.BMP:");
        EXPECT_EQ(work(d.t, 11), "File too large.");
        EXPECT_EQ(work(d.t, 12), "The unfinished file was removed.");
        EXPECT_FALSE(std::filesystem::exists(folder / "pic.BMP"));
    }
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", folder / "full.BMP");
        // No keys are needed: writeImage gets the complete file name as an argument, without the
        // dialog.
        Drawn d("", folder, {{"#"}});
        EXPECT_EQ(writeImage(d.t.program.text, d.t.program.picture, d.t.program.keys, d.t.program.files, "full.BMP"), ImageWrite::Failed);
        EXPECT_EQ(work(d.t, 12), "");
        // is_symlink looks at the link itself, whereas exists would follow it and report on the
        // device.
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "full.BMP"));
    }
}

TEST(BmpWriter, ReadOnlyFolderIsReported) {
    ScratchFolder folder;
    Drawn d("pic{Enter}", folder, {{"#"}});
    const test::ReadOnlyFolder readOnly(folder.path());
    if (readOnly.reason().empty()) GTEST_SKIP() << "nothing here stops writing into a read-only folder";
    onProgram::saveImage(d.t.program);
    EXPECT_EQ(work(d.t, 10), "Cannot write the image pic.BMP:");
    EXPECT_EQ(work(d.t, 11), readOnly.reason() + ".");
}

TEST(BmpWriter, BatchStopsAtAFileThatCannotBeWritten) {
    ScratchFolder folder;
    writeThreeFigures(folder);
    // A directory with the name of the second image makes that one fail, while the first and third
    // could be written.
    std::filesystem::create_directory(folder / "2.BMP");
    TestProgram t("A{Enter}", folder.path());
    ASSERT_TRUE(t.program.library.open("LIB"));
    onProgram::nextFigure(t.program);
    onProgram::saveImage(t.program);
    EXPECT_EQ(folder.read("1.BMP").size(), 59902u);
    EXPECT_FALSE(std::filesystem::exists(folder / "3.BMP"));
    EXPECT_EQ(work(t, 10), "Cannot write the image 2.BMP:");
    // The figure whose image failed stays loaded, which shows that the batch did not move on to
    // the third.
    EXPECT_EQ(t.program.figure.figureNumber, "2");
}

}  // namespace
}  // namespace kaldo

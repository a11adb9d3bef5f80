#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/FigureSelection.h"
#include "library/LibraryFormat.h"
#include "library/OpenLibrary.h"
#include "model/FigureTag.h"

namespace kaldo {
namespace {

// A program whose library file is a scratch library LIB.HTM holding `text`.
struct Library {
    explicit Library(const std::string& text, const std::string& keys = "") : t(keys, folder.path()) {
        folder.write("LIB.HTM", text);
        EXPECT_TRUE(t.program.library.open("LIB"));
        drawFrame(t.console.text);
    }
    // Reads the first line as the tag line and loads the block behind it.
    LoadedFigure& load(DescriptionSink* descriptions = nullptr) {
        std::string tag;
        EXPECT_TRUE(t.console.files.readLine(kLibraryFile, tag));
        loadFigureBlock(t.program.text, t.program.keys, t.program.files.lines(kLibraryFile), t.program.figure, tag,
                        descriptions);
        return t.program.figure;
    }
    std::string work(int r) const { return t.work(r); }
    std::string nextLine() {
        std::string line;
        if (!t.console.files.readLine(kLibraryFile, line)) return "<end>";
        return line;
    }

    test::ScratchFolder folder;
    test::TestProgram t;
};

// The cubes of the grid as "level,row,column=value" in storage order, the border included.
std::vector<std::string> cubes(const Grid& grid) {
    std::vector<std::string> found;
    for (int l = 0; l < kGridSize; ++l)
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c)
                if (grid.at(l, r, c) != 0)
                    found.push_back(std::to_string(l) + "," + std::to_string(r) + "," + std::to_string(c) +
                                    "=" + std::to_string(grid.at(l, r, c)));
    return found;
}

bool bordersEmpty(const Grid& grid) {
    for (int l = 0; l < kGridSize; ++l)
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) {
                const bool border = l == 0 || r == 0 || c == 0 || l == 17 || r == 17 || c == 17;
                if (border && grid.at(l, r, c) != 0) return false;
            }
    return true;
}

TEST(FigureNumber, TakesUpToSevenCharactersCutBeforeTheFirstBlank) {
    const std::pair<const char*, const char*> cases[] = {
        {"/SOMA12 Pyramid", "12"},
        {"/SOMA12AB34CD56", "12AB34C"},
        {"/SOMA 7 cube", " 7 cube"},   // the blank is the first of the 7: nothing is cut
        {"/SOMA 7 cubes", " 7 cube"},  // still only 7 characters
        {"/SOMA1234567", "1234567"},
        {"/SOMA12345 67", "12345"},
        {"/SOMA1", "1"},
        {"/SOMA", ""},
        {"/SOMA  ", "  "},
        {"text /SOMA5 and /SOMA6", "5"},  // the first tag of the line
        {"<!/SOMAHEAD>", "HEAD>"},
        {"/soma3", ""},
    };
    for (const auto& [line, number] : cases) EXPECT_EQ(figureNumberFromTag(line), number) << line;
}

// Every reader tells a tag line and the end line alike: the end line holds the tag mark too, and
// wins wherever its mark stands on the line.
TEST(TagLines, TheEndLineIsNoTagAndATagMarkAnywhereMakesOne) {
    struct Case {
        const char* line;
        bool end, mark, tag;
    };
    const Case cases[] = {
        {"/SOMA13", false, true, true},
        {"<P>/SOMA13 cube", false, true, true},
        {"/SOMAEND", true, true, false},
        {"  text /SOMAEND text", true, true, false},
        {"/SOMA/SOMAEND", true, true, false},
        {"/SOMEND", false, false, false},
        {"/soma13", false, false, false},
        {"_SOMA13", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isEndLine(c.line), c.end) << c.line;
        EXPECT_EQ(hasTagMark(c.line), c.mark) << c.line;
        EXPECT_EQ(isTagLine(c.line), c.tag) << c.line;
        EXPECT_FALSE(hasTagMark(withoutTag(c.line))) << c.line;
    }
}

TEST(FigureBlock, ReadsTheCubeWithItsDescription) {
    Library lib(
        "/SOMA1 the cube\r\n; The 3x3x3 cube.\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n"
        "after\r\n");
    const LoadedFigure& s = lib.load();
    EXPECT_EQ(s.figureNumber, "1");
    EXPECT_EQ(s.levelCount, 3);
    EXPECT_EQ(s.rowCount, 3);
    EXPECT_EQ(s.columnCount, 3);
    EXPECT_EQ(cubes(s.grid).size(), 27u);
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(s.grid.at(l, r, c), 1);
    // The description goes to the work area from row 1, its leading blank kept.
    EXPECT_EQ(lib.work(1), " The 3x3x3 cube.");
    EXPECT_EQ(lib.t.colourAt(1, 2), 15);
    EXPECT_EQ(lib.nextLine(), "after");  // just behind the end line
}

TEST(FigureBlock, RowLinesFillLevelsFromTheHighestDown) {
    struct Case {
        const char* name;
        const char* block;
        int levels, rows, columns;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"text before the first slash is ignored", "x/1.1/##1\n---\n", 2, 1, 3, {"1,1,3=1", "2,1,1=1", "2,1,3=1"}},
        {"blanks and letters take no column", "/1 1\t1/1 a 1 1\n", 2, 1, 3,
         {"1,1,1=1", "1,1,2=1", "1,1,3=1", "2,1,1=1", "2,1,2=1", "2,1,3=1"}},
        {"digits keep their value", "/19/.5\n", 2, 1, 2, {"1,1,2=5", "2,1,1=1", "2,1,2=9"}},
        {"more slashes than the first row stop at level 0", "/11/11\n/22/33/44\n", 2, 2, 2,
         {"1,1,1=1", "1,1,2=1", "1,2,1=3", "1,2,2=3", "2,1,1=1", "2,1,2=1", "2,2,1=2", "2,2,2=2"}},
        {"fewer slashes leave the lower levels empty", "/11/11\n/22\n", 2, 2, 2,
         {"1,1,1=1", "1,1,2=1", "2,1,1=1", "2,1,2=1", "2,2,1=2", "2,2,2=2"}},
        {"a row line ending at its first slash is a row without cells", "/1/1\n/\n/1/1\n", 2, 3, 1,
         {"1,1,1=1", "1,3,1=1", "2,1,1=1", "2,3,1=1"}},
        {"a tag line in the rows is one more row line", "/1/1\n/SOMA2\n;x\n", 2, 2, 1,
         {"1,1,1=1", "2,1,1=1", "2,2,1=2"}},
        {"the column count is the last marker noted", "/1/1\n/111/1\n", 2, 2, 3,
         {"1,1,1=1", "1,2,1=1", "2,1,1=1", "2,2,1=1", "2,2,2=1", "2,2,3=1"}},
        {"one level: the widest segment", "/11\n/1.11\n/1\n", 1, 3, 4,
         {"1,1,1=1", "1,1,2=1", "1,2,1=1", "1,2,3=1", "1,2,4=1", "1,3,1=1"}},
        {"an empty line at once gives an empty figure", "\n/111/111\n", 0, 0, 0, {}},
        {"an end line at once gives an empty figure", "---\n", 0, 0, 0, {}},
        {"the file ends behind the tag", "", 0, 0, 0, {}},
        {"the file ends among the descriptions", ";one\n;two", 0, 0, 0, {}},
        {"the file ends in the rows without a line end", "/1/1\n/2/2", 2, 2, 1,
         {"1,1,1=1", "1,2,1=2", "2,1,1=1", "2,2,1=2"}},
        {"lone CR ends a line", ";d\r/1/1\r/2/2\r---\r", 2, 2, 1, {"1,1,1=1", "1,2,1=2", "2,1,1=1", "2,2,1=2"}},
    };
    for (const Case& c : cases) {
        Library lib("/SOMA9\n" + std::string(c.block));
        const LoadedFigure& s = lib.load();
        EXPECT_EQ(s.levelCount, c.levels) << c.name;
        EXPECT_EQ(s.rowCount, c.rows) << c.name;
        EXPECT_EQ(s.columnCount, c.columns) << c.name;
        EXPECT_EQ(cubes(s.grid), c.cells) << c.name;
    }
}

TEST(FigureBlock, NulBytesTakeNoColumn) {
    Library lib(std::string("/SOMA9\n/1\0" "1/1\n", 13));
    const LoadedFigure& s = lib.load();
    EXPECT_EQ(s.levelCount, 2);
    EXPECT_EQ(s.columnCount, 2);
    EXPECT_EQ(cubes(s.grid), (std::vector<std::string>{"1,1,1=1", "2,1,1=1", "2,1,2=1"}));
}

struct CollectedDescriptions final : DescriptionSink {
    std::vector<std::string> lines;
    void descriptionLine(std::string_view line) override { lines.emplace_back(line); }
};

TEST(FigureBlock, ShowsTwentyDescriptionsAndHandsAllToTheSink) {
    std::string text = "/SOMA4\n";
    for (int k = 1; k <= 25; ++k) text += "x;line " + std::to_string(k) + ";" + std::string(60, 'a') + "\n";
    text += "/1/1\n---\n";
    Library lib(text);
    CollectedDescriptions sink;
    const LoadedFigure& s = lib.load(&sink);
    EXPECT_EQ(s.levelCount, 2);
    EXPECT_EQ(s.rowCount, 1);
    // Text behind the first ";", cut to 50 characters, rows 1 to 20 only.
    EXPECT_EQ(lib.work(1), ("line 1;" + std::string(60, 'a')).substr(0, 50));
    EXPECT_EQ(lib.work(20).substr(0, 8), "line 20;");
    EXPECT_EQ(lib.work(21), "");
    EXPECT_EQ(lib.t.row(1).substr(50, 2), "  ");
    // The sink (the batch's report) gets every description line whole.
    std::vector<std::string> expected;
    for (int k = 1; k <= 25; ++k) expected.push_back("x;line " + std::to_string(k) + ";" + std::string(60, 'a'));
    EXPECT_EQ(sink.lines, expected);
}

TEST(FigureBlock, NoCopyToTheReportOutsideABatch) {
    Library lib("/SOMA4\n;one\n/1/1\n");
    ASSERT_TRUE(lib.t.console.files.create(kReportFile, "LIB.HTB"));
    lib.load();
    lib.t.console.files.close(kReportFile);
    EXPECT_EQ(lib.folder.read("LIB.HTB"), "");
}

std::string row(int levels, int columns, char cell = '1') {
    std::string line;
    for (int l = 0; l < levels; ++l) {
        line += '/';
        line.append(static_cast<std::size_t>(columns), cell);
    }
    line += '\n';
    return line;
}

std::string block(int levels, int rows, int columns, const std::string& lastRow = "") {
    std::string text = "/SOMA8\n; big\n";
    for (int r = 1; r <= rows; ++r) text += row(levels, columns);
    return text + lastRow + "---\n/SOMA9\n/1/1\n---\n";
}

TEST(FigureBlock, SixteenOnEveryAxisFitsTheGrid) {
    Library lib(block(16, 16, 16));
    const LoadedFigure& s = lib.load();
    EXPECT_EQ(s.levelCount, 16);
    EXPECT_EQ(s.rowCount, 16);
    EXPECT_EQ(s.columnCount, 16);
    EXPECT_EQ(cubes(s.grid).size(), 16u * 16u * 16u);
    EXPECT_TRUE(bordersEmpty(s.grid));
}

TEST(FigureBlock, RefusesAFigureLargerThanTheGrid) {
    const std::pair<const char*, std::string> cases[] = {
        {"17 levels", block(17, 2, 2)},
        {"17 rows", block(2, 17, 2)},
        {"17 columns", block(2, 2, 17)},
        {"17 cells in the lowest level only", block(2, 2, 3, "/111/" + std::string(17, '1') + "\n")},
        {"a 17th empty cell", block(2, 2, 3, "/111/" + std::string(17, '.') + "\n")},
        {"one level, 17 columns", block(1, 3, 17)},
        {"a very wide row", block(2, 1, 100000)},
    };
    for (const auto& [name, text] : cases) {
        Library lib(text);
        // A figure loaded before is replaced by the empty grid, never by part of the big one.
        test::setBox(lib.t.program.figure, 2, 2, 2);
        const LoadedFigure& s = lib.load();
        EXPECT_EQ(s.figureNumber, "8") << name;
        EXPECT_EQ(s.levelCount, 0) << name;
        EXPECT_EQ(s.rowCount, 0) << name;
        EXPECT_EQ(s.columnCount, 0) << name;
        EXPECT_TRUE(cubes(s.grid).empty()) << name;
        EXPECT_EQ(lib.work(10), "The figure 8 is too large to load:") << name;
        EXPECT_EQ(lib.work(11), "at most 16 levels, 16 rows and 16 columns.") << name;
        EXPECT_EQ(lib.t.colourAt(10, 1), 12) << name;
        EXPECT_EQ(lib.work(1), " big") << name;
        EXPECT_EQ(lib.t.console.text.colour(), 15) << name;
        // The whole block was read: the next figure follows.
        EXPECT_EQ(lib.nextLine(), "/SOMA9") << name;
    }
}

TEST(WriteRows, WritesLevelsFromTheHighestDownWithDotsForEmptyCells) {
    test::ScratchFolder folder;
    test::TestProgram t("", folder.path());
    LoadedFigure& s = t.program.figure;
    // Level 1 then level 2, rows top to bottom.
    test::setFigure(s, {{"1#", "#."}, {"3.", ".."}});
    s.grid.at(2, 2, 2) = 12;
    ASSERT_TRUE(t.console.files.create(kSaveFile, "OUT.HTM"));
    EXPECT_TRUE(writeRows(t.program.files, kSaveFile, t.program.figure, false));
    EXPECT_EQ(s.grid.at(2, 2, 2), 12);  // unchanged without the cap
    EXPECT_TRUE(writeRows(t.program.files, kSaveFile, t.program.figure, true));
    EXPECT_EQ(s.grid.at(2, 2, 2), 9);  // the cap changes the grid as well
    t.console.files.close(kSaveFile);
    // Without the cap a value above 9 still takes one character, so the block stays readable.
    EXPECT_EQ(folder.read("OUT.HTM"), "/3./11\r\n/.9/1.\r\n/3./11\r\n/.9/1.\r\n");
}

TEST(WriteRows, AnEmptyFigureWritesNothingAndAFailedWriteIsReported) {
    test::ScratchFolder folder;
    test::TestProgram t("", folder.path());
    ASSERT_TRUE(t.console.files.create(kSaveFile, "OUT.HTM"));
    EXPECT_TRUE(writeRows(t.program.files, kSaveFile, t.program.figure, false));
    t.console.files.close(kSaveFile);
    EXPECT_EQ(folder.read("OUT.HTM"), "");
    test::setBox(t.program.figure, 2, 2, 2);
    EXPECT_FALSE(writeRows(t.program.files, kSaveFile, t.program.figure, false));  // the save file is not open
}

TEST(WriteRows, ABlockWrittenByWriteRowsReadsBackTheSame) {
    std::mt19937 random(7);
    for (int k = 0; k < 60; ++k) {
        test::ScratchFolder folder;
        test::TestProgram writer("", folder.path());
        LoadedFigure& s = writer.program.figure;
        const int levels = 1 + static_cast<int>(random() % 16);
        const int rows = 1 + static_cast<int>(random() % 16);
        const int columns = 1 + static_cast<int>(random() % 16);
        s.grid.clear();
        for (int l = 1; l <= levels; ++l)
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c)
                    if (random() % 2) s.grid.at(l, r, c) = static_cast<std::int16_t>(1 + random() % 9);
        s.levelCount = static_cast<std::int16_t>(levels);
        s.rowCount = static_cast<std::int16_t>(rows);
        s.columnCount = static_cast<std::int16_t>(columns);
        OpenFiles& files = writer.console.files;
        ASSERT_TRUE(files.create(kSaveFile, "LIB.HTM"));
        files.writeLine(kSaveFile, "/SOMA12AB");
        ASSERT_TRUE(writeRows(writer.program.files, kSaveFile, writer.program.figure, false));
        files.writeLine(kSaveFile, "---");
        ASSERT_TRUE(files.close(kSaveFile));

        test::TestProgram reader("", folder.path());
        ASSERT_TRUE(reader.program.library.open("LIB"));
        onProgram::findFigure(reader.program, "");
        const LoadedFigure& back = reader.program.figure;
        ASSERT_EQ(reader.program.library.lastSearch(), LibraryStanding::Found);
        EXPECT_EQ(back.figureNumber, "12AB");
        EXPECT_EQ(back.levelCount, levels);
        EXPECT_EQ(back.rowCount, rows);
        EXPECT_EQ(back.columnCount, columns);
        EXPECT_EQ(cubes(back.grid), cubes(s.grid)) << levels << "x" << rows << "x" << columns;
    }
}

// The head listing as it stands on the screen from row 3, after the frame.
std::vector<std::string> listing(const std::string& text) {
    Library lib(text);
    // Any earlier reading position is lost: the listing reads the library from its start.
    lib.nextLine();
    lib.t.console.text.locate(3, 1);
    OpenLibrary& open = lib.t.program.library;
    open.readHead([&](LineSplitter* lines) { headListing(lib.t.program.text, lines, open.fileName()); });
    std::vector<std::string> rows;
    for (int r = 3; r < lib.t.console.text.cursorRow(); ++r) rows.push_back(lib.work(r));
    return rows;
}

const std::string kCredit = "KALDO V1.00: the figures of LIB.HTM";

TEST(HeadListing, ListsTheHeadUpToTheFirstTag) {
    EXPECT_EQ(listing("one\r\ntwo\r\n/SOMA1\r\n/1/1\r\n"), (std::vector<std::string>{kCredit, "one", "two"}));
    // "/SOMA" at positions 1 to 39 ends the listing, at 40 it does not.
    const std::string at39 = std::string(38, 'x') + "/SOMA";
    const std::string at40 = std::string(39, 'y') + "/SOMA";
    EXPECT_EQ(listing("a\n" + at40 + "\nb\n" + at39 + "\nc\n"),
              (std::vector<std::string>{kCredit, "a", at40, "b"}));
    // Lines are cut to 50 characters; "<!--" lines are skipped; the file may end in the head.
    EXPECT_EQ(listing(std::string(70, 'w') + "\n<!-- hidden -->\nlast"),
              (std::vector<std::string>{kCredit, std::string(50, 'w'), "last"}));
    // An empty library lists the credit line only.
    EXPECT_EQ(listing(""), (std::vector<std::string>{kCredit}));
}

TEST(HeadListing, ListsTwentyLinesAtMost) {
    std::string text;
    for (int k = 1; k <= 30; ++k) text += "line " + std::to_string(k) + "\n";
    const std::vector<std::string> rows = listing(text);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front(), kCredit);
    EXPECT_EQ(rows.back(), "line 19");
}

TEST(HeadListing, SkipsHtmlSectionsAndListsTheLineAfterThemUntested) {
    EXPECT_EQ(listing("<HTML>\n<TITLE>x</TITLE>\n/SOMA1 inside\n<!/SOMAHEAD>\n<!-- listed -->\nafter\n/SOMA1\n"),
              (std::vector<std::string>{kCredit, "<!-- listed -->", "after"}));
    EXPECT_EQ(listing("top\n<HTML>\n<BODY>\n<PRE><!-- </HTML> -->\nnote\n<!-- gone\nshown\n"),
              (std::vector<std::string>{kCredit, "top", "note", "shown"}));
    // Even a tag just after the section is listed, since that line is not tested.
    EXPECT_EQ(listing("<HTML>\n</HTML>\n/SOMA1\nmore\n/SOMA2\n"),
              (std::vector<std::string>{kCredit, "/SOMA1", "more"}));
    // Outside a section "<!/SOMAHEAD>" holds "/SOMA" at position 3 and ends the listing.
    EXPECT_EQ(listing("a\n<!/SOMAHEAD>\nb\n"), (std::vector<std::string>{kCredit, "a"}));
    // The file ends inside a section, or right after its end.
    EXPECT_EQ(listing("a\n<HTML>\nnever closed\n"), (std::vector<std::string>{kCredit, "a"}));
    EXPECT_EQ(listing("a\n<HTML>\n</HTML>"), (std::vector<std::string>{kCredit, "a"}));
}

// The lines are read and chosen without a screen; the listing prints just those.
TEST(HeadListing, TheLinesAreChosenWithoutAScreen) {
    const std::string text = "one\r\n<!-- no -->\r\n" + std::string(60, 'z') + "\r\n/SOMA1\r\n/1/1\r\n";
    LineSplitter lines{std::string_view(text)};
    const std::vector<std::string> chosen = headLines(&lines, "LIB.HTM");
    EXPECT_EQ(chosen, (std::vector<std::string>{kCredit, "one", std::string(50, 'z')}));
    EXPECT_EQ(listing(text), chosen);
    // A library that cannot be read has the credit line only.
    EXPECT_EQ(headLines(nullptr, "LIB.HTM"), (std::vector<std::string>{kCredit}));
}

TEST(HeadListing, ListsTheShippedLibraryHead) {
    test::ScratchFolder folder;
    std::filesystem::copy_file(KALDO_SOURCE_DIR "/figures/SFIGBASE.HTM", folder / "SFIGBASE.HTM");
    test::TestProgram t("", folder.path());
    ASSERT_TRUE(t.program.library.open("SFIGBASE"));
    drawFrame(t.console.text);
    t.console.text.locate(3, 1);
    OpenLibrary& open = t.program.library;
    open.readHead([&](LineSplitter* lines) { headListing(t.program.text, lines, open.fileName()); });
    EXPECT_EQ(t.trimmedRow(3), "KALDO V1.00: the figures of SFIGBASE.HTM");
    EXPECT_EQ(t.trimmedRow(4), "KALDO figure library SFIGBASE");
    EXPECT_LE(t.console.text.cursorRow(), 23);
    for (int r = 4; r < t.console.text.cursorRow(); ++r) {
        EXPECT_EQ(t.row(r).find("<"), std::string::npos) << r;
        EXPECT_EQ(t.row(r).find("/SOMA"), std::string::npos) << r;
    }
}

// Loads every block of `text` as next figure would; checks the grid after each.
int loadEveryBlock(const std::string& text) {
    Library lib(text);
    LoadedFigure& s = lib.t.program.figure;
    int loaded = 0;
    for (;;) {
        onProgram::findFigure(lib.t.program, "");
        if (lib.t.program.library.lastSearch() != LibraryStanding::Found) break;
        ++loaded;
        if (loaded < 1000 || loaded % 1000 == 0) {
            EXPECT_TRUE(bordersEmpty(s.grid));
        }
        EXPECT_GE(s.levelCount, 0);
        EXPECT_LE(s.levelCount, 16);
        EXPECT_LE(s.rowCount, 16);
        EXPECT_LE(s.columnCount, 16);
        EXPECT_LE(s.figureNumber.size(), 7u);
        if (::testing::Test::HasFailure()) break;
    }
    return loaded;
}

TEST(HostileLibrary, AHundredThousandFiguresLoadOneAfterAnother) {
    std::string text = "head\n";
    for (int k = 1; k <= 100000; ++k) text += "/SOMA" + std::to_string(k) + "\n/1/" + std::to_string(k % 10) + "\n---\n";
    EXPECT_EQ(loadEveryBlock(text), 100000);
    // And the last one by number.
    Library lib(text);
    onProgram::findFigure(lib.t.program, "100000");
    EXPECT_EQ(lib.t.program.library.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(lib.t.program.figure.figureNumber, "100000");
}

TEST(HostileLibrary, OddBytesLongLinesAndNoLineEndsLoadSafely) {
    std::string nul(5, '\0');
    EXPECT_EQ(loadEveryBlock("/SOMA" + nul + "\n/1" + nul + "/1\n"), 1);
    EXPECT_EQ(loadEveryBlock(std::string(3u << 20, '/') + "\n/SOMA1\n" + std::string(1u << 20, '/') + "\n"), 1);
    EXPECT_EQ(loadEveryBlock("/SOMA1\n/" + std::string(1u << 20, '1') + "/1\n---\n/SOMA2\n" + std::string(2u << 20, ';')), 2);
    EXPECT_EQ(loadEveryBlock("/SOMA1\r/1/1\r\r/SOMA2\r\r/SOMA3"), 3);
    EXPECT_EQ(loadEveryBlock("/SOMA1\n" + std::string(100000, '\n')), 1);
    std::string slashes;
    for (int k = 0; k < 2000; ++k) slashes += "/1/2/3/4/5/6/7/8/9/1/2/3/4/5/6/7/8/9\n";
    EXPECT_EQ(loadEveryBlock("/SOMAx\n" + slashes + "/SOMAy\n" + slashes), 1);  // the second tag is a row
}

TEST(HostileLibrary, RandomBytesNeverWriteOutsideTheGrid) {
    std::mt19937 random(2024);
    const char alphabet[] = "/////1119.-#;;\n\n\r \t\0xSOMA/SOMA";
    for (int k = 0; k < 300; ++k) {
        std::string text;
        const std::size_t size = random() % 3000;
        for (std::size_t i = 0; i < size; ++i) {
            if (random() % 8 == 0) {
                text += "/SOMA";
            } else if (random() % 16 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += alphabet[random() % (sizeof alphabet - 1)];
            }
        }
        loadEveryBlock(text);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "input " << k;
            break;
        }
    }
}

}  // namespace
}  // namespace kaldo

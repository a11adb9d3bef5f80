#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HostileLibraries.h"
#include "TestSupport.h"
#include "base/Version.h"
#include "library/FigureIndex.h"
#include "library/FigureIndexFile.h"
#include "library/FigureIndexPage.h"
#include "library/FigureSelection.h"
#include "library/IndexSearch.h"
#include "library/OpenLibrary.h"
#include "library/LibraryFormat.h"
#include "model/FigureShape.h"
#include "screen/Frame.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

const std::vector<int> kBox2 = {10, 11, 12, 13, 14, 15};
const std::vector<int> kNext = {10, 11, 12, 13, 14, 15, 26, 27, 28, 29, 30, 31, 50, 51, 52, 53, 54, 55};

// `count` figures numbered 1, 2, ...: figure n has n % 3 + 1 levels of a 1 x 2 bar, and a
// description naming it, except every fifth figure, which has none.
std::string numberedLibrary(int count) {
    std::string text = "A library of numbered figures\r\n<!-- a comment -->\r\n";
    for (int n = 1; n <= count; ++n) {
        text += "/SOMA" + std::to_string(n) + " name\r\n";
        if (n % 5 != 0) text += "; Figure " + std::to_string(n) + " of the numbered library, described\r\n";
        const int levels = n % 3 + 1;
        std::string row;
        for (int l = 0; l < levels; ++l) row += "/11";
        text += row + "\r\n---\r\n";
    }
    return text;
}

// A program typing `keys` with LIB.HTM holding `text`, chosen and open as the library file, the frame drawn.
// at(n, f) runs f just before the key after the n-th is typed.
struct Session {
    explicit Session(const std::string& text, const std::string& keys = "")
        : t(keys, (folder.write("LIB.HTM", text), folder.path())) {
        EXPECT_TRUE(t.program.library.open("LIB"));
        drawFrame(t.console.text);
        t.display.beforeEachKey = [this] {
            auto it = checks.find(t.display.keysTyped());
            if (it != checks.end()) it->second();
        };
    }
    void at(std::size_t typed, std::function<void()> check) { checks[typed] = std::move(check); }
    LoadedFigure& state() { return t.program.figure; }
    // How the last search ended, as the open library keeps it.
    LibraryStanding lastSearch() const { return t.program.library.lastSearch(); }
    std::string work(int r) const { return t.work(r); }
    std::string status() const { return t.status(); }
    std::vector<int> markerColumns() const { return t.markerColumns(); }
    // The figure number shown on index row k (1 = the first row of entries), or "" when blank.
    std::string indexNumber(int k) const {
        std::string text = t.console.textLayer().rowText(2 + k).substr(1, 7);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // The rows that carry the pointer "►" in column 1.
    std::vector<int> pointerRows() const {
        std::vector<int> rows;
        for (int r = 3; r <= 24; ++r)
            if (t.console.textLayer().cell(r, 1).ch == 0x10) rows.push_back(r);
        return rows;
    }
    std::uint64_t position() { return t.console.files.position(kLibraryFile); }
    void loadNext(int times) {
        for (int i = 0; i < times; ++i) onProgram::nextFigure(t.program);
    }

    ScratchFolder folder;
    TestProgram t;
    std::map<std::size_t, std::function<void()>> checks;
};

// Everything a figure load leaves behind: the state, the screen (text, colours and pixels) and
// where the library file stands.
struct Outcome {
    LoadedFigure state;
    std::string libraryName;
    LibraryStanding lastSearch = LibraryStanding::Found;
    std::vector<std::string> rows;
    std::vector<int> colours;
    std::vector<std::uint8_t> pixels;
    std::uint64_t position = 0;
    bool open = false;

    static Outcome of(TestProgram& t) {
        Outcome o;
        o.state = t.program.figure;
        o.libraryName = t.program.library.name();
        o.lastSearch = t.program.library.lastSearch();
        for (int r = 1; r <= 30; ++r) {
            o.rows.push_back(t.row(r));
            for (int c = 1; c <= 80; ++c) o.colours.push_back(t.colourAt(r, c));
        }
        const Framebuffer& frame = t.console.renderedFrame();
        o.pixels.assign(frame.data(), frame.data() + kScreenWidth * kScreenHeight);
        o.open = t.console.files.isOpen(kLibraryFile);
        o.position = t.console.files.position(kLibraryFile);
        return o;
    }
};

void expectSameState(const LoadedFigure& a, const LoadedFigure& b) {
    EXPECT_TRUE(std::equal(&a.grid.cells[0][0][0], &a.grid.cells[0][0][0] + kGridSize * kGridSize * kGridSize,
                           &b.grid.cells[0][0][0]));
    EXPECT_EQ(a.levelCount, b.levelCount);
    EXPECT_EQ(a.rowCount, b.rowCount);
    EXPECT_EQ(a.columnCount, b.columnCount);
    EXPECT_EQ(a.figureNumber, b.figureNumber);
    EXPECT_EQ(a.singleColour, b.singleColour);
    EXPECT_EQ(a.solved, b.solved);
}

void expectSame(const Outcome& a, const Outcome& b) {
    expectSameState(a.state, b.state);
    EXPECT_EQ(a.libraryName, b.libraryName);
    EXPECT_EQ(a.lastSearch, b.lastSearch);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_TRUE(a.pixels == b.pixels) << "the pictures differ";
    EXPECT_EQ(a.open, b.open);
    EXPECT_EQ(a.position, b.position);
}

long cubesInGrid(const Grid& grid) {
    long count = 0;
    for (int l = 0; l < kGridSize; ++l)
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c) count += grid.at(l, r, c) != 0;
    return count;
}

// ---------------------------------------------------------------------------------------------
// The index against next figure: the same figures, numbers, cubes and block ends.

// Libraries whose blocks are read in unusual ways.
std::vector<test::HostileLibrary> trickyLibraries() {
    return {
        {"TRICKY",
         "head /SOMA in the head at position 8\r\n"
         "/SOMA1 one\r\n; a description naming /SOMA99\r\n/1/1\r\n/1/1 and /SOMA98 inside a row\r\n---\r\n"
         "between blocks\r\n<P>see /SOMA3B here</P>\r\n/1/1\r\n---\r\n"
         "/SOMAab lower case\r\n/11/11\r\n---\r\n"
         "/SOMA4 one level\r\n/1111\r\n/11\r\n---\r\n"
         "/SOMA5 empty\r\n\r\n/SOMA6 right behind an empty one\r\n/1/1\r\n---\r\n"
         "<!/SOMAHEAD> is a tag outside a head\r\n/11/11\r\n---\r\n"
         "/SOMA7 ends at a row\r\n/1/1\r\n/SOMA8 taken for a row line\r\n---\r\n"
         "<P>/SOMAEND</P>\r\n/SOMA9 after the end\r\n/1/1\r\n---\r\n"},
        {"MIXEDEOL", "/SOMA1\r/1/1\n/1/1\r\n---\n/SOMA2\n;d\r/11/11\r---"},
    };
}

TEST(FigureIndexReader, FindsTheFiguresNextFigureLoadsWithTheirNumbersCubesAndEnds) {
    ScratchFolder folder;
    std::vector<test::HostileLibrary> libraries = test::hostileLibraries(false);
    for (auto& lib : trickyLibraries()) libraries.push_back(lib);
    libraries.push_back({"NUMBERED", numberedLibrary(40)});
    for (const char* bundled : {"SFIGBASE", "NOSOL"}) {
        std::ifstream in(std::string(KALDO_SOURCE_DIR) + "/figures/" + bundled + ".HTM", std::ios::binary);
        libraries.push_back({bundled, std::string(std::istreambuf_iterator<char>(in), {})});
        ASSERT_FALSE(libraries.back().bytes.empty()) << bundled;
    }
    for (const auto& lib : libraries) {
        SCOPED_TRACE(lib.name);
        folder.write(lib.name + ".HTM", lib.bytes);
        std::vector<FigureIndexEntry> entries;
        ASSERT_TRUE(readFigureIndex(folder / (lib.name + ".HTM"), entries));

        // Next figure from the start, to the end of the library.
        TestProgram t("", folder.path());
        OpenFiles& files = t.console.files;
        ASSERT_TRUE(t.program.library.open(lib.name));
        std::size_t i = 0;
        // The shapes of the loaded grids: the figures with an earlier twin.
        ShapeGroups shapes;
        for (;; ++i) {
            onProgram::findFigure(t.program, "");
            if (t.program.library.lastSearch() != LibraryStanding::Found) break;
            ASSERT_LT(i, entries.size());
            const FigureIndexEntry& e = entries[i];
            EXPECT_EQ(e.figureNumber(), t.program.figure.figureNumber) << i;
            const std::vector<ShapeCell> cells = shapeCells(t.program.figure.grid);
            const bool twin = !cells.empty() && shapes.add(cells) != shapes.count() - 1;
            EXPECT_EQ(e.earlierTwin, twin) << i;
            EXPECT_EQ(e.end(), files.position(kLibraryFile)) << i;
            if (e.cubes == FigureIndexEntry::kTooLarge) {
                EXPECT_EQ(cubesInGrid(t.program.figure.grid), 0) << i;
                EXPECT_EQ(t.program.figure.levelCount, 0) << i;
            } else {
                EXPECT_EQ(e.cubes, cubesInGrid(t.program.figure.grid)) << i;
            }
        }
        // Next figure meets the figures before the end line; the index lists those behind it too,
        // after them and marked.
        const auto behind = std::count_if(entries.begin(), entries.end(), [](const FigureIndexEntry& e) { return e.behindEnd; });
        EXPECT_EQ(i + static_cast<std::size_t>(behind), entries.size());
        for (std::size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(entries[k].behindEnd, k >= i) << k;
        // Each offset is that of the tag line.
        for (const FigureIndexEntry& e : entries) {
            ASSERT_TRUE(files.seek(kLibraryFile, e.offset));
            std::string line;
            ASSERT_TRUE(files.readLine(kLibraryFile, line));
            EXPECT_EQ(figureNumberFromTag(line), e.figureNumber());
        }
    }
}

TEST(FigureIndexReader, TrickyLibraryListsTheFiguresInTheirOrder) {
    ScratchFolder folder;
    folder.write("T.HTM", trickyLibraries()[0].bytes);
    std::vector<FigureIndexEntry> entries;
    ASSERT_TRUE(readFigureIndex(folder / "T.HTM", entries));
    std::vector<std::string> numbers;
    std::vector<int> cubes;
    for (const auto& e : entries) {
        numbers.emplace_back(e.figureNumber());
        cubes.push_back(e.cubes);
    }
    // The head line with "/SOMA" is a tag for next figure, and its block takes "/SOMA1 one" and
    // the description behind it for row lines; "/SOMA8" stands in a row line of figure 7.
    EXPECT_EQ(numbers, (std::vector<std::string>{" in the", "3B", "ab", "4", "5", "6", "HEAD>", "7", "9"}));
    EXPECT_EQ(cubes, (std::vector<int>{5, 2, 4, 6, 0, 2, 4, 3, 2}));
    EXPECT_TRUE(entries.back().behindEnd);  // after "/SOMAEND"
    EXPECT_FALSE(entries[entries.size() - 2].behindEnd);
}

TEST(FigureIndexReader, AMissingFileOrAFolderCannotBeRead) {
    ScratchFolder folder;
    std::vector<FigureIndexEntry> entries(3);
    EXPECT_FALSE(readFigureIndex(folder / "NONE.HTM", entries));
    EXPECT_TRUE(entries.empty());
    std::filesystem::create_directory(folder / "DIR.HTM");
    EXPECT_FALSE(readFigureIndex(folder / "DIR.HTM", entries));
}

// ---------------------------------------------------------------------------------------------
// The index: read once per library and file state; numbers, descriptions and positions.

TEST(FigureIndex, IsReadOncePerLibraryAndAgainOnlyWhenTheFileChanges) {
    ScratchFolder folder;
    folder.write("A.HTM", numberedLibrary(3));
    folder.write("B.HTM", numberedLibrary(5));
    FigureIndex index;
    ASSERT_TRUE(refreshFigureIndex(index, folder / "A.HTM"));
    ASSERT_TRUE(refreshFigureIndex(index, folder / "A.HTM"));
    EXPECT_EQ(index.reads(), 1u);
    EXPECT_EQ(index.size(), 3u);

    // Another size.
    { std::ofstream(folder / "A.HTM", std::ios::app | std::ios::binary) << "/SOMA4\r\n/1/1\r\n---\r\n"; }
    ASSERT_TRUE(refreshFigureIndex(index, folder / "A.HTM"));
    EXPECT_EQ(index.reads(), 2u);
    EXPECT_EQ(index.size(), 4u);
    EXPECT_EQ(index[3].figureNumber(), "4");

    // The same size, another time of change.
    std::string same = folder.read("A.HTM");
    same.replace(same.find("/SOMA4"), 6, "/SOMA7");
    folder.write("A.HTM", same);
    std::filesystem::last_write_time(folder / "A.HTM",
                                     std::filesystem::last_write_time(folder / "A.HTM") + std::chrono::seconds(2));
    ASSERT_TRUE(refreshFigureIndex(index, folder / "A.HTM"));
    EXPECT_EQ(index.reads(), 3u);
    EXPECT_EQ(index[3].figureNumber(), "7");

    // Another library, then back to the first.
    ASSERT_TRUE(refreshFigureIndex(index, folder / "B.HTM"));
    EXPECT_EQ(index.size(), 5u);
    ASSERT_TRUE(refreshFigureIndex(index, folder / "A.HTM"));
    EXPECT_EQ(index.reads(), 5u);

    // A library gone: empty, and read again when it is back.
    std::filesystem::remove(folder / "A.HTM");
    EXPECT_FALSE(refreshFigureIndex(index, folder / "A.HTM"));
    EXPECT_EQ(index.size(), 0u);
    folder.write("A.HTM", numberedLibrary(2));
    ASSERT_TRUE(refreshFigureIndex(index, folder / "A.HTM"));
    EXPECT_EQ(index.size(), 2u);
}

TEST(FigureIndex, FindsNumbersByTheirStartInLibraryOrder) {
    ScratchFolder folder;
    folder.write("L.HTM", "/SOMA10 ten\r\n/1/1\r\n---\r\n/SOMA1\r\n/1/1\r\n---\r\n/SOMA12ab\r\n/1/1\r\n---\r\n"
                          "/SOMA2\r\n/1/1\r\n---\r\n");
    FigureIndex index;
    ASSERT_TRUE(refreshFigureIndex(index, folder / "L.HTM"));
    struct Case {
        std::string prefix;
        std::size_t expected;
    };
    for (const Case& c : std::vector<Case>{{"1", 0}, {"10", 0}, {"12", 2}, {"12A", 2}, {"12Ab", 2}, {"2", 3},
                                           {"3", FigureIndex::npos}, {"12abc", FigureIndex::npos}, {"", 0}})
        EXPECT_EQ(index.firstStartingWith(c.prefix), c.expected) << c.prefix;
}

TEST(FigureIndex, KnowsTheFigureFileOneStandsBehind) {
    ScratchFolder folder;
    folder.write("L.HTM", numberedLibrary(3));
    FigureIndex index;
    ASSERT_TRUE(refreshFigureIndex(index, folder / "L.HTM"));
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index.figureEndingAt(0), FigureIndex::npos);
    EXPECT_EQ(index.figuresBefore(0), 0u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(index.figureEndingAt(index[i].end()), i);
        EXPECT_EQ(index.figuresBefore(index[i].offset), i);
        EXPECT_EQ(index.figuresBefore(index[i].offset + 1), i + 1);
        EXPECT_EQ(index.figureEndingAt(index[i].end() - 1), FigureIndex::npos);
    }
}

TEST(FigureIndex, DescriptionsAreTheFirstLineBehindTheSemicolonCut) {
    ScratchFolder folder;
    folder.write("L.HTM", "/SOMA1\r\nxx; first; of two\r\n; second\r\n/1/1\r\n---\r\n"
                          "/SOMA2\r\n/1/1\r\n---\r\n/SOMA3\r\n;" + std::string(100, 'w') + "\r\n/1/1\r\n---\r\n");
    FigureIndex index;
    ASSERT_TRUE(refreshFigureIndex(index, folder / "L.HTM"));
    EXPECT_EQ(figureDescriptions(index, 0, 10, 34),
              (std::vector<std::string>{" first; of two", "", std::string(34, 'w')}));
    EXPECT_EQ(figureDescriptions(index, 2, 1, 5), (std::vector<std::string>{"wwwww"}));
    EXPECT_TRUE(figureDescriptions(index, 3, 5, 34).empty());
}

TEST(FigureIndex, DescriptionsCanRunOnOverAllTheirLines) {
    ScratchFolder folder;
    folder.write("L.HTM", "/SOMA1\r\nxx; first; of two\r\n; second\r\n/1/1\r\n---\r\n"
                          "/SOMA2\r\n/1/1\r\n---\r\n"
                          "/SOMA3\r\n; a   \r\n;   \r\n;  b\r\n/1/1\r\n---\r\n");
    FigureIndex index;
    ASSERT_TRUE(refreshFigureIndex(index, folder / "L.HTM"));
    struct Case {
        std::size_t width;
        std::vector<std::string> texts;
    };
    // One blank between the lines, blank lines left out; a line without ";" ends the description.
    for (const Case& c : {Case{80, {" first; of two second", "", " a b"}}, Case{16, {" first; of two s", "", " a b"}},
                          Case{14, {" first; of two", "", " a b"}}, Case{2, {" f", "", " a"}}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(figureDescriptions(index, 0, 10, c.width, DescriptionLines::All), c.texts);
    }
}

// ---------------------------------------------------------------------------------------------
// The index page.

TEST(FigureIndexPage, ListsNumberCubesAndDescriptionWithTheLoadedFigureHighlighted) {
    Session s(numberedLibrary(30), "{Esc}");
    s.loadNext(7);  // figure 7 is loaded
    s.at(0, [&] {
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 7 of 30");
        EXPECT_EQ(s.t.colourAt(1, 1), 11);
        EXPECT_EQ(s.work(2), " Number  Cubes  Description");
        EXPECT_EQ(s.t.colourAt(2, 2), 3);
        EXPECT_EQ(s.work(3), " 1           4   Figure 1 of the numbered library,");
        EXPECT_EQ(s.work(7), " 5           6");  // no description
        EXPECT_EQ(s.work(24), " 22          4   Figure 22 of the numbered library");
        EXPECT_EQ(s.pointerRows(), std::vector<int>{9});
        EXPECT_EQ(s.t.row(9).substr(0, 22), "►7           4   Fig");
        EXPECT_EQ(s.t.colourAt(9, 1), 14);
        EXPECT_EQ(s.t.colourAt(9, 30), 14);
        EXPECT_EQ(s.t.colourAt(8, 2), 15);
        EXPECT_EQ(s.work(25), "[Up][Dn][PgUp][PgDn][Home][End]=Move [0-9]=Number");
        EXPECT_EQ(s.work(26), "[Enter]=Load  [Esc]=Back");
        EXPECT_EQ(s.t.colourAt(26, 1), 3);
    });
    onProgram::figureIndexPage(s.t.program);
}

// A figure whose shape an earlier one has (moved, turned or mirrored) has its cube count in
// colour 13; the first of them, and a figure one cube away, have the row's colour.
TEST(FigureIndexPage, MarksAFigureWithAnEarlierTwin) {
    const std::string library = "head\r\n"
                                "/SOMA1\r\n; an L\r\n/111\r\n/1..\r\n---\r\n"
                                "/SOMA2\r\n; a row\r\n/111\r\n---\r\n"
                                "/SOMA3\r\n; the L turned\r\n/11\r\n/.1\r\n/.1\r\n---\r\n"
                                "/SOMA4\r\n; the L mirrored, standing\r\n/1../111\r\n---\r\n"
                                "/SOMA5\r\n; a T\r\n/111\r\n/.1.\r\n---\r\n";
    Session s(library, "{Esc}");
    s.at(0, [&] {
        struct Row {
            int row;
            const char* text;
            int cubesColour;
        };
        for (const Row& r : {Row{3, "►1           4   an L", 14}, Row{4, " 2           3   a row", 15},
                             Row{5, " 3           4   the L turned", 13},
                             Row{6, " 4           4   the L mirrored, standing", 13}, Row{7, " 5           4   a T", 15}}) {
            EXPECT_EQ(s.work(r.row), r.text);
            EXPECT_EQ(s.t.colourAt(r.row, 14), r.cubesColour) << r.text;
            EXPECT_EQ(s.t.colourAt(r.row, 11), r.cubesColour) << r.text;
            EXPECT_EQ(s.t.colourAt(r.row, 18), r.cubesColour == 14 ? 14 : 15) << r.text;  // the description
        }
    });
    onProgram::figureIndexPage(s.t.program);
}

// A screw of four cubes (it is not its own mirror image), its mirror, the screw turned, a bar, the
// bar standing, and the mirror turned: figure 1 is the first of the screws, figure 4 of the bars.
const std::string kTwinLibrary = "head\r\n"
                                 "/SOMA1\r\n; a screw\r\n/../11\r\n/.1/.1\r\n---\r\n"
                                 "/SOMA2\r\n; its mirror\r\n/1./11\r\n/../.1\r\n---\r\n"
                                 "/SOMA3\r\n; the screw turned\r\n/1./1.\r\n/../11\r\n---\r\n"
                                 "/SOMA4\r\n; a bar\r\n/111\r\n---\r\n"
                                 "/SOMA5\r\n; the bar standing\r\n/1/1/1\r\n---\r\n"
                                 "/SOMA6\r\n; the mirror turned\r\n/../1.\r\n/.1/11\r\n---\r\n";

TEST(FigureIndexReader, NamesTheFirstEarlierFigureOfATwinsShapeAndWhetherItIsTheMirror) {
    ScratchFolder folder;
    folder.write("T.HTM", kTwinLibrary);
    std::vector<FigureIndexEntry> entries;
    std::vector<FigureTwin> twins;
    ASSERT_TRUE(readFigureIndex(folder / "T.HTM", entries, {}, &twins));
    EXPECT_EQ(twins, (std::vector<FigureTwin>{{1, 0, true}, {2, 0, false}, {4, 3, false}, {5, 0, true}}));

    // Each twin named is a true twin: the canonical forms of the loaded grids are equal, no figure
    // before the one named has that form, and only a mirror's form is reached by a reflection alone.
    TestProgram t("", folder.path());
    ASSERT_TRUE(t.program.library.open("T"));
    std::vector<CanonicalShape> forms;
    ShapeScratch scratch;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        onProgram::findFigure(t.program, "");
        ASSERT_EQ(t.program.library.lastSearch(), LibraryStanding::Found);
        forms.emplace_back();
        canonicalShape(shapeCells(t.program.figure.grid), forms.back(), scratch);
    }
    for (const FigureTwin& twin : twins) {
        SCOPED_TRACE(twin.figure);
        EXPECT_TRUE(entries[twin.figure].earlierTwin);
        EXPECT_TRUE(forms[twin.figure].sameShape(forms[twin.first]));
        for (std::size_t k = 0; k < twin.first; ++k) EXPECT_FALSE(forms[k].sameShape(forms[twin.figure])) << k;
        const bool turned = (forms[twin.figure].byRotation && forms[twin.first].byRotation) ||
                            (forms[twin.figure].byReflection && forms[twin.first].byReflection);
        EXPECT_EQ(twin.mirror, !turned);
    }
    // The index read for the page keeps them.
    FigureIndex index;
    ASSERT_TRUE(refreshFigureIndex(index, folder / "T.HTM"));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto it = std::find_if(twins.begin(), twins.end(), [i](const FigureTwin& w) { return w.figure == i; });
        if (it == twins.end()) {
            EXPECT_EQ(index.twinOf(i), nullptr) << i;
        } else {
            ASSERT_NE(index.twinOf(i), nullptr) << i;
            EXPECT_EQ(*index.twinOf(i), *it) << i;
        }
    }
}

TEST(FigureIndexPage, ATwinsRowEndsWithTheFigureItRepeats) {
    Session s(kTwinLibrary, "{Esc}");
    s.at(0, [&] {
        struct Row {
            int row;
            std::string text;  // the whole row, to the screen's edge
            std::string twin;  // what stands at its end
        };
        auto row = [](std::string start, const std::string& end) {
            const std::size_t pointerBytes = start.starts_with("►") ? std::string("►").size() - 1 : 0;
            start.resize(80 + pointerBytes - end.size(), ' ');
            return start + end;
        };
        for (const Row& r : {Row{3, "►1           4   a screw", ""}, Row{4, " 2           4   its mirror", "= 1, mirror"},
                             Row{5, " 3           4   the screw turned", "= 1"}, Row{6, " 4           3   a bar", ""},
                             Row{7, " 5           3   the bar standing", "= 4"},
                             Row{8, " 6           4   the mirror turned", "= 1, mirror"}}) {
            SCOPED_TRACE(r.text);
            EXPECT_EQ(s.t.row(r.row), row(r.text, r.twin));
            for (std::size_t c = 0; c < r.twin.size(); ++c)
                EXPECT_EQ(s.t.colourAt(r.row, static_cast<int>(80 - r.twin.size() + 1 + c)), 13);
            if (r.twin.empty()) {
                EXPECT_NE(s.t.colourAt(r.row, 80), 13);
            }
            EXPECT_EQ(s.t.colourAt(r.row, 14), r.twin.empty() ? (r.row == 3 ? 14 : 15) : 13);
        }
    });
    onProgram::figureIndexPage(s.t.program);
}

TEST(FigureIndexPage, ATwinsMarkCutsALongDescriptionOneBlankBeforeIt) {
    const std::string longText(70, 'x');
    Session s("/SOMA1\r\n/1\r\n---\r\n/SOMA2\r\n; " + longText + "\r\n/1\r\n---\r\n", "{Esc}");
    s.at(0, [&] { EXPECT_EQ(s.t.row(4), " 2           1   " + std::string(80 - 17 - 3 - 1, 'x') + " = 1"); });
    onProgram::figureIndexPage(s.t.program);
}

// Bars of one to seven cubes (no two the same shape), with words to find.
const std::string kWordsLibrary = "head\r\n"
                                  "/SOMA1\r\n; A dog sitting\r\n/1\r\n---\r\n"
                                  "/SOMA2\r\n; The cat\r\n/11\r\n---\r\n"
                                  "/SOMA3\r\n/111\r\n---\r\n"
                                  "/SOMA4\r\n; Dog house,\r\n; big\r\n/1111\r\n---\r\n"
                                  "/SOMA5\r\n; CAF\x90 corner\r\n/11111\r\n---\r\n"
                                  "/SOMA12\r\n; a hot dog\r\n/111111\r\n---\r\n"
                                  "/SOMAA7\r\n; plain\r\n/1111111\r\n---\r\n";

TEST(FigureIndexPage, TypedWordsFindTheDescriptionsWithNextAndPreviousMatch) {
    struct Case {
        std::vector<std::string> keys;  // one key each
        std::string pointer;            // the figure the pointer is on
        std::string typed;              // what row 26 shows behind the help
    };
    const std::string keysHint = "  [F3]/[Shift+F3]=Next/Prev";
    const std::vector<Case> cases = {
        {{}, "1", ""},
        {{"d"}, "1", "Find: d" + keysHint},
        {{"d", "o", "g"}, "1", "Find: dog" + keysHint},
        {{"D", "O", "G", "{F3}"}, "4", "Find: DOG" + keysHint},           // letters regardless of case
        {{"d", "o", "g", "{F3}", "{F3}"}, "12", "Find: dog" + keysHint},
        {{"d", "o", "g", "{F3}", "{F3}", "{F3}"}, "12", "Find: dog  NOT found."},  // no further match
        {{"d", "o", "g", "{F3}", "{F3}", "{Shift+F3}"}, "4", "Find: dog" + keysHint},
        {{"d", "o", "g", "{Shift+F3}"}, "1", "Find: dog  NOT found."},  // none before the first
        {{"b", "i", "g", " ", "d", "o", "g"}, "4", "Find: big dog" + keysHint},  // every word, over all lines
        {{"c", "a", "f", "é"}, "5", "Find: café" + keysHint},             // é finds É
        {{"z", "e", "b", "r", "a"}, "1", "Find: zebra  NOT found."},        // the pointer stays
        {{"d", "{Down}", "{Down}", "{F3}"}, "4", "Find: d" + keysHint},      // F3 takes the last words again
        {{"d", "o", "g", "{Backspace}", "{Backspace}", "{F3}"}, "4", "Find: d" + keysHint},
        {{"a", "7"}, "A7", "Find: a7" + keysHint},                        // a number that starts so
        {{"1", "2"}, "12", "Number: 12"},                                 // digits find numbers as before
        {{"1", "a"}, "1", "Number: 1A"},                                  // letters behind digits: a number
        {{"{F3}"}, "1", ""},                                              // nothing typed: nothing happens
        {{"1", "{F3}"}, "1", ""},                                         // a number: cleared as by any key
    };
    for (const Case& c : cases) {
        std::string script;
        for (const std::string& key : c.keys) script += key;
        SCOPED_TRACE(script);
        Session s(kWordsLibrary, script + "{Esc}");
        s.at(c.keys.size(), [&] {
            const std::vector<int> rows = s.pointerRows();
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(s.indexNumber(rows[0] - 2), c.pointer);
            EXPECT_EQ(s.t.colourAt(rows[0], 2), 14);
            std::string typed = s.t.row(26).substr(27);
            while (!typed.empty() && typed.back() == ' ') typed.pop_back();
            EXPECT_EQ(typed, c.typed);
            if (c.typed.ends_with("NOT found.")) {
                EXPECT_EQ(s.t.colourAt(26, 34), 12);
            }
            if (c.typed.starts_with("Find: ") && !c.typed.ends_with("NOT found.")) {
                EXPECT_EQ(s.t.colourAt(26, 34), 15);
            }
        });
        onProgram::figureIndexPage(s.t.program);
    }
}

TEST(IndexSearch, WordsAreFoundAnywhereInAnyOrderWithCodePageLettersRegardlessOfCase) {
    struct Case {
        const char* description;
        const char* words;
        bool found;
    };
    for (const Case& c : std::vector<Case>{{"A dog sitting", "dog", true},   {"A dog sitting", "SIT DOG", true},
                                           {"A dog sitting", "dog cat", false}, {"A dog sitting", "", false},
                                           {"A dog sitting", "   ", false},     {"na\x8e ve", "\x84", true},
                                           {"\x99l", "\x94L", true},            {"\xE4", "\xE5", true},
                                           {"dog", "dogs", false},              {"", "a", false}}) {
        SCOPED_TRACE(std::string(c.description) + " / " + c.words);
        EXPECT_EQ(descriptionHasWords(c.description, c.words), c.found);
    }
}

// The rows run to the screen's edge over the view box and the status line, with all the
// description lines: the corner stacks of the bundled library differ only in their second line.
TEST(FigureIndexPage, DescriptionsRunToTheScreensEdge) {
    std::ifstream in(std::string(KALDO_SOURCE_DIR) + "/figures/SFIGBASE.HTM", std::ios::binary);
    Session s(std::string(std::istreambuf_iterator<char>(in), {}), "{Esc}");
    s.loadNext(30);  // figure 30 in its view box, the status line under it
    ASSERT_EQ(s.status(), "SOMA30 in LIB.HTM");
    s.at(0, [&] {
        // Page 2 shows figures 23 to 44: the corner stacks 29 to 44 on rows 9 to 24.
        ASSERT_EQ(s.indexNumber(7), "29");
        ASSERT_EQ(s.indexNumber(22), "44");
        EXPECT_EQ(s.t.trimmedRow(9).substr(16), " Cubes piled into a corner: heights 6652 3111 1100.");
        std::vector<std::string> stacks;
        for (int r = 9; r <= 24; ++r) stacks.push_back(s.t.row(r).substr(16));
        std::sort(stacks.begin(), stacks.end());
        EXPECT_EQ(std::adjacent_find(stacks.begin(), stacks.end()), stacks.end()) << "two stacks read alike";
        // The highlighted row keeps its colour to its end; the status line is gone.
        EXPECT_EQ(s.t.colourAt(10, 60), 14);
        EXPECT_EQ(s.t.row(20).find("SOMA"), std::string::npos);
        // The title stays; below it nothing of the view box is left: a blank is blank.
        EXPECT_EQ(s.t.row(1).substr(52, kProgramTitle.size()), kProgramTitle);
        const Framebuffer& frame = s.t.console.renderedFrame();
        for (int r = 3; r <= 26; ++r)
            for (int c = 51; c <= 80; ++c) {
                if (s.t.console.textLayer().cell(r, c).ch != ' ') continue;
                for (int y = (r - 1) * 16; y < r * 16; ++y)
                    for (int x = (c - 1) * 8; x < c * 8; ++x)
                        ASSERT_EQ(frame.get(x, y), 0) << "row " << r << ", column " << c;
            }
    });
    onProgram::figureIndexPage(s.t.program);
    EXPECT_EQ(s.status(), "SOMA30 in LIB.HTM");
}

TEST(FigureIndexPage, MovesPagesJumpsByDigitsAndMarksTheLoadedFigure) {
    // From figure 7 of 30: Down, End, PgUp, Home, PgDn twice, Up, digits 2 and 5, 9 (none), Backspace.
    Session s(numberedLibrary(30), "{Down}{End}{PgUp}{Home}{PgDn}{PgDn}{Up}259{Backspace}{Esc}");
    s.loadNext(7);
    struct Step {
        std::size_t typed;
        std::string firstShown;
        int pointerRow;
        std::string typedText;  // what row 26 shows behind the help
    };
    // End shows the last page (9 to 30); PgUp goes a page back in both the pointer and the page;
    // PgDn from the first page stops at the last page; a number off the page shows its page.
    const std::vector<Step> steps = {
        {0, "1", 9, ""},     {1, "1", 10, ""},    {2, "9", 24, ""},     {3, "1", 10, ""},
        {4, "1", 3, ""},     {5, "9", 17, ""},    {6, "9", 24, ""},     {7, "9", 23, ""},
        {8, "1", 4, "2"},    {9, "9", 19, "25"},  {10, "9", 19, "259"}, {11, "9", 19, "25"},
    };
    for (const Step& step : steps) {
        s.at(step.typed, [&s, step] {
            SCOPED_TRACE(step.typed);
            EXPECT_EQ(s.indexNumber(1), step.firstShown);
            EXPECT_EQ(s.pointerRows(), std::vector<int>{step.pointerRow});
            std::string typed = s.t.row(26).substr(27, 23);
            while (!typed.empty() && typed.back() == ' ') typed.pop_back();
            EXPECT_EQ(typed, step.typedText.empty() ? "" : "Number: " + step.typedText);
        });
    }
    // The loaded figure keeps its colour when the pointer is elsewhere.
    s.at(1, [&] { EXPECT_EQ(s.t.colourAt(9, 2), 10); });
    s.at(10, [&] { EXPECT_EQ(s.t.colourAt(26, 36), 12); });  // no number starts with 259
    s.at(11, [&] { EXPECT_EQ(s.t.colourAt(26, 36), 15); });
    onProgram::figureIndexPage(s.t.program);
}

TEST(FigureIndexPage, EnterLoadsExactlyAsNewFigureWithTheNumberDoes) {
    // Figure 25 by paging and moving, and by its digits; figure 5 (no description) on the first page.
    struct Case {
        std::string indexKeys;
        std::string number;
    };
    // The pointer starts on figure 2, the loaded one.
    for (const Case& c : std::vector<Case>{{"{PgDn}{Down}{Enter}", "25"}, {"25{Enter}", "25"},
                                           {"{Down}{Down}{Down}{Enter}", "5"}, {"{End}{Enter}", "30"}}) {
        SCOPED_TRACE(c.indexKeys);
        Session byNumber(numberedLibrary(30), c.number + "{Enter}");
        Session byIndex(numberedLibrary(30), c.indexKeys);
        byNumber.loadNext(2);
        byIndex.loadNext(2);
        byNumber.state().singleColour = false;
        byIndex.state().singleColour = false;
        onProgram::newFigure(byNumber.t.program);
        onProgram::figureIndexPage(byIndex.t.program);
        Outcome a = Outcome::of(byNumber.t);
        Outcome b = Outcome::of(byIndex.t);
        EXPECT_EQ(b.state.figureNumber, c.number);
        EXPECT_EQ(byIndex.status(), "SOMA" + c.number + " in LIB.HTM");
        EXPECT_EQ(byIndex.markerColumns(), kBox2);
        expectSame(a, b);
        // Next figure goes on from there in both.
        onProgram::nextFigure(byNumber.t.program);
        onProgram::nextFigure(byIndex.t.program);
        expectSame(Outcome::of(byNumber.t), Outcome::of(byIndex.t));
    }
}

TEST(FigureIndexPage, EnterLoadsTheHighlightedFigureWhereANumberWouldFindAnother) {
    // Typing 1 at F1 loads figure 10, the first tag that starts so; the index loads figure 1.
    Session s("/SOMA10 ten\r\n/11/..\r\n---\r\n/SOMA1 one\r\n/1/1\r\n---\r\n", "{Down}{Enter}");
    onProgram::figureIndexPage(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "1");
    EXPECT_EQ(s.state().rowCount, 1);
    EXPECT_EQ(s.state().columnCount, 1);
    EXPECT_EQ(s.status(), "SOMA1 in LIB.HTM");
}

TEST(FigureIndexPage, EscChangesNothingButTheWorkArea) {
    for (int loaded : {0, 1, 13}) {
        SCOPED_TRACE(loaded);
        Session with(numberedLibrary(30), "{PgDn}{Down}17{End}{Esc}");
        Session without(numberedLibrary(30));
        with.loadNext(loaded);
        without.loadNext(loaded);
        onProgram::figureIndexPage(with.t.program);
        drawFrame(without.t.console.text);
        expectSame(Outcome::of(without.t), Outcome::of(with.t));
        onProgram::nextFigure(with.t.program);
        onProgram::nextFigure(without.t.program);
        expectSame(Outcome::of(without.t), Outcome::of(with.t));
    }
}

TEST(FigureIndexPage, AnEmptyOrMissingLibraryIsSaid) {
    {
        Session s("only a head\r\n<P>/SOMAEND</P>\r\n</HTML>\r\n");
        onProgram::figureIndexPage(s.t.program);
        EXPECT_EQ(s.work(10), "NO figure is found in LIB.HTM.");
        EXPECT_EQ(s.t.colourAt(10, 1), 12);
    }
    {
        Session s(numberedLibrary(2));
        s.t.console.files.closeAll();
        std::filesystem::remove(s.folder / "LIB.HTM");
        onProgram::figureIndexPage(s.t.program);
        EXPECT_EQ(s.work(10), "File (LIB) NOT found.");
    }
}

TEST(FigureIndexPage, WorksOnAHundredThousandFigures) {
    const std::string many = test::manyFigures(100000);
    Session s(many, "{End}{PgUp}{Home}{PgDn}99999{Enter}");
    s.at(0, [&] {
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 1 of 100000");
        EXPECT_EQ(s.indexNumber(1), "1");
        EXPECT_EQ(s.indexNumber(22), "22");
        EXPECT_EQ(s.pointerRows(), std::vector<int>{3});
        EXPECT_EQ(s.t.row(3).substr(0, 16), "►1" + std::string(11, ' ') + "4");
    });
    s.at(1, [&] {
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 100000 of 100000");
        EXPECT_EQ(s.indexNumber(1), "99979");
        EXPECT_EQ(s.indexNumber(22), "100000");
        EXPECT_EQ(s.pointerRows(), std::vector<int>{24});
    });
    s.at(2, [&] {
        EXPECT_EQ(s.indexNumber(1), "99957");
        EXPECT_EQ(s.pointerRows(), std::vector<int>{24});  // figure 99978
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 99978 of 100000");
    });
    s.at(3, [&] { EXPECT_EQ(s.indexNumber(1), "1"); });
    s.at(4, [&] {
        EXPECT_EQ(s.indexNumber(1), "23");
        EXPECT_EQ(s.pointerRows(), std::vector<int>{3});
    });
    s.at(5, [&] { EXPECT_EQ(s.work(1), "LIB.HTM, figure 9 of 100000"); });
    s.at(7, [&] { EXPECT_EQ(s.work(1), "LIB.HTM, figure 999 of 100000"); });
    s.at(9, [&] {
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 99999 of 100000");
        EXPECT_EQ(s.indexNumber(1), "99979");
        EXPECT_EQ(s.pointerRows(), std::vector<int>{23});
    });
    onProgram::figureIndexPage(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "99999");
    EXPECT_EQ(s.markerColumns(), kBox2);
    EXPECT_EQ(s.t.program.library.index().reads(), 1u);
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "100000");
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd);
    // Shown again, the index is not read again; the pointer is on figure 1 after the wrap. The
    // keys are used up, which ends the program at the page.
    s.t.display.beforeEachKey = nullptr;
    EXPECT_THROW(onProgram::figureIndexPage(s.t.program), ProgramEnd);
    EXPECT_EQ(s.t.program.library.index().reads(), 1u);
    EXPECT_EQ(s.pointerRows(), std::vector<int>{3});
    EXPECT_EQ(s.indexNumber(1), "1");
}

TEST(FigureIndexPage, HostileLibrariesListAndLoadWithoutAFault) {
    ScratchFolder folder;
    for (const auto& lib : test::hostileLibraries(false)) {
        SCOPED_TRACE(lib.name);
        folder.write(lib.name + ".HTM", lib.bytes);
        TestProgram t("{End}{PgUp}{Down}{PgDn}1{Backspace}9{Up}{Enter}", folder.path());
        ASSERT_TRUE(t.program.library.open(lib.name));
        onProgram::figureIndexPage(t.program);
        const std::size_t figures = t.program.library.index().size();
        if (figures == 0) {
            EXPECT_EQ(t.row(10).substr(0, 21), "NO figure is found in");
            continue;
        }
        // Whatever the keys reach is loaded as by its number.
        EXPECT_EQ(t.program.library.lastSearch(), LibraryStanding::Found);
        EXPECT_EQ(t.row(20).substr(52, 4), "SOMA");
    }
}

// A save appended to a library that ends with "/SOMAEND" (as every library KALDO makes does)
// lands behind the end line, where next figure and new figure never go: the index lists it,
// marked, and Enter loads it.
std::string libraryWithASaveBehindItsEnd() {
    return numberedLibrary(3) + "<P>/SOMAEND</P>\r\n</BODY></HTML>\r\n/SOMA77\r\n; saved behind\r\n/11/11\r\n---\r\n";
}

TEST(FigureIndexPage, ListsAndLoadsAFigureBehindTheEndLine) {
    Session s(libraryWithASaveBehindItsEnd(), "{End}{Enter}");
    s.loadNext(1);
    s.at(1, [&] {
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 4 of 4");
        EXPECT_EQ(s.indexNumber(4), "77");
        EXPECT_EQ(s.work(6), "►77          4  (behind end)  saved behind");
        EXPECT_EQ(s.work(5).substr(1), "3           2   Figure 3 of the numbered library,");  // unmarked
    });
    onProgram::figureIndexPage(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "77");
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(s.status(), "SOMA77 in LIB.HTM");
    EXPECT_EQ(cubesInGrid(s.state().grid), 4);
}

TEST(PreviousFigure, StepsBackFromTheEndIntoTheFiguresBehindTheEndLine) {
    Session s(libraryWithASaveBehindItsEnd());
    s.loadNext(4);  // the fourth runs into "/SOMAEND": "NO Next figure is found."
    EXPECT_EQ(s.lastSearch(), LibraryStanding::BehindTheEnd);
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "77");
    EXPECT_EQ(s.status(), "SOMA77 in LIB.HTM");
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "3");
}

// The library became a pipe or a device between two keys: the figure index and previous figure
// read it as next figure does, never waiting in the open for a writer nor reading a device without
// end. Each case runs in a child process that a timer ends should it hang.
TEST(FigureIndexPage, ALibraryThatBecameAPipeOrADeviceIsNotFoundAtOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
    };
    const std::vector<Case> changes = {
        {"a pipe", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); }},
        {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    struct Key {
        const char* what;
        std::function<void(Session&)> press;
        int row;
        std::string said;
    };
    const std::vector<Key> keys = {
        {"Shift+F1", [](Session& s) { onProgram::figureIndexPage(s.t.program); }, 10, "File (LIB) NOT found."},
        {"Shift+F7", [](Session& s) { onProgram::previousFigure(s.t.program); }, 10, "Start Of File."},
    };
    for (const Case& c : changes) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(c.what) + ", " + k.what);
            Session s(numberedLibrary(3));
            s.loadNext(2);
            std::filesystem::remove(s.folder / "LIB.HTM");
            c.change(s.folder / "LIB.HTM");
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                alarm(10);
                k.press(s);
                _exit(s.work(k.row) == k.said ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the key did not say: " << k.said;
        }
    }
}

// The page reads descriptions at the offsets of its index: a library replaced while the page is
// open by another file of the same size and time is read again, not shown from stale offsets.
TEST(FigureIndexPage, ReadsTheLibraryAgainWhenAnotherFileTakesItsName) {
    const std::string before = numberedLibrary(3);
    std::string after = before;
    for (const char* tag : {"/SOMA1 ", "/SOMA2 ", "/SOMA3 "}) {
        const std::size_t at = after.find(tag);
        after[at + 5] = static_cast<char>(after[at + 5] + 6);  // 1, 2, 3 become 7, 8, 9
    }
    Session s(before, "{Down}{Esc}");
    s.loadNext(1);
    s.at(0, [&] {
        EXPECT_EQ(s.indexNumber(1), "1");
        const auto time = std::filesystem::last_write_time(s.folder / "LIB.HTM");
        s.folder.write("LIB.NEW", after);
        std::filesystem::last_write_time(s.folder / "LIB.NEW", time);
        std::filesystem::rename(s.folder / "LIB.NEW", s.folder / "LIB.HTM");
    });
    s.at(1, [&] {
        EXPECT_EQ(s.indexNumber(1), "7");
        EXPECT_EQ(s.indexNumber(3), "9");
        EXPECT_EQ(s.work(1), "LIB.HTM, figure 2 of 3");
    });
    onProgram::figureIndexPage(s.t.program);
    EXPECT_EQ(s.t.program.library.index().reads(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The previous figure.

TEST(PreviousFigure, LoadsTheFigureBeforeAndNextFigureGoesOnFromIt) {
    Session s(numberedLibrary(5));
    s.loadNext(4);
    s.state().singleColour = false;
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "3");
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_TRUE(s.state().singleColour);
    EXPECT_EQ(s.status(), "SOMA3 in LIB.HTM");
    EXPECT_EQ(s.markerColumns(), kNext);
    EXPECT_EQ(s.work(1), " Figure 3 of the numbered library, described");

    // The same screen and state as reaching figure 3 by next figure.
    Session forward(numberedLibrary(5));
    forward.loadNext(3);
    expectSame(Outcome::of(forward.t), Outcome::of(s.t));

    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "2");
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "3");
}

TEST(PreviousFigure, AtTheFirstFigureSaysSoAndChangesNothing) {
    Session s(numberedLibrary(3));
    s.loadNext(1);
    const Grid grid = s.state().grid;
    const std::uint64_t behindFigure1 = s.position();
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.work(10), "Start Of File.");
    EXPECT_EQ(s.work(11), "NO Previous figure is found.");
    EXPECT_EQ(s.t.colourAt(10, 1), 12);
    EXPECT_EQ(s.t.colourAt(11, 1), 12);
    // The figure, its number, the last search's outcome and where the library stands all stay.
    EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
    EXPECT_EQ(s.state().figureNumber, "1");
    EXPECT_EQ(s.status(), "SOMA1 in LIB.HTM");
    EXPECT_TRUE(std::equal(&grid.cells[0][0][0], &grid.cells[0][0][0] + kGridSize * kGridSize * kGridSize,
                           &s.state().grid.cells[0][0][0]));
    EXPECT_EQ(s.position(), behindFigure1);
    // Previous figure says the same again; next figure goes on with figure 2.
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.work(11), "NO Previous figure is found.");
    EXPECT_EQ(s.state().figureNumber, "1");
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "2");
}

TEST(PreviousFigure, WhereNothingIsLoadedFromTheLibrary) {
    struct Case {
        std::string name;
        std::function<void(Session&)> before;
        std::string expected;  // the figure loaded, or "" for the start message
    };
    const std::vector<Case> cases = {
        {"right after choosing the library", [](Session&) {}, ""},
        {"after next figure ran past the end", [](Session& s) { s.loadNext(4); }, "3"},
        {"after a number not found", [](Session& s) {
             s.loadNext(1);
             onProgram::newFigure(s.t.program);  // types 99
             EXPECT_EQ(s.lastSearch(), LibraryStanding::NotFound);
         }, "3"},
        {"after the editor closed the library", [](Session& s) {
             s.loadNext(2);
             s.t.console.files.closeAll();
             s.t.program.library.close();
         }, ""},
        {"from inside the tag line of figure 3", [](Session& s) {
             s.loadNext(2);
             // A reading that stopped three bytes into the tag line.
             const std::uint64_t at = s.position() + 3;
             s.t.program.library.readHead([at](LineSplitter* lines) { lines->seek(at); });
         }, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(numberedLibrary(3), "99{Enter}");
        c.before(s);
        onProgram::previousFigure(s.t.program);
        if (c.expected.empty()) {
            EXPECT_EQ(s.work(11), "NO Previous figure is found.");
            // The library is open at its start again: next figure loads the first figure.
            onProgram::nextFigure(s.t.program);
            EXPECT_EQ(s.state().figureNumber, "1");
        } else {
            EXPECT_EQ(s.state().figureNumber, c.expected);
            EXPECT_EQ(s.lastSearch(), LibraryStanding::Found);
        }
    }
}

TEST(PreviousFigure, AfterNewFigureInTheMiddle) {
    Session s(numberedLibrary(20), "17{Enter}");
    onProgram::newFigure(s.t.program);
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "16");
    onProgram::previousFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "15");
    onProgram::nextFigure(s.t.program);
    EXPECT_EQ(s.state().figureNumber, "16");
}

// ---------------------------------------------------------------------------------------------
// From the main loop.

TEST(FigureIndexKeys, ShiftF1AndShiftF7ServeTheMainLoop) {
    ScratchFolder folder;
    folder.write("SFIGBASE.HTM", numberedLibrary(12));
    TestProgram t("{Enter}{F7}{F7}{F7}{Shift+F7}{Shot a}{Shift+F1}{Down}{Down}{Down}{Enter}{Shot b}{F7}{Shot c}",
                  folder.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    auto statusOf = [&](const std::string& shot) {
        std::string text = folder.read(shot + ".txt");
        std::istringstream in(text);
        std::string line;
        for (int r = 1; r <= 20; ++r) std::getline(in, line);
        line = line.substr(line.find("SOMA"));
        return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(statusOf("a"), "SOMA2 in SFIGBASE.HTM");
    EXPECT_EQ(statusOf("b"), "SOMA5 in SFIGBASE.HTM");
    EXPECT_EQ(statusOf("c"), "SOMA6 in SFIGBASE.HTM");
}

}  // namespace
}  // namespace kaldo

// Where the open library stands after each thing done to it, without a console: which figure a
// search from there reads next (what F7 loads) and which figure previous figure goes to (what
// Shift+F7 loads). Each rule of the key scripts in library_cursor_test.cpp, on the object alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/OpenLibrary.h"
#include "platform/OpenFiles.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

const std::string kHead = "A small library\r\n";
const std::string kFigures = kHead +
                             "/SOMA1 one\r\n; Figure one\r\n/11/11\r\n---\r\n"
                             "/SOMA2 two\r\n; Figure two\r\n/1/1\r\n---\r\n"
                             "/SOMA3 three\r\n; Figure three\r\n/111\r\n---\r\n";
const std::string kWithEndLine = kFigures + "<P>/SOMAEND</P>\r\n/SOMA77\r\n; saved behind\r\n/11/11\r\n---\r\n";
const std::string kFour = "/SOMA4 four\r\n; Figure four\r\n/1111\r\n---\r\n";
const std::string kZero = "/SOMA0 zero\r\n; Figure zero\r\n/1\r\n---\r\n";

// LIB.HTM in a scratch folder, chosen as the open library.
struct Library {
    explicit Library(const std::string& bytes) : files(folder.path()) {
        folder.write("LIB.HTM", bytes);
        EXPECT_TRUE(open.open("LIB"));
    }
    // What a search for "/SOMA" + tag reads: the figure's number, "" when it finds none.
    std::string find(std::string_view tag = {}) {
        auto figure = std::make_unique<Figure>();
        FigureBlock block;
        return open.find(tag, block, *figure) ? block.number : std::string();
    }
    // F7: the next figure; past the last one the library starts again.
    std::string next() {
        const std::string number = find();
        if (number.empty()) open.ranPastTheEnd();
        return number;
    }
    // The figure previous figure goes to, as Shift+F7 finds it ("" when none).
    std::string before() {
        open.followFileChanges();
        if (!open.refreshIndex()) return {};
        const std::size_t k = open.figureBefore();
        return k == OpenLibrary::npos ? std::string() : std::string(open.index()[k].figureNumber());
    }
    // Shift+F1's Enter on figure `k` of the index.
    bool loadIndexed(std::size_t k) {
        EXPECT_TRUE(open.refreshIndex());
        auto figure = std::make_unique<Figure>();
        FigureBlock block;
        return open.loadIndexed(open.index()[k], block, *figure);
    }
    // The batch: every figure read on from where the library stands, or `count` of them.
    void batch(int count = -1) {
        auto figure = std::make_unique<Figure>();
        FigureBlock block;
        LibraryReading reading(open);
        for (int k = 0; k != count && reading.next(block, *figure); ++k) {
        }
    }
    void writeOver(const std::string& bytes) const {
        std::ofstream(folder / "LIB.HTM", std::ios::binary | std::ios::trunc) << bytes;
    }
    void append(const std::string& bytes) const {
        std::ofstream(folder / "LIB.HTM", std::ios::binary | std::ios::app) << bytes;
    }
    void replaceBy(const std::string& bytes) const {
        folder.write("LIB.NEW", bytes);
        std::filesystem::rename(folder / "LIB.NEW", folder / "LIB.HTM");
    }

    ScratchFolder folder;
    OpenFiles files;
    OpenLibrary open{files};
};

struct Case {
    const char* what;
    const std::string& bytes;
    std::function<void(Library&)> steps;
    LibraryStanding standing;  // after the steps
    std::string before;        // the figure previous figure goes to from there
    std::string next;          // the figure next figure reads from there
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Library lib(c.bytes);
        c.steps(lib);
        EXPECT_EQ(lib.open.standing(), c.standing);
        EXPECT_EQ(lib.before(), c.before);
        EXPECT_EQ(lib.next(), c.next);
    }
}

TEST(OpenLibrary, EachThingDoneToItLeavesItWhereTheNextKeysGoOn) {
    using S = LibraryStanding;
    check({
        {"just opened", kFigures, [](Library&) {}, S::Found, "", "1"},
        {"a figure found by its number", kFigures, [](Library& l) { EXPECT_EQ(l.find("2"), "2"); }, S::Found, "1", "3"},
        {"the first figure found", kFigures, [](Library& l) { l.next(); }, S::Found, "", "2"},
        // The search read to the end: previous figure goes to the last figure before it.
        {"a number not found", kFigures, [](Library& l) { EXPECT_EQ(l.find("9"), ""); }, S::NotFound, "3", ""},
        {"a number not found before an end line", kWithEndLine, [](Library& l) { l.find("9"); }, S::NotFound, "3",
         "77"},
        // The head listing stops just behind the first tag line.
        {"the head read", kFigures,
         [](Library& l) {
             l.open.readHead([](LineSplitter* lines) {
                 std::string line;
                 while (lines->next(line) && line.find("/SOMA") == std::string::npos) {
                 }
             });
         },
         S::Found, "1", "2"},
        {"next figure past the end", kFigures, [](Library& l) { for (int k = 0; k < 4; ++k) l.next(); },
         S::BehindTheEnd, "3", "1"},
        {"next figure past the end line", kWithEndLine, [](Library& l) { for (int k = 0; k < 4; ++k) l.next(); },
         S::BehindTheEnd, "77", "1"},
        // The batch read to the end of the file, just behind the last figure's block.
        {"the batch", kFigures, [](Library& l) { l.batch(); }, S::Found, "2", ""},
        {"the batch after a number not found", kFigures,
         [](Library& l) {
             l.find("9");
             l.open.open("LIB");
             l.batch(1);
         },
         S::NotFound, "1", "2"},
        {"the batch stopped after the first figure", kFigures, [](Library& l) { l.batch(1); }, S::Found, "", "2"},
        {"the batch up to an end line", kWithEndLine, [](Library& l) { l.batch(); }, S::Found, "3", "77"},
        // A save or the editor: the library counts as read to its end; previous figure has nothing.
        {"closed", kFigures, [](Library& l) {
             l.next();
             l.open.close();
         }, S::Closed, "", ""},
        {"closed after next figure ran past the end", kFigures,
         [](Library& l) {
             for (int k = 0; k < 4; ++k) l.next();
             l.open.close();
         },
         S::Closed, "3", ""},
        {"opened again after a save", kFigures,
         [](Library& l) {
             l.next();
             l.open.close();
             l.open.open("LIB");
         },
         S::Found, "", "1"},
        {"a figure of the index loaded", kFigures, [](Library& l) { EXPECT_TRUE(l.loadIndexed(1)); }, S::Found, "1",
         "3"},
        {"the figure behind the end line loaded from the index", kWithEndLine,
         [](Library& l) { EXPECT_TRUE(l.loadIndexed(3)); }, S::Found, "3", ""},
        {"the image batch leaves the end", kFigures,
         [](Library& l) {
             for (int k = 0; k < 4; ++k) l.next();
             EXPECT_TRUE(l.open.leaveTheEnd());
             EXPECT_FALSE(l.open.leaveTheEnd());
         },
         S::Found, "", "1"},
        {"another library chosen", kFigures,
         [](Library& l) {
             l.next();
             l.next();
             l.open.open("LIB");
         },
         S::Found, "", "1"},
    });
}

// The file changed between two keys: the library follows the figure last read where the file now
// holds it, else starts again; nothing is read from the file as it was.
TEST(OpenLibrary, FollowsTheFigureLastReadWhenTheFileChanges) {
    using S = LibraryStanding;
    std::string otherSecond = kFigures;
    otherSecond.replace(otherSecond.find("/SOMA2 two"), 10, "/SOMA5 six");
    const std::string zeroFirst = kHead + kZero + kFigures.substr(kHead.size());
    check({
        {"a figure appended", kFigures, [](Library& l) {
             l.next();
             l.append(kFour);
         }, S::Found, "", "2"},
        {"a figure put before the one loaded", kFigures,
         [&](Library& l) {
             l.next();
             l.writeOver(zeroFirst);
         },
         S::Found, "0", "2"},
        {"replaced by another file", kFigures,
         [&](Library& l) {
             l.next();
             l.replaceBy(otherSecond);
         },
         S::Found, "", "5"},
        {"the loaded figure gone", kFigures,
         [](Library& l) {
             l.next();
             l.next();
             l.writeOver(kFigures.substr(0, kFigures.find("/SOMA2")));
         },
         S::Found, "", "1"},
        {"emptied", kFigures, [](Library& l) {
             l.next();
             l.writeOver(kHead);
         }, S::Found, "", ""},
        {"shorter than where it stands", kFigures,
         [](Library& l) {
             for (int k = 0; k < 3; ++k) l.next();
             l.writeOver("/SOMA3 three\r\n/1\r\n---\r\n");
         },
         S::Found, "", ""},
        {"deleted", kFigures, [](Library& l) {
             l.next();
             std::filesystem::remove(l.folder / "LIB.HTM");
         }, S::Found, "", ""},
        {"a figure appended after a search that found nothing", kFigures,
         [](Library& l) {
             l.find("9");
             l.append(kFour);
         },
         S::NotFound, "", "1"},
        {"changed after a save", kFigures,
         [](Library& l) {
             l.next();
             l.open.close();
             l.writeOver(kFigures + kFour);
         },
         S::Closed, "", ""},
    });
}

// A search that finds nothing, at the end or in a closed library, says so whatever the last one
// found: no caller has to set the standing first.
TEST(OpenLibrary, EverySearchSetsItsOwnOutcome) {
    Library lib(kFigures);
    EXPECT_EQ(lib.find("3"), "3");
    EXPECT_EQ(lib.open.standing(), LibraryStanding::Found);
    EXPECT_EQ(lib.find(), "");
    EXPECT_EQ(lib.open.standing(), LibraryStanding::NotFound);
    lib.open.startAgain();
    EXPECT_EQ(lib.find("2"), "2");
    EXPECT_EQ(lib.open.standing(), LibraryStanding::Found);
    lib.open.close();
    EXPECT_EQ(lib.find(), "");
    EXPECT_EQ(lib.open.standing(), LibraryStanding::Closed);
    EXPECT_EQ(lib.open.lastSearch(), LibraryStanding::NotFound);
}

}  // namespace
}  // namespace kaldo

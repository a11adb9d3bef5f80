// The name and the quick figure count the command-line modes take from a library before reading it.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "library/LibraryName.h"

namespace kaldo {
namespace {

TEST(LibraryName, TheExtensionIsDroppedInAnyCaseAndOnlyAtTheEnd) {
    EXPECT_EQ(libraryBaseName("SFIGBASE"), "SFIGBASE");
    EXPECT_EQ(libraryBaseName("sfigbase.htm"), "sfigbase");
    EXPECT_EQ(libraryBaseName("soma/lib.HtM"), "soma/lib");
    EXPECT_EQ(libraryBaseName(".HTM"), "");
    EXPECT_EQ(libraryBaseName("HTM"), "HTM");
    EXPECT_EQ(libraryBaseName("lib.HTM.bak"), "lib.HTM.bak");
    EXPECT_EQ(libraryBaseName("libxhtm"), "libxhtm");
}

// The count is what the reader will meet: tag lines before "/SOMAEND", whatever ends the lines,
// wherever on a line (however long) the tag stands.
TEST(LibraryName, TheFigureCountIsTheTagLinesBeforeTheEndOfTheList) {
    const std::string longLine(100000, 'x');
    const struct {
        const char* what;
        std::string text;
        int figures;
    } cases[] = {
        {"CR LF", "head\r\n/SOMA1\r\n/111\r\n---\r\n/SOMA2 b\r\n/111\r\n---\r\n", 2},
        {"lone LF and lone CR", "/SOMA1\n/111\n---\r/SOMA2\r/111\r---\r", 2},
        {"a last tag line without a line end", "/SOMA1\r\n/111\r\n---\r\n/SOMA2", 2},
        {"a tag far into a long line", longLine + "/SOMA7\r\n/111\r\n---\r\n", 1},
        {"a long line before the tag line", longLine + "\r\n/SOMA7\r\n/111\r\n---\r\n", 1},
        {"one tag line holding two tags", "/SOMA1 /SOMA2\r\n/111\r\n---\r\n", 1},
        {"the end of the list", "/SOMA1\r\n/111\r\n---\r\n; /SOMAEND\r\n/SOMA2\r\n/111\r\n---\r\n", 1},
        {"the end of the list on a tag line", "/SOMA1\r\n---\r\n/SOMAEND /SOMA2\r\n", 1},
        {"a tag cut by a line end", "/SO\r\nMA1\r\n/SOM\nA2\n", 0},
        {"no figure", "only a head\r\n", 0},
        {"an empty file", "", 0},
    };
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        folder.write("LIB.HTM", c.text);
        EXPECT_EQ(countLibraryFigures(folder / "LIB.HTM"), c.figures) << c.what;
    }
    test::ScratchFolder empty;
    EXPECT_EQ(countLibraryFigures(empty / "MISSING.HTM"), 0);
}

}  // namespace
}  // namespace kaldo

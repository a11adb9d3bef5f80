// F8 on the 3D screen, run headless: it asks what to write, then the shown figure's picture and
// solids are written beside its library under the library's name, the figure's number and the
// solution's, and one line says so on the screen, the steps screen too; an earlier export's files
// are never replaced; the picture is the figure as shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace kaldo::test {
namespace {

// Lists the exports in a scratch folder so a test can compare them with a whole expected list: a
// file too many fails it just as a missing one does.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The copied libraries and the after.txt shot lie in the same folder; they have no "-3d"
        // in their names and so stay out of the list.
        if (name.find("-3d") != std::string::npos) names.push_back(name);
    }
    // A directory iterator gives no fixed order. The sort is by byte, and "-" comes before ".", so
    // SFIGBASE-1-3d-pieces.stl stands ahead of SFIGBASE-1-3d.obj. Expected lists must be written
    // in this order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LookExport, F8WritesThePictureAndTheSolidsOfTheShownFigure) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> files;
        const char* line;
    };
    // Each script ends with {Shot after}, whose text is searched for `line`. A part of the line is
    // enough: the first case names three of its five files. In the solutions case the number
    // before "-3d" goes from 2 to 3 with the second {PgDn}; in the last case the second export
    // takes "-2" before each extension.
    const std::vector<Case> cases = {
        {"a solution", "{Enter}{F1}1{Enter}{F2}{Shift+F3}{F8}a{Shot after}",
         {"SFIGBASE-1-3d-pieces.3mf", "SFIGBASE-1-3d-pieces.stl", "SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png",
          "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.png, SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj"},
        {"a figure not solved", "{Enter}{F1}1{Enter}{Shift+F3}{F8}a{Shot after}",
         {"SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png", "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.png, SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj"},
        {"solutions 2 and 3 of the all-solutions screen",
         "{Enter}{F1}1{Enter}{Shift+F2}{PgDn}{Shift+F3}{F8}a{Esc}{PgDn}{Shift+F3}{F8}a{Shot after}",
         {"SFIGBASE-1-2-3d-pieces.3mf", "SFIGBASE-1-2-3d-pieces.stl", "SFIGBASE-1-2-3d.obj", "SFIGBASE-1-2-3d.png",
          "SFIGBASE-1-2-3d.stl", "SFIGBASE-1-3-3d-pieces.3mf", "SFIGBASE-1-3-3d-pieces.stl", "SFIGBASE-1-3-3d.obj",
          "SFIGBASE-1-3-3d.png", "SFIGBASE-1-3-3d.stl"},
         "Written: SFIGBASE-1-3-3d.png, "},
        {"figure 1 of two libraries", "{Enter}{F1}1{Enter}{Shift+F3}{F8}a{Esc}{F10}OTHER{Enter}{F1}1{Enter}{Shift+F3}{F8}a{Shot after}",
         {"OTHER-1-3d.obj", "OTHER-1-3d.png", "OTHER-1-3d.stl", "SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png",
          "SFIGBASE-1-3d.stl"},
         "Written: OTHER-1-3d.png, "},
        {"twice the same figure", "{Enter}{F1}1{Enter}{Shift+F3}{F8}a{Drag 90 0}{F8}a{Shot after}",
         {"SFIGBASE-1-3d-2.obj", "SFIGBASE-1-3d-2.png", "SFIGBASE-1-3d-2.stl", "SFIGBASE-1-3d.obj",
          "SFIGBASE-1-3d.png", "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d-2.png, SFIGBASE-1-3d-2.stl, SFIGBASE-1-3d-2.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string library = readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM");
        dir.write("SFIGBASE.HTM", library);
        // The same bytes under a second name, so figure 1 is the same in both and only the
        // library's name can keep their exports apart.
        dir.write("OTHER.HTM", library);
        ASSERT_EQ(runKaldo(dir.path(), c.keys), 0);
        EXPECT_EQ(filesIn(dir.path()), c.files);
        // The names alone would also match files that were created but left empty or cut off after
        // a few bytes.
        for (const std::string& f : c.files) EXPECT_GT(std::filesystem::file_size(dir.path() / f), 100u) << f;
        const std::string words = dir.read("after.txt");
        EXPECT_NE(words.find(c.line), std::string::npos) << words;
    }
    // The picture is 1920 wide.
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM"));
    ASSERT_EQ(runKaldo(dir.path(), "{Enter}{F1}1{Enter}{Shift+F3}{F8}a"), 0);
    const std::string png = dir.read("SFIGBASE-1-3d.png");
    // A PNG has 8 signature bytes, then the length and type of its first chunk, then the width in
    // bytes 16 to 19 and the height up to byte 23. A shorter file must stop the test before it is
    // indexed.
    ASSERT_GT(png.size(), 24u);
    // The width is stored high byte first, and its low two bytes are enough: 7 * 256 + 128 = 1920.
    // Without the casts a signed char would turn 128 into -128 and give 1664.
    EXPECT_EQ(static_cast<unsigned char>(png[18]) * 256 + static_cast<unsigned char>(png[19]), 1920);
}

// The answer to F8's question: each choice writes its files only, and a key that is no answer
// writes nothing; the question and the line that follows are on the screen, the steps screen
// included.
TEST(LookExport, F8AsksWhatToWriteAndSaysWhatItWrote) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> files;
        const char* line;
    };
    // The scripts leave out the first {Enter}, which the loop adds. Where `line` ends in "\n" no
    // further name may follow on the row, so a choice that reports too much fails. An unsolved
    // figure is not offered S, and pressing s there counts as no answer. In the last case the
    // picture already present does not push the solids to a "-2" name.
    const std::vector<Case> cases = {
        {"the question", "{F1}1{Enter}{F2}{Shift+F3}{F8}{Shot after}", {},
         "Export what? P picture, F figure solid, S pieces for printing, A all (Esc: nothing)"},
        {"the question for a figure not solved", "{F1}1{Enter}{Shift+F3}{F8}{Drag 30 0}{Shot after}", {},
         "Export what? P picture, F figure solid, A all (Esc: nothing)"},
        {"the picture", "{F1}1{Enter}{F2}{Shift+F3}{F8}p{Shot after}", {"SFIGBASE-1-3d.png"},
         "Written: SFIGBASE-1-3d.png\n"},
        {"the figure solid", "{F1}1{Enter}{F2}{Shift+F3}{F8}F{Shot after}", {"SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj\n"},
        {"the pieces for printing", "{F1}1{Enter}{F2}{Shift+F3}{F8}s{Shot after}",
         {"SFIGBASE-1-3d-pieces.3mf", "SFIGBASE-1-3d-pieces.stl"},
         "Written: SFIGBASE-1-3d-pieces.3mf, SFIGBASE-1-3d-pieces.stl\n"},
        {"no pieces of a figure not solved", "{F1}1{Enter}{Shift+F3}{F8}s{Shot after}", {}, "Nothing exported."},
        {"Esc", "{F1}1{Enter}{F2}{Shift+F3}{F8}{Esc}{Shot after}", {}, "Nothing exported."},
        {"on the steps screen", "{F1}1{Enter}{F2}{Shift+F3}b{PgDn}{F8}a{Shot after}",
         {"SFIGBASE-1-3d-pieces.3mf", "SFIGBASE-1-3d-pieces.stl", "SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png",
          "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.png, SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj, SFIGBASE-1-3d-pieces.3mf, "
         "SFIGBASE-1-3d-pieces.stl\n"},
        {"a picture, then the solids beside it", "{F1}1{Enter}{F2}{Shift+F3}{F8}p{F8}f{Shot after}",
         {"SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png", "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM"));
        ASSERT_EQ(runKaldo(dir.path(), std::string("{Enter}") + c.keys), 0);
        EXPECT_EQ(filesIn(dir.path()), c.files);
        const std::string words = dir.read("after.txt");
        EXPECT_NE(words.find(c.line), std::string::npos) << words;
    }
}

// The picture F8 writes is the figure as the screen shows it: the pieces apart in the exploded
// view, a hidden piece left out, the building step's pieces.
TEST(LookExport, ThePictureIsTheFigureAsShown) {
    // The second member holds the keys pressed on the 3D screen just before F8; the empty one is
    // the plain view the others must differ from.
    const std::vector<std::pair<const char*, const char*>> views = {
        {"whole", ""}, {"apart", "e"}, {"piece 3 hidden", "3"}, {"the first step", "b"}};
    // Outlives the folder of each pass. A failed run leaves the test at once, so index i here is
    // always the view at index i.
    std::vector<std::string> pictures;
    for (const auto& [name, keys] : views) {
        SCOPED_TRACE(name);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM"));
        ASSERT_EQ(runKaldo(dir.path(), std::string("{Enter}{F1}1{Enter}{F2}{Shift+F3}") + keys + "{F8}p"), 0);
        pictures.push_back(dir.read("SFIGBASE-1-3d.png"));
        // One empty picture would still differ from the other three and pass the comparison below.
        EXPECT_GT(pictures.back().size(), 100u);
    }
    // Starting j at i + 1 compares each pair once, six for four views, and never a picture with
    // itself.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << views[i].first << " and " << views[j].first;
}

}  // namespace
}  // namespace kaldo::test

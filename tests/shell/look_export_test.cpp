// F8 on the 3D screen, run headless: the shown figure's picture and solids written beside its
// library under the library's name, the figure's number and the solution's, and the line that
// says so on the screen; an earlier export's files are never replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace kaldo::test {
namespace {

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("-3d") != std::string::npos) names.push_back(name);
    }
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
    const std::vector<Case> cases = {
        {"a solution", "{Enter}{F1}1{Enter}{F2}{Shift+F3}{F8}{Shot after}",
         {"SFIGBASE-1-3d-pieces.3mf", "SFIGBASE-1-3d-pieces.stl", "SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png",
          "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.png, SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj"},
        {"a figure not solved", "{Enter}{F1}1{Enter}{Shift+F3}{F8}{Shot after}",
         {"SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png", "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d.png, SFIGBASE-1-3d.stl, SFIGBASE-1-3d.obj"},
        {"solutions 2 and 3 of the all-solutions screen",
         "{Enter}{F1}1{Enter}{Shift+F2}{PgDn}{Shift+F3}{F8}{Esc}{PgDn}{Shift+F3}{F8}{Shot after}",
         {"SFIGBASE-1-2-3d-pieces.3mf", "SFIGBASE-1-2-3d-pieces.stl", "SFIGBASE-1-2-3d.obj", "SFIGBASE-1-2-3d.png",
          "SFIGBASE-1-2-3d.stl", "SFIGBASE-1-3-3d-pieces.3mf", "SFIGBASE-1-3-3d-pieces.stl", "SFIGBASE-1-3-3d.obj",
          "SFIGBASE-1-3-3d.png", "SFIGBASE-1-3-3d.stl"},
         "Written: SFIGBASE-1-3-3d.png, "},
        {"figure 1 of two libraries", "{Enter}{F1}1{Enter}{Shift+F3}{F8}{Esc}{F10}OTHER{Enter}{F1}1{Enter}{Shift+F3}{F8}{Shot after}",
         {"OTHER-1-3d.obj", "OTHER-1-3d.png", "OTHER-1-3d.stl", "SFIGBASE-1-3d.obj", "SFIGBASE-1-3d.png",
          "SFIGBASE-1-3d.stl"},
         "Written: OTHER-1-3d.png, "},
        {"twice the same figure", "{Enter}{F1}1{Enter}{Shift+F3}{F8}{Drag 90 0}{F8}{Shot after}",
         {"SFIGBASE-1-3d-2.obj", "SFIGBASE-1-3d-2.png", "SFIGBASE-1-3d-2.stl", "SFIGBASE-1-3d.obj",
          "SFIGBASE-1-3d.png", "SFIGBASE-1-3d.stl"},
         "Written: SFIGBASE-1-3d-2.png, SFIGBASE-1-3d-2.stl, SFIGBASE-1-3d-2.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string library = readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM");
        dir.write("SFIGBASE.HTM", library);
        dir.write("OTHER.HTM", library);
        ASSERT_EQ(runKaldo(dir.path(), c.keys), 0);
        EXPECT_EQ(filesIn(dir.path()), c.files);
        for (const std::string& f : c.files) EXPECT_GT(std::filesystem::file_size(dir.path() / f), 100u) << f;
        const std::string words = dir.read("after.txt");
        EXPECT_NE(words.find(c.line), std::string::npos) << words;
    }
    // The picture is 1920 wide.
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM"));
    ASSERT_EQ(runKaldo(dir.path(), "{Enter}{F1}1{Enter}{Shift+F3}{F8}"), 0);
    const std::string png = dir.read("SFIGBASE-1-3d.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(static_cast<unsigned char>(png[18]) * 256 + static_cast<unsigned char>(png[19]), 1920);
}

}  // namespace
}  // namespace kaldo::test

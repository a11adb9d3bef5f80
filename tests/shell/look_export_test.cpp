// F8 on the 3D screen, run headless: the shown figure's picture and solids written into the
// current folder under its number, and the line that says so on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace kaldo::test {
namespace {

TEST(LookExport, F8WritesThePictureAndTheSolidsOfTheShownFigure) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"a solution", "{Enter}{F1}1{Enter}{F2}{Shift+F3}{F8}{Shot after}",
         {"1-3d-pieces.3mf", "1-3d-pieces.stl", "1-3d.obj", "1-3d.png", "1-3d.stl"}},
        {"a figure not solved", "{Enter}{F1}1{Enter}{Shift+F3}{F8}{Shot after}", {"1-3d.obj", "1-3d.png", "1-3d.stl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", readFile(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM"));
        ASSERT_EQ(runKaldo(dir.path(), c.keys), 0);
        for (const std::string& f : c.files) {
            EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / f)) << f;
            EXPECT_GT(std::filesystem::file_size(dir.path() / f), 100u) << f;
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "1-3d-pieces.stl") && c.files.size() == 3);
        const std::string words = dir.read("after.txt");
        EXPECT_NE(words.find("Written: 1-3d.png, 1-3d.stl, 1-3d.obj"), std::string::npos) << words;
        const std::string png = dir.read("1-3d.png");
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(static_cast<unsigned char>(png[18]) * 256 + static_cast<unsigned char>(png[19]), 1920);
    }
}

}  // namespace
}  // namespace kaldo::test

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/ScreenDump.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

// A shot (a key script's {Shot}, --screenshot) is written under a hidden name of its own and put
// in place when whole: another run's hidden file in the way, of any name it might have, is left
// alone and does not stop this one.
TEST(ScreenDump, AShotIsWrittenBesideAnotherRunsHiddenFile) {
    for (const bool folderInTheWay : {false, true}) {
        ScratchFolder dir;
        if (folderInTheWay)
            std::filesystem::create_directory(dir / ".SHOT.png.part");
        else
            dir.write(".SHOT.png.part", "another run's picture");
        ASSERT_TRUE(writeFile(dir / "SHOT.png", "picture")) << folderInTheWay;
        EXPECT_EQ(dir.read("SHOT.png"), "picture");
        if (!folderInTheWay) {
            EXPECT_EQ(dir.read(".SHOT.png.part"), "another run's picture");
        }
        EXPECT_TRUE(std::filesystem::exists(dir / ".SHOT.png.part"));
    }
}

// A shot over a read-only picture is refused and keeps it; one to a folder fails.
TEST(ScreenDump, AReadOnlyPictureOrAFolderIsNotWritten) {
    ScratchFolder dir;
    dir.write("KEPT.png", "earlier");
    ASSERT_EQ(chmod((dir / "KEPT.png").c_str(), 0444), 0);
    EXPECT_FALSE(writeFile(dir / "KEPT.png", "picture"));
    EXPECT_EQ(dir.read("KEPT.png"), "earlier");
    std::filesystem::create_directory(dir / "FOLDER.png");
    EXPECT_FALSE(writeFile(dir / "FOLDER.png", "picture"));
}

}  // namespace
}  // namespace kaldo

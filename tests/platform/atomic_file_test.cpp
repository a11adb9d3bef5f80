#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/AtomicFile.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

std::vector<std::string> namesIn(const ScratchFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The report grows under a hidden name beside the report and takes the report's place only when
// put there; given up, it leaves nothing behind and the earlier report as it was.
TEST(AtomicFile, TakesTheReportsPlaceOnlyWhenComplete) {
    ScratchFolder dir;
    dir.write("LIB.HTB", "earlier");
    chmod((dir / "LIB.HTB").c_str(), 0640);
    {
        AtomicFile report(dir / "LIB.HTB");
        ASSERT_TRUE(report.temporary());
        EXPECT_TRUE(report.existedBefore());
        EXPECT_EQ(report.file().parent_path(), dir.path());
        EXPECT_EQ(report.file().filename().string().substr(0, 9), ".LIB.HTB.");
        write(report.file(), "cut");
    }
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"LIB.HTB"});
    EXPECT_EQ(dir.read("LIB.HTB"), "earlier");
    {
        AtomicFile report(dir / "LIB.HTB");
        write(report.file(), "complete");
        std::string error;
        ASSERT_TRUE(report.putInPlace(error)) << error;
    }
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"LIB.HTB"});
    EXPECT_EQ(dir.read("LIB.HTB"), "complete");
    struct stat info {};
    ASSERT_EQ(stat((dir / "LIB.HTB").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the access of the report it replaced
}

// A link leads to the file that is replaced; the link stays. A device is written as it is.
TEST(AtomicFile, LinksAreFollowedAndDevicesWrittenDirectly) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "reports");
    dir.write("reports/REAL.HTB", "earlier");
    std::filesystem::create_symlink("reports/REAL.HTB", dir / "LIB.HTB");
    {
        AtomicFile report(dir / "LIB.HTB");
        ASSERT_TRUE(report.temporary());
        EXPECT_EQ(report.file().parent_path().filename(), "reports");
        write(report.file(), "complete");
        std::string error;
        ASSERT_TRUE(report.putInPlace(error)) << error;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "LIB.HTB"));
    EXPECT_EQ(dir.read("reports/REAL.HTB"), "complete");

    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", dir / "FULL.HTB");
        AtomicFile report(dir / "FULL.HTB");
        EXPECT_FALSE(report.temporary());
        EXPECT_EQ(report.file(), dir / "FULL.HTB");
    }
    std::filesystem::create_directory(dir / "ADIR.HTB");
    AtomicFile folder(dir / "ADIR.HTB");
    EXPECT_FALSE(folder.temporary());
}

}  // namespace
}  // namespace kaldo

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/StopSignals.h"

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

// A signal that ends the program removes the temporary file being written (as --solutions and
// --batch have one), whichever of them it is.
TEST(AtomicFile, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGABRT}) {
        ScratchFolder dir;
        const pid_t child = fork();
        if (child == 0) {
            removeTemporaryFilesOnSignals(true);
            AtomicFile report(dir / "LIB-1.HTM");
            write(report.file(), "half");
            std::raise(signal);
            _exit(0);  // not reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{}) << signal;
    }
}

// Only what is plainly a left-over of ours goes: the name pattern, a regular file of this user's,
// unchanged for the given age, locked by no running program.
TEST(AtomicFile, ALeftOverTemporaryFileIsRemovedOnlyWhenItIsOurs) {
    ScratchFolder dir;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    auto make = [&](const std::string& name, bool aged) {
        dir.write(name, "left");
        if (aged) std::filesystem::last_write_time(dir / name, old);
    };
    make(".LIB.HTB.a1B2c3", true);   // left over: goes
    make(".LIB.HTB.d4E5f6", false);  // young: may be another run's
    make(".LIB.HTB.a1B2c", true);    // five characters: not our pattern
    make(".LIB.HTB.a1B2c!", true);
    make(".LIB.HTBX.a1B2c3", true);  // another report's
    make("LIB.HTB.a1B2c3", true);
    make(".LIB.HTB.g7H8i9", true);   // held by a running program
    const int held = ::open((dir / ".LIB.HTB.g7H8i9").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::filesystem::create_symlink(dir / ".LIB.HTB.d4E5f6", dir / ".LIB.HTB.j0K1l2");
    {
        AtomicFile report(dir / "LIB.HTB");
        ASSERT_TRUE(report.temporary());
        std::string error;
        ASSERT_TRUE(report.putInPlace(error)) << error;
    }
    ::close(held);
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".LIB.HTB.a1B2c", ".LIB.HTB.a1B2c!", ".LIB.HTB.d4E5f6",
                                                      ".LIB.HTB.g7H8i9", ".LIB.HTB.j0K1l2", ".LIB.HTBX.a1B2c3",
                                                      "LIB.HTB", "LIB.HTB.a1B2c3"}));
    // Once unlocked and as old, the held one is a left-over too.
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path(), "LIB.HTB"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / ".LIB.HTB.g7H8i9"));
}

}  // namespace
}  // namespace kaldo

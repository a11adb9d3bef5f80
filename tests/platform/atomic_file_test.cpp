#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>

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

// What writeWhole does with each kind of target. A read-only file is kept (root included), a
// pipe that no program reads is refused at once instead of waiting for a reader, a pipe that is
// read and a device are written as they stand, and a file whose folder takes no temporary file is
// refused rather than written over in its place.
TEST(AtomicFile, EachKindOfTargetIsWrittenWholeOrRefusedAtOnce) {
    struct Case {
        const char* target;
        bool written;
        const char* reason;  // when refused
    };
    const Case cases[] = {
        {"read-only file", false, "Permission denied"},
        {"pipe without a reader", false, "No such device or address"},
        {"pipe with a reader", true, ""},
        {"device", true, ""},
        {"file in a read-only folder", false, ""},  // the folder's own reason
    };
    for (const Case& c : cases) {
        const std::string target = c.target;
        ScratchFolder dir;
        const std::filesystem::path name = dir / "LIB.HTB";
        std::string reason = c.reason;
        int reader = -1;
        std::optional<test::ReadOnlyFolder> locked;
        if (target == "read-only file" || target == "file in a read-only folder") {
            dir.write("LIB.HTB", "earlier");
            ASSERT_EQ(chmod(name.c_str(), target == "read-only file" ? 0444 : 0644), 0);
        } else if (target == "device") {
            std::filesystem::create_symlink("/dev/null", name);
        } else {
            ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
            if (target == "pipe with a reader") reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
        }
        if (target == "file in a read-only folder") {
            locked.emplace(dir.path());
            if (locked->reason().empty()) continue;  // nothing here stops writing into the folder
            reason = locked->reason();
        }
        // In a child that an alarm ends, so that a write waiting for a reader fails the case.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::alarm(5);
            AtomicFile file(name);
            std::string error;
            const bool ok = file.writeWhole("complete", error);
            const std::string answer = (ok ? "written" : "refused: ") + error;
            if (::write(pipeEnds[1], answer.data(), answer.size()) < 0) _exit(2);
            _exit(0);
        }
        ::close(pipeEnds[1]);
        int status = 0;
        waitpid(child, &status, 0);
        char answer[200] = {};
        const ssize_t got = ::read(pipeEnds[0], answer, sizeof answer - 1);
        ::close(pipeEnds[0]);
        EXPECT_TRUE(WIFEXITED(status)) << target << ": the write waited";
        EXPECT_EQ(std::string(answer, got > 0 ? static_cast<std::size_t>(got) : 0),
                  c.written ? std::string("written") : "refused: " + reason)
            << target;
        if (reader >= 0) {
            char bytes[16] = {};
            EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, bytes, 16)))),
                      "complete");
            ::close(reader);
        }
        if (target == "read-only file" || target == "file in a read-only folder") {
            EXPECT_EQ(dir.read("LIB.HTB"), "earlier") << target;
            struct stat info {};
            ASSERT_EQ(stat(name.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, target == "read-only file" ? 0444u : 0644u) << target;
        }
        locked.reset();
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"LIB.HTB"}) << target;
    }
}

// A signal that ends the program removes the temporary file being written (as --solutions and
// --batch have one), whichever of them it is.
TEST(AtomicFile, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGABRT}) {
        ScratchFolder dir;
        const pid_t child = fork();
        if (child == 0) {
            answerSignals(StopAnswer::EndAtOnce);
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

// However the run answers signals, one ignored from the start (nohup, a shell's trap) stays
// ignored, the others get their handler, and no signal is left held back.
TEST(AtomicFile, ASignalIgnoredFromTheStartStaysIgnored) {
    const struct {
        StopAnswer answer;
        int caught;    // not ignored: raised, it is noted (0: it ends the run)
        int exitCode;  // of the child that raised both
    } cases[] = {{StopAnswer::LeftToTheWindow, SIGUSR1, 128 + SIGUSR1},
                 {StopAnswer::EndAtOnce, SIGUSR2, 128 + SIGUSR2},
                 {StopAnswer::NotedAsStops, SIGALRM, 128 + SIGALRM},
                 {StopAnswer::EndingSignalsNotedAsStops, SIGUSR1, 0}};
    for (const auto& c : cases) {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGHUP, SIG_IGN);
            std::signal(SIGPIPE, SIG_IGN);
            answerSignals(c.answer);
            sigset_t held;
            sigprocmask(SIG_SETMASK, nullptr, &held);
            if (sigismember(&held, SIGHUP) || sigismember(&held, SIGUSR1) || sigismember(&held, SIGALRM)) _exit(3);
            std::raise(SIGHUP);
            std::raise(SIGPIPE);
            std::raise(c.caught);
            _exit(pendingStopSignal() == c.caught ? 0 : 4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const int code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        EXPECT_EQ(code, c.exitCode) << static_cast<int>(c.answer);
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

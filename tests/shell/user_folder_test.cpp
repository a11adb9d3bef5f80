/*
 * Checks how the user's folder is prepared: prepareUserFolder makes it and fills it with the .HTM
 * libraries of a bundled folder, which bundledFolder picks from a list of places. Each test builds
 * its own small tree in a ScratchFolder, makes the call and then looks at the files or the message
 * left behind. A failure comes back as false with the reason in the error string, and the last
 * test also follows that reason out through the real program's stderr and exit code.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "shell/UserFolder.h"

namespace kaldo {
namespace {

TEST(UserFolder, FirstStartCopiesTheBundledLibrariesAndLaterStartsKeepTheUsersOwn) {
    test::ScratchFolder dir;
    std::filesystem::create_directory(dir / "bundled");
    dir.write("bundled/SFIGBASE.HTM", "bundled base\r\n");
    dir.write("bundled/NOSOL.HTM", "bundled nosol\r\n");
    dir.write("bundled/README.txt", "not a library\r\n");
    std::string error;
    // Neither "home" nor "KALDO" exists yet, so the call has to make both levels.
    const auto home = dir / "home" / "KALDO";
    ASSERT_TRUE(prepareUserFolder(home, dir / "bundled", error)) << error;
    EXPECT_EQ(dir.read("home/KALDO/SFIGBASE.HTM"), "bundled base\r\n");
    EXPECT_EQ(dir.read("home/KALDO/NOSOL.HTM"), "bundled nosol\r\n");
    EXPECT_FALSE(std::filesystem::exists(home / "README.txt"));

    // One library edited and one deleted before the second start: the choice is made file by file,
    // so the edited one stays and the missing one is copied again.
    dir.write("home/KALDO/SFIGBASE.HTM", "the user's own figures\r\n");
    std::filesystem::remove(home / "NOSOL.HTM");
    ASSERT_TRUE(prepareUserFolder(home, dir / "bundled", error));
    EXPECT_EQ(dir.read("home/KALDO/SFIGBASE.HTM"), "the user's own figures\r\n");
    EXPECT_EQ(dir.read("home/KALDO/NOSOL.HTM"), "bundled nosol\r\n");
}

// The first folder that holds a library is the bundled one; none at all gives an empty path.
TEST(UserFolder, BundledLibrariesAreTheFirstFolderThatHoldsOne) {
    test::ScratchFolder dir;
    std::filesystem::create_directory(dir / "empty");
    std::filesystem::create_directory(dir / "other");
    dir.write("other/notes.txt", "x");
    std::filesystem::create_directory(dir / "figures");
    // The lower-case extension counts as a library too, while notes.txt above does not.
    dir.write("figures/lib.htm", "x");
    EXPECT_EQ(bundledFolder({dir / "missing", dir / "empty", dir / "other", dir / "figures"}), dir / "figures");
    EXPECT_EQ(bundledFolder({dir / "missing", dir / "other"}), std::filesystem::path());
    // One folder passed in gives two candidates: a path ending in kaldo/figures first, then the
    // folder itself.
    const auto candidates = bundledCandidates({dir / "figures"});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates.front().filename(), "figures");
    EXPECT_EQ(candidates.front().parent_path().filename(), "kaldo");
    EXPECT_EQ(candidates.back(), dir / "figures");
}

TEST(UserFolder, FolderThatCannotBeMadeIsReported) {
    test::ScratchFolder dir;
    dir.write("plainfile", "x");
    std::string error;
    // The parent is a regular file, so no folder can be made below it.
    EXPECT_FALSE(prepareUserFolder(dir / "plainfile" / "KALDO", dir.path(), error));
    EXPECT_NE(error.find("plainfile"), std::string::npos);
}

// Each folder that cannot be made is said with the reason, its name shown on one line.
TEST(UserFolder, FolderThatCannotBeMadeSaysWhy) {
    test::ScratchFolder dir;
    dir.write("plainfile", "x");
    dir.write("line\nbreak", "x");
    // The link's target does not exist, yet the link itself takes up the name.
    std::filesystem::create_directory_symlink(dir / "nowhere", dir / "dangling");
    const struct {
        std::string folder;
        std::string reason;  // what follows "cannot make the folder DIR/"
    } cases[] = {
        {"plainfile", "plainfile: a file that is not a folder has that name"},
        {"line\nbreak", "line\\nbreak: a file that is not a folder has that name"},
        {"dangling", "dangling: a file that is not a folder has that name"},
        {"plainfile/KALDO", "plainfile/KALDO: Not a directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(prepareUserFolder(dir / c.folder, dir.path(), error)) << c.folder;
        EXPECT_EQ(error, "cannot make the folder " + dir.path().string() + "/" + c.reason);
    }
    // The whole program: KALDO_HOME naming a file ends with that line.
    const std::string command = "KALDO_HOME='" + (dir / "plainfile").string() + "' '" KALDO_BINARY
                                "' --user-folder --count X 2>'" + (dir / "err.txt").string() + "'";
    // std::system returns a wait status, not the exit code, so it is decoded below; -1 stands for
    // a run that did not exit normally.
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(dir.read("err.txt"), "kaldo: cannot make the folder " + (dir / "plainfile").string() +
                                       ": a file that is not a folder has that name\n");
}

}  // namespace
}  // namespace kaldo

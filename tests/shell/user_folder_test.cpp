/*
 * Runs the user-folder functions on real files in a scratch folder: one fills the user's folder
 * from the bundled libraries, the others list and choose where those libraries come from. Outcomes
 * are read back from disk, from returned paths or from the error text.
 */
#include <gtest/gtest.h>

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
    // Neither "home" nor "KALDO" exists yet, so the call has to create both levels.
    const auto home = dir / "home" / "KALDO";
    ASSERT_TRUE(prepareUserFolder(home, dir / "bundled", error)) << error;
    EXPECT_EQ(dir.read("home/KALDO/SFIGBASE.HTM"), "bundled base\r\n");
    EXPECT_EQ(dir.read("home/KALDO/NOSOL.HTM"), "bundled nosol\r\n");
    EXPECT_FALSE(std::filesystem::exists(home / "README.txt"));

    // The second start meets one edited and one deleted library: the edit must survive, while the
    // deleted file is copied again, since the choice is made file by file.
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
    // The lower-case extension must count as a library too, while notes.txt in "other" must not.
    dir.write("figures/lib.htm", "x");
    EXPECT_EQ(bundledFolder({dir / "missing", dir / "empty", dir / "other", dir / "figures"}), dir / "figures");
    EXPECT_EQ(bundledFolder({dir / "missing", dir / "other"}), std::filesystem::path());
    const auto candidates = bundledCandidates({dir / "figures"});
    // One folder passed in gives two candidates: a path ending in kaldo/figures comes first, the
    // given folder last.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates.front().filename(), "figures");
    EXPECT_EQ(candidates.front().parent_path().filename(), "kaldo");
    EXPECT_EQ(candidates.back(), dir / "figures");
}

TEST(UserFolder, FolderThatCannotBeMadeIsReported) {
    test::ScratchFolder dir;
    // A regular file stands where a parent folder is needed, so creating KALDO below it fails
    // whatever the user's permissions.
    dir.write("plainfile", "x");
    std::string error;
    EXPECT_FALSE(prepareUserFolder(dir / "plainfile" / "KALDO", dir.path(), error));
    EXPECT_NE(error.find("plainfile"), std::string::npos);
}

}  // namespace
}  // namespace kaldo

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TestSupport.h"
#include "platform/NumberedFiles.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

TEST(NumberedFiles, GuardedOpenOfMissingFileLeavesNothingOpen) {
    ScratchFolder dir;
    NumberedFiles files(dir.path());
    EXPECT_FALSE(files.openForReading(1, "NOPE.HTM"));
    EXPECT_FALSE(files.isOpen(1));
    EXPECT_FALSE(files.lastError().empty());
    EXPECT_TRUE(files.atEnd(1));
}

TEST(NumberedFiles, ReadsCrLfLfAndLoneCrLines) {
    ScratchFolder dir;
    dir.write("A.HTM", std::string("one\r\ntwo\nthree\rfour\r\n\r\nnul\0x\nlast", 33));
    NumberedFiles files(dir.path());
    ASSERT_TRUE(files.openForReading(1, "A.HTM"));
    std::vector<std::string> lines;
    std::string line;
    while (!files.atEnd(1) && files.readLine(1, line)) lines.push_back(line);
    const std::vector<std::string> expected = {"one", "two", "three", "four", "", std::string("nul\0x", 5), "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(files.readLine(1, line));
}

TEST(NumberedFiles, WritesBytesExactlyWithCrLf) {
    ScratchFolder dir;
    NumberedFiles files(dir.path());
    ASSERT_TRUE(files.create(2, "OUT.HTM"));
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_TRUE(files.write(2, all));
    EXPECT_TRUE(files.writeLine(2, "end"));
    EXPECT_TRUE(files.close(2));
    EXPECT_EQ(dir.read("OUT.HTM"), all + "end\r\n");
    ASSERT_TRUE(files.append(2, "OUT.HTM"));
    EXPECT_EQ(files.sizeWhenOpened(2), 261u);
    EXPECT_TRUE(files.writeLine(2, "more"));
    files.closeAll();
    EXPECT_EQ(dir.read("OUT.HTM"), all + "end\r\nmore\r\n");
    ASSERT_TRUE(files.create(2, "OUT.HTM"));  // create empties an existing file
    files.close(2);
    EXPECT_EQ(dir.read("OUT.HTM"), "");
}

TEST(NumberedFiles, NamesMatchRegardlessOfCaseWhenTheExactOneIsMissing) {
    ScratchFolder dir;
    dir.write("MyLib.htm", "x\r\n");
    dir.write("Other.HTM", "y\r\n");
    dir.write("notes.txt", "z");
    NumberedFiles files(dir.path());
    ASSERT_TRUE(files.openForReading(1, "MYLIB.HTM"));
    std::string line;
    files.readLine(1, line);
    EXPECT_EQ(line, "x");
    EXPECT_EQ(files.list(".HTM"), (std::vector<std::string>{"MyLib.htm", "Other.HTM"}));
    EXPECT_GT(files.bytesFree(), 0u);
}

TEST(NumberedFiles, FailedWritesAreReported) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "ADIR.HTM");
    NumberedFiles files(dir.path());
    EXPECT_FALSE(files.create(2, "ADIR.HTM"));
    EXPECT_FALSE(files.isOpen(2));
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", dir / "FULL.HTM");
        ASSERT_TRUE(files.create(2, "FULL.HTM"));
        files.write(2, std::string(100000, 'x'));
        EXPECT_FALSE(files.close(2));
        EXPECT_FALSE(files.lastError().empty());
    }
}

// Only a regular file is read, and no open waits: a pipe without a writer, a device that never
// ends, a folder. (The alarm ends the test run if an open hangs.)
TEST(NumberedFiles, OnlyRegularFilesAreReadAndOpeningNeverWaits) {
    ScratchFolder dir;
    ASSERT_EQ(mkfifo((dir / "PIPE.HTM").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "ZERO.HTM");
    std::filesystem::create_directory(dir / "ADIR.HTM");
    NumberedFiles files(dir.path());
    alarm(30);
    for (const char* name : {"PIPE.HTM", "ZERO.HTM", "ADIR.HTM", "pipe.htm"}) {
        EXPECT_FALSE(files.openForReading(1, name)) << name;
        EXPECT_EQ(files.lastError(), NumberedFiles::kNotRegularFile) << name;
        EXPECT_FALSE(files.isOpen(1));
    }
    // To write, a pipe needs a reader: without one the open fails at once.
    EXPECT_FALSE(files.create(2, "PIPE.HTM"));
    EXPECT_FALSE(files.append(2, "PIPE.HTM"));
    EXPECT_EQ(files.lastError(), std::strerror(ENXIO));
    EXPECT_FALSE(files.create(2, "ADIR.HTM"));
    EXPECT_EQ(files.lastError(), std::strerror(EISDIR));
    alarm(0);
}

// A name may lead into another folder; there too a missing name matches regardless of case.
TEST(NumberedFiles, NamesMayLeadIntoOtherFolders) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "sub");
    dir.write("sub/MyLib.HTM", "in sub\r\n");
    ScratchFolder other;
    other.write("ABS.HTM", "absolute\r\n");
    NumberedFiles files(dir.path());
    EXPECT_EQ(files.resolve("sub/mylib.htm"), "sub/MyLib.HTM");
    EXPECT_EQ(files.resolve("sub/new.htm"), "sub/new.htm");
    EXPECT_EQ(files.resolve("nosuch/x.htm"), "nosuch/x.htm");
    std::string line;
    ASSERT_TRUE(files.openForReading(1, "sub/MYLIB.HTM"));
    files.readLine(1, line);
    EXPECT_EQ(line, "in sub");
    ASSERT_TRUE(files.openForReading(1, (other / "abs.htm").string()));
    files.readLine(1, line);
    EXPECT_EQ(line, "absolute");
    EXPECT_EQ(files.path(1), other / "ABS.HTM");
}

}  // namespace
}  // namespace kaldo

/*
 * Exercises NumberedFiles against real files in a scratch folder. Each file is opened under a
 * FileHandle, which later reads, writes and closes refer to. The tests cover line splitting, exact
 * bytes on disk, name matching, and how failures show up through return values and lastError.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/NumberedFiles.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

TEST(NumberedFiles, GuardedOpenOfMissingFileLeavesNothingOpen) {
    ScratchFolder dir;
    NumberedFiles files(dir.path());
    EXPECT_FALSE(files.openForReading(FileHandle::Library, "NOPE.HTM"));
    EXPECT_FALSE(files.isOpen(FileHandle::Library));
    EXPECT_FALSE(files.lastError().empty());
    // A handle with nothing open counts as at its end, so a loop that tests atEnd first does not
    // run.
    EXPECT_TRUE(files.atEnd(FileHandle::Library));
}

TEST(NumberedFiles, ReadsCrLfLfAndLoneCrLines) {
    ScratchFolder dir;
    // The explicit length of 33 keeps the text after the NUL, where a plain C string would stop.
    dir.write("A.HTM", std::string("one\r\ntwo\nthree\rfour\r\n\r\nnul\0x\nlast", 33));
    NumberedFiles files(dir.path());
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "A.HTM"));
    std::vector<std::string> lines;
    std::string line;
    while (!files.atEnd(FileHandle::Library) && files.readLine(FileHandle::Library, line)) lines.push_back(line);
    // The empty entry comes from the second CR LF in a row, and the last line counts although no
    // line end follows it.
    const std::vector<std::string> expected = {"one", "two", "three", "four", "", std::string("nul\0x", 5), "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(files.readLine(FileHandle::Library, line));
}

TEST(NumberedFiles, WritesBytesExactlyWithCrLf) {
    ScratchFolder dir;
    NumberedFiles files(dir.path());
    ASSERT_TRUE(files.create(FileHandle::Save, "OUT.HTM"));
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_TRUE(files.write(FileHandle::Save, all));
    EXPECT_TRUE(files.writeLine(FileHandle::Save, "end"));
    EXPECT_TRUE(files.close(FileHandle::Save));
    EXPECT_EQ(dir.read("OUT.HTM"), all + "end\r\n");
    ASSERT_TRUE(files.append(FileHandle::Save, "OUT.HTM"));
    // 256 byte values plus "end" and CR LF make 261.
    EXPECT_EQ(files.sizeWhenOpened(FileHandle::Save), 261u);
    EXPECT_TRUE(files.writeLine(FileHandle::Save, "more"));
    // Closing comes before the file is read back, so that text still buffered reaches the disk.
    files.closeAll();
    EXPECT_EQ(dir.read("OUT.HTM"), all + "end\r\nmore\r\n");
    ASSERT_TRUE(files.create(FileHandle::Save, "OUT.HTM"));  // create empties an existing file
    files.close(FileHandle::Save);
    EXPECT_EQ(dir.read("OUT.HTM"), "");
}

TEST(NumberedFiles, NamesMatchRegardlessOfCaseWhenTheExactOneIsMissing) {
    ScratchFolder dir;
    dir.write("MyLib.htm", "x\r\n");
    dir.write("Other.HTM", "y\r\n");
    dir.write("notes.txt", "z");
    NumberedFiles files(dir.path());
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "MYLIB.HTM"));
    std::string line;
    files.readLine(FileHandle::Library, line);
    EXPECT_EQ(line, "x");
    // The listing keeps the spelling on disk, while the extension matches in either case and
    // leaves out notes.txt.
    EXPECT_EQ(files.list(".HTM"), (std::vector<std::string>{"MyLib.htm", "Other.HTM"}));
    EXPECT_GT(files.bytesFree(), 0u);
}

TEST(NumberedFiles, FailedWritesAreReported) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "ADIR.HTM");
    NumberedFiles files(dir.path());
    EXPECT_FALSE(files.create(FileHandle::Save, "ADIR.HTM"));
    EXPECT_FALSE(files.isOpen(FileHandle::Save));
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", dir / "FULL.HTM");
        ASSERT_TRUE(files.create(FileHandle::Save, "FULL.HTM"));
        // Writes to /dev/full fail for lack of space. The result here is not checked because
        // buffering may delay the error; close has to report it at the latest.
        files.write(FileHandle::Save, std::string(100000, 'x'));
        EXPECT_FALSE(files.close(FileHandle::Save));
        EXPECT_FALSE(files.lastError().empty());
    }
}

}  // namespace
}  // namespace kaldo

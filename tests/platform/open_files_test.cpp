#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TestSupport.h"
#include "base/Cp437.h"
#include "platform/OpenFiles.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

TEST(OpenFiles, GuardedOpenOfMissingFileLeavesNothingOpen) {
    ScratchFolder dir;
    OpenFiles files(dir.path());
    EXPECT_FALSE(files.openForReading(FileHandle::Library, "NOPE.HTM"));
    EXPECT_FALSE(files.isOpen(FileHandle::Library));
    EXPECT_FALSE(files.lastError().empty());
    EXPECT_TRUE(files.atEnd(FileHandle::Library));
}

TEST(OpenFiles, ReadsCrLfLfAndLoneCrLines) {
    ScratchFolder dir;
    dir.write("A.HTM", std::string("one\r\ntwo\nthree\rfour\r\n\r\nnul\0x\nlast", 33));
    OpenFiles files(dir.path());
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "A.HTM"));
    std::vector<std::string> lines;
    std::string line;
    while (!files.atEnd(FileHandle::Library) && files.readLine(FileHandle::Library, line)) lines.push_back(line);
    const std::vector<std::string> expected = {"one", "two", "three", "four", "", std::string("nul\0x", 5), "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(files.readLine(FileHandle::Library, line));
}

TEST(OpenFiles, WritesBytesExactlyWithCrLf) {
    ScratchFolder dir;
    OpenFiles files(dir.path());
    ASSERT_TRUE(files.create(FileHandle::Save, "OUT.HTM"));
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_TRUE(files.write(FileHandle::Save, all));
    EXPECT_TRUE(files.writeLine(FileHandle::Save, "end"));
    EXPECT_TRUE(files.close(FileHandle::Save));
    EXPECT_EQ(dir.read("OUT.HTM"), all + "end\r\n");
    ASSERT_TRUE(files.append(FileHandle::Save, "OUT.HTM"));
    EXPECT_EQ(files.sizeWhenOpened(FileHandle::Save), 261u);
    EXPECT_TRUE(files.writeLine(FileHandle::Save, "more"));
    files.closeAll();
    EXPECT_EQ(dir.read("OUT.HTM"), all + "end\r\nmore\r\n");
    ASSERT_TRUE(files.create(FileHandle::Save, "OUT.HTM"));  // create empties an existing file
    files.close(FileHandle::Save);
    EXPECT_EQ(dir.read("OUT.HTM"), "");
}

TEST(OpenFiles, NamesMatchRegardlessOfCaseWhenTheExactOneIsMissing) {
    ScratchFolder dir;
    dir.write("MyLib.htm", "x\r\n");
    dir.write("Other.HTM", "y\r\n");
    dir.write("notes.txt", "z");
    OpenFiles files(dir.path());
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "MYLIB.HTM"));
    std::string line;
    files.readLine(FileHandle::Library, line);
    EXPECT_EQ(line, "x");
    EXPECT_EQ(files.list(".HTM"), (std::vector<std::string>{"MyLib.htm", "Other.HTM"}));
    EXPECT_GT(files.bytesFree(), 0u);
}

// File names between the screen (code page 437) and the disk (UTF-8): ASCII, control codes
// included, is left alone; a character without a glyph, a glyph of a control code and a byte that
// is no UTF-8 each become one "?".
TEST(OpenFiles, NamesAreCodePage437OnScreenAndUtf8OnDisk) {
    const struct {
        std::string screen;
        std::string disk;
    } both[] = {{"SFIGBASE.HTM", "SFIGBASE.HTM"}, {"caf\x82.HTM", "café.HTM"}, {"\x81", "ü"},
                {"a\x01b~", "a\x01b~"}, {"\xE1\xE0", "ßα"}};
    for (const auto& c : both) {
        EXPECT_EQ(diskName(c.screen), c.disk) << c.disk;
        EXPECT_EQ(screenName(c.disk), c.screen) << c.disk;
    }
    EXPECT_EQ(screenName("日本.HTM"), "??.HTM");
    EXPECT_EQ(screenName("☺x"), "?x");  // its glyph is code 1, which would not turn back into it
    EXPECT_EQ(screenName("caf\xE9.HTM"), "caf?.HTM");  // Latin-1, not UTF-8

    ScratchFolder dir;
    dir.write("café.HTM", "x\r\n");
    dir.write("日本.HTM", "x\r\n");
    OpenFiles files(dir.path());
    EXPECT_EQ(files.list(".HTM"), (std::vector<std::string>{"??.HTM", "caf\x82.HTM"}));
    EXPECT_TRUE(files.openForReading(FileHandle::Library, "CAF\x82.htm"));  // case-blind, as ever
    EXPECT_FALSE(files.openForReading(FileHandle::Library, "??.HTM"));
    EXPECT_TRUE(files.create(FileHandle::Save, "n\x82.HTM"));
    EXPECT_TRUE(files.close(FileHandle::Save));
    EXPECT_TRUE(std::filesystem::exists(dir / "né.HTM"));
}

TEST(OpenFiles, FailedWritesAreReported) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "ADIR.HTM");
    OpenFiles files(dir.path());
    EXPECT_FALSE(files.create(FileHandle::Save, "ADIR.HTM"));
    EXPECT_FALSE(files.isOpen(FileHandle::Save));
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", dir / "FULL.HTM");
        ASSERT_TRUE(files.create(FileHandle::Save, "FULL.HTM"));
        files.write(FileHandle::Save, std::string(100000, 'x'));
        EXPECT_FALSE(files.close(FileHandle::Save));
        EXPECT_FALSE(files.lastError().empty());
    }
}

// A file made read-only is kept by every way of writing (F8's image, F6's report, F9's save), by
// root too; reading it is as before.
TEST(OpenFiles, AReadOnlyFileIsNeverOpenedForWriting) {
    ScratchFolder dir;
    dir.write("KEPT.HTM", "earlier");
    ASSERT_EQ(chmod((dir / "KEPT.HTM").c_str(), 0444), 0);
    OpenFiles files(dir.path());
    const struct {
        const char* how;
        bool (OpenFiles::*open)(FileHandle, std::string_view);
    } ways[] = {{"create", &OpenFiles::create}, {"append", &OpenFiles::append}, {"createNew", &OpenFiles::createNew}};
    for (const auto& way : ways) {
        EXPECT_FALSE((files.*way.open)(FileHandle::Save, "KEPT.HTM")) << way.how;
        EXPECT_FALSE(files.isOpen(FileHandle::Save)) << way.how;
        EXPECT_EQ(files.lastError(), std::strerror(EACCES)) << way.how;
    }
    EXPECT_EQ(dir.read("KEPT.HTM"), "earlier");
    ASSERT_TRUE(files.create(FileHandle::Save, "other.HTM"));
    EXPECT_TRUE(files.close(FileHandle::Save));
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "KEPT.HTM"));
    std::string line;
    EXPECT_TRUE(files.readLine(FileHandle::Library, line));
    EXPECT_EQ(line, "earlier");
}

// Only a regular file is read, and no open waits: a pipe without a writer, a device that never
// ends, a folder. (The alarm ends the test run if an open hangs.)
TEST(OpenFiles, OnlyRegularFilesAreReadAndOpeningNeverWaits) {
    ScratchFolder dir;
    ASSERT_EQ(mkfifo((dir / "PIPE.HTM").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "ZERO.HTM");
    std::filesystem::create_directory(dir / "ADIR.HTM");
    OpenFiles files(dir.path());
    alarm(30);
    for (const char* name : {"PIPE.HTM", "ZERO.HTM", "ADIR.HTM", "pipe.htm"}) {
        EXPECT_FALSE(files.openForReading(FileHandle::Library, name)) << name;
        EXPECT_EQ(files.lastError(), OpenFiles::kNotRegularFile) << name;
        EXPECT_FALSE(files.isOpen(FileHandle::Library));
    }
    // To write, a pipe needs a reader: without one the open fails at once.
    EXPECT_FALSE(files.create(FileHandle::Save, "PIPE.HTM"));
    EXPECT_FALSE(files.append(FileHandle::Save, "PIPE.HTM"));
    EXPECT_EQ(files.lastError(), std::strerror(ENXIO));
    EXPECT_FALSE(files.create(FileHandle::Save, "ADIR.HTM"));
    EXPECT_EQ(files.lastError(), std::strerror(EISDIR));
    alarm(0);
}

// A library name matches regardless of the case of every letter code page 437 has in both cases,
// not only of the ASCII ones; a letter it has in one case only, and a different letter, do not.
TEST(OpenFiles, NamesMatchRegardlessOfTheCaseOfCodePage437Letters) {
    ScratchFolder dir;
    for (const char* name : {"café.HTM", "çà.HTM", "ÜBER.HTM", "æsop.htm", "niño.HTM", "σφ.HTM", "âme.HTM"})
        dir.write(name, "x\r\n");
    OpenFiles files(dir.path());
    const struct {
        std::string typed;
        std::string found;  // the name on the screen of the file it opens
    } cases[] = {
        {"CAF\x90.HTM", "caf\x82.HTM"},    // CAFÉ: café
        {"\x80\x85.htm", "\x87\x85.HTM"},  // Çà: çà
        {"\x81" "ber.htm", "\x9A" "BER.HTM"},  // über: ÜBER
        {"\x92SOP.HTM", "\x91sop.htm"},    // ÆSOP: æsop
        {"NI\xA5O.htm", "ni\xA4o.HTM"},    // NIÑO: niño
        {"\xE4\xE8.htm", "\xE5\xED.HTM"},  // ΣΦ: σφ
        {"\x83ME.htm", "\x83me.HTM"},      // âME: âme (â has no capital in the code page)
        {"CAFE.HTM", "CAFE.HTM"},          // no accent: another name
        {"CAF\x8A.HTM", "CAF\x8A.HTM"},    // CAFè: another letter
    };
    for (const auto& c : cases) EXPECT_EQ(files.resolve(c.typed), c.found) << toUtf8(c.typed);
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "CAF\x90.HTM"));
    std::string line;
    files.readLine(FileHandle::Library, line);
    EXPECT_EQ(line, "x");
    EXPECT_TRUE(sameNameIgnoringCase("CAF\x90", "caf\x82"));
    EXPECT_FALSE(sameNameIgnoringCase("CAF\x90", "CAFE"));
}

// A name may lead into another folder; there too a missing name matches regardless of case.
TEST(OpenFiles, NamesMayLeadIntoOtherFolders) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "sub");
    dir.write("sub/MyLib.HTM", "in sub\r\n");
    ScratchFolder other;
    other.write("ABS.HTM", "absolute\r\n");
    OpenFiles files(dir.path());
    EXPECT_EQ(files.resolve("sub/mylib.htm"), "sub/MyLib.HTM");
    EXPECT_EQ(files.resolve("sub/new.htm"), "sub/new.htm");
    EXPECT_EQ(files.resolve("nosuch/x.htm"), "nosuch/x.htm");
    std::string line;
    ASSERT_TRUE(files.openForReading(FileHandle::Library, "sub/MYLIB.HTM"));
    files.readLine(FileHandle::Library, line);
    EXPECT_EQ(line, "in sub");
    ASSERT_TRUE(files.openForReading(FileHandle::Library, (other / "abs.htm").string()));
    files.readLine(FileHandle::Library, line);
    EXPECT_EQ(line, "absolute");
    EXPECT_EQ(files.path(FileHandle::Library), other / "ABS.HTM");
}

}  // namespace
}  // namespace kaldo

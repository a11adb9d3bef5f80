#include "library/LibraryCursor.h"

#include <memory>

#include "library/FigureIndexFile.h"
#include "library/LibraryReader.h"
#include "model/Figure.h"

namespace kaldo {

namespace {

std::string fileName(const std::string& libraryName) { return libraryName + ".HTM"; }

// The file under the library's name now; a default identity when there is none.
FileIdentity identityNow(const OpenFiles& files, const std::string& libraryName) {
    FileIdentity identity;
    readFileIdentity(files.diskPath(fileName(libraryName)), identity);
    return identity;
}

// The block the cursor last read, found again in the changed library file (open at its start):
// where it was when its tag line still starts there, else the first block with that tag line,
// behind the end line too. The library file then stands just behind it; false when none is found.
bool findBlockAgain(OpenFiles& files, const LibraryCursor& cursor, FigureBlock& block) {
    LineSplitter* lines = files.lines(kLibraryFile);
    if (lines == nullptr) return false;
    auto scratch = std::make_unique<Figure>();  // the program's figure stays as it is
    std::string line;
    if (lines->seek(cursor.blockBegin) && lines->next(line) && line == cursor.tagLine) {
        readBlock(*lines, line, cursor.blockBegin, block, *scratch);
        return true;
    }
    if (!lines->seek(0)) return false;
    LibraryReader reader(*lines);
    bool endLine = false;
    const LibraryReader::PassedLine passed = [&endLine](std::string_view, bool isEnd) { endLine = isEnd; };
    for (;;) {
        endLine = false;
        if (reader.next(block, *scratch, {}, passed)) {
            if (block.tagLine == cursor.tagLine) return true;
        } else if (!endLine) {
            return false;
        }
    }
}

}  // namespace

void checkCursor(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName) {
    if (cursor.library != libraryName) {
        cursor = LibraryCursor{};
        cursor.library = libraryName;
        cursor.file = identityNow(files, libraryName);
        return;
    }
    if (cursor.closed) return;
    const FileIdentity now = identityNow(files, libraryName);
    if (now == cursor.file) return;
    files.close(kLibraryFile);
    FigureBlock block;
    if (files.openForReading(kLibraryFile, fileName(libraryName)) && cursor.behindBlock() &&
        findBlockAgain(files, cursor, block)) {
        cursorToFile(cursor, files, libraryName, &block);
        return;
    }
    cursorToStart(cursor, files, libraryName);
}

LineSplitter* libraryAtCursor(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName) {
    checkCursor(cursor, files, libraryName);
    if (cursor.closed) return nullptr;
    const bool there = files.isOpen(kLibraryFile) &&
                       files.path(kLibraryFile) == files.diskPath(fileName(libraryName)) &&
                       files.position(kLibraryFile) == cursor.readFrom;
    if (!there) {
        files.close(kLibraryFile);
        if (!files.openForReading(kLibraryFile, fileName(libraryName)) || !files.seek(kLibraryFile, cursor.readFrom)) {
            files.close(kLibraryFile);
            closeCursor(cursor);
            return nullptr;
        }
    }
    return files.lines(kLibraryFile);
}

void cursorToFile(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName, const FigureBlock* block) {
    cursor.library = libraryName;
    cursor.closed = !files.isOpen(kLibraryFile);
    cursor.readFrom = cursor.closed ? 0 : files.position(kLibraryFile);
    cursor.blockBegin = cursor.blockEnd = 0;
    cursor.tagLine.clear();
    if (block != nullptr && !cursor.closed) {
        cursor.blockBegin = block->begin;
        cursor.blockEnd = block->end;
        cursor.tagLine = block->tagLine;
    }
    cursor.file = {};
    if (!cursor.closed) readFileIdentity(files.path(kLibraryFile), cursor.file);
}

void cursorToStart(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName) {
    files.close(kLibraryFile);
    files.openForReading(kLibraryFile, fileName(libraryName));
    cursorToFile(cursor, files, libraryName);
}

void closeCursor(LibraryCursor& cursor) {
    cursor.closed = true;
    cursor.readFrom = cursor.blockBegin = cursor.blockEnd = 0;
    cursor.tagLine.clear();
}

}  // namespace kaldo

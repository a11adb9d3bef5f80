#pragma once
// The library cursor: where the program stands in the open library. Next figure reads on from
// it, previous figure and the figure index find the loaded figure by it, and every key that reads
// the library, or closes it, moves it. The library file (kLibraryFile) is only the means of
// reading: it is opened and moved to the cursor before each reading.
#include <cstdint>
#include <string>

#include "library/FigureIndex.h"  // FileIdentity
#include "platform/OpenFiles.h"

namespace kaldo {

struct LibraryCursor {
    // The library the offsets belong to: its name as the library prompt took it (without
    // ".HTM"), and its file as the cursor last read it. A cursor of another library stands at
    // the start of the program's library.
    std::string library;
    FileIdentity file;
    // The library counts as read to its end: a save or the editor closed it, or it could not be
    // opened. Next figure then says it found no figure and starts the library again.
    bool closed = false;
    // Where next figure reads on: just behind the block last read, or wherever the last reading
    // stopped (the end of the file, just behind an end line, just behind the head listing).
    std::uint64_t readFrom = 0;
    // The block last read (its tag line's first byte to just behind its end line) and its tag
    // line; an empty range when none was read since the library was opened at its start.
    std::uint64_t blockBegin = 0;
    std::uint64_t blockEnd = 0;
    std::string tagLine;

    bool hasBlock() const { return blockEnd > blockBegin; }
    // Just behind the block last read.
    bool behindBlock() const { return hasBlock() && readFrom == blockEnd; }
};

struct FigureBlock;

// Makes `cursor` one of the library `libraryName` (without ".HTM") as its file is now. A cursor
// of another library goes to this one's start. When the file is no longer the one the cursor
// last read (another file under the name, another size or time), its offsets no longer hold: a
// cursor just behind a block goes just behind that block as the file now holds it (at the same
// place when its tag line still starts there, else the first block with that tag line); any
// other, or one whose block is gone, goes to the library's start, as when the library is chosen.
// A closed cursor stays closed. The library file is opened again where the cursor moves.
void checkCursor(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName);

// The library's lines with the library file standing at the cursor (checked first): the open
// library file when it stands there, else the file opened again and moved there. Null when the
// cursor is closed or the library cannot be opened (the cursor is then closed).
LineSplitter* libraryAtCursor(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName);

// The cursor after the library file was read, opened or closed: closed when the file is not open,
// else where it stands now, with `block` the block just read (none when null).
void cursorToFile(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName,
                  const FigureBlock* block = nullptr);

// Opens the library again at its start and puts the cursor there (closed when the library cannot
// be opened: it has gone missing, and reads as an empty one).
void cursorToStart(LibraryCursor& cursor, OpenFiles& files, const std::string& libraryName);

// The library closed (a save that wrote, the editor): it counts as read to its end.
void closeCursor(LibraryCursor& cursor);

}  // namespace kaldo

#pragma once
// The open library: its name, its file as last read, where the program stands in it, its figure
// index and the reading of its figures. Every key that moves in a library asks it: new figure,
// next and previous figure, the figure index, the batches, the save and the editor (which close
// it) and the library prompt; so do the command-line modes that read a library. It alone opens
// and moves the library file, which it keeps open between keys; it knows no console.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "library/FigureIndex.h"
#include "library/LibraryName.h"
#include "library/LibraryReader.h"

namespace kaldo {

class OpenFiles;

// Where the program stands in the open library.
enum class LibraryStanding : std::uint8_t {
    Found,         // just behind the figure the last search loaded
    NotFound,      // where the last search stopped without a figure (the end, an end line)
    BehindTheEnd,  // next or previous figure ran past an end: it starts again at the library's start,
                   // and previous figure goes to the last figure
    Closed,        // a save or the editor closed it, or it could not be opened: read to its end
};

class OpenLibrary;

// A reading of the library on from where the program stands, checked against the file once as it
// starts; the batches and the command-line modes read figure after figure through one. When it
// ends the library stands where it stopped, behind the block it read last (if the last reading
// met one); the standing stays what it was.
class LibraryReading {
public:
    explicit LibraryReading(OpenLibrary& library);
    ~LibraryReading();
    LibraryReading(const LibraryReading&) = delete;
    LibraryReading& operator=(const LibraryReading&) = delete;

    // False when the library is closed or cannot be read.
    bool isOpen() const { return lines_ != nullptr; }
    // The next block whose tag line holds "/SOMA" + `tag`, as LibraryReader::next reads it.
    bool next(FigureBlock& block, Figure& figure, std::string_view tag = {},
              const LibraryReader::PassedLine& passed = {}, const std::function<void()>& rowProgress = {});

private:
    OpenLibrary& library_;
    LineSplitter* lines_;
    std::optional<LibraryReader> reader_;
    // The block the last next() read, if it met one; given by the caller, it outlives the reading.
    const FigureBlock* last_ = nullptr;
};

class OpenLibrary {
public:
    static constexpr std::size_t npos = FigureIndex::npos;

    explicit OpenLibrary(OpenFiles& files);
    OpenLibrary(const OpenLibrary&) = delete;
    OpenLibrary& operator=(const OpenLibrary&) = delete;

    // The library prompt's choice: `name` (without ".HTM"; a name that differs in case matches)
    // opened at its start. False when it cannot be read, with the reason in error(); the name is
    // taken either way. A library closed by a save or the editor stands again as the last search
    // left it.
    bool open(const std::string& name);
    // As open, the name taking the case of the file it matches ("nosol" opens NOSOL.HTM and is
    // named NOSOL): the command-line modes name their files and messages after it.
    bool openInItsOwnCase(const std::string& name);
    // The name as chosen, without ".HTM", and the file name the library prompt opened
    // (name + ".HTM"); the reason the last opening failed.
    const std::string& name() const { return name_; }
    std::string fileName() const { return libraryFileName(name_); }
    const std::string& error() const { return error_; }
    // The name of the file on the disk that fileName() matches (its own case), and its path.
    std::string fileNameOnDisk() const;
    std::filesystem::path path() const;

    LibraryStanding standing() const { return closed_ ? LibraryStanding::Closed : lastSearch_; }
    // How the last search ended (Found, NotFound or BehindTheEnd), which a closed library keeps:
    // previous figure and the image batch still go by it, and a library opened again after a
    // save or the editor stands so again.
    LibraryStanding lastSearch() const { return lastSearch_; }
    // Where next figure reads on (0 when closed).
    std::uint64_t readFrom() const { return readFrom_; }

    // The library opened again at its start (closed when it cannot be opened: it has gone
    // missing, and reads as an empty one). The standing stays.
    void startAgain();
    // A save or the editor closed every file: the library counts as read to its end.
    void close();
    // Next or previous figure found nothing more: the library starts again at its start, standing
    // behind the end.
    void ranPastTheEnd();
    // The image batch stops where next figure ran past the end, and leaves that end: true when it
    // stood there, the standing then Found.
    bool leaveTheEnd();

    // Reads the head of the library: `read` gets its lines from the start (null when it cannot be
    // opened); the library then stands where the reading stopped, the standing unchanged.
    void readHead(const std::function<void(LineSplitter*)>& read);
    // Reads on to the next block whose tag line holds "/SOMA" + `tag`, the grid into `figure`;
    // the standing becomes Found or NotFound. `keepAlive` is called for every line read.
    bool find(std::string_view tag, FigureBlock& block, Figure& figure, const std::function<void()>& keepAlive = {});
    // The figures its tag lines promise before its end line (for a progress bar), read from the
    // open file, which is then back where it was.
    int figureCount();

    // The figure index, read again when the file has changed; `progress` is called now and then
    // on a long reading. False when the library cannot be read (the index is then empty).
    bool refreshIndex(const std::function<void()>& progress = {});
    const FigureIndex& index() const { return index_; }
    // Whether the file has changed since the index was read.
    bool indexChanged() const;
    // The figure of the index the program stands just behind, which the last search loaded; npos
    // when none (closed, behind an end, nothing found).
    std::size_t figureLoaded() const;
    // The figure previous figure loads: past an end the last one; else the one before the figure
    // loaded, or where none was just loaded the last one before where the library stands; npos
    // when there is none (the start, a closed library).
    std::size_t figureBefore() const;
    // Loads the figure `entry` of the index as a search meeting its tag line would: Found, and the
    // library behind it; NotFound when the line is no longer a tag line (the file has changed).
    bool loadIndexed(const FigureIndexEntry& entry, FigureBlock& block, Figure& figure,
                     const std::function<void()>& keepAlive = {});

    // Brings the standing up to the file as it is now: when the file is no longer the one last
    // read (another file under the name, another size or time), the offsets no longer hold.
    // Standing just behind a block it goes just behind that block as the file now holds it (where
    // it was when its tag line still starts there, else the first block with that tag line); else,
    // or when the block is gone, to the start. A closed library stays closed. Every reading and
    // previous figure and the figure index do it first.
    void followFileChanges();

private:
    friend class LibraryReading;

    bool behindBlock() const { return blockEnd_ > blockBegin_ && readFrom_ == blockEnd_; }
    // followFileChanges with the path the library's name leads to now, looked for already.
    void followFileChanges(const std::filesystem::path& now);
    // The library's lines standing where the program stands (the file checked first), opening it
    // again where needed; null when closed or it cannot be opened (it is then closed).
    LineSplitter* linesAtStanding();
    // The standing after the library file was read, opened or closed: closed when the file is not
    // open, else where it stands now, with `block` the block just read (none when null).
    void stoppedAt(const FigureBlock* block);
    bool findBlockAgain(FigureBlock& block);

    OpenFiles& files_;
    std::string name_;
    std::string error_;
    FileIdentity file_;  // the file as last read
    LibraryStanding lastSearch_ = LibraryStanding::Found;  // how the last search ended (never Closed)
    bool closed_ = true;  // no library chosen yet
    std::uint64_t readFrom_ = 0;
    // The block last read (its tag line's first byte to just behind its end line) and its tag
    // line; an empty range when none was read since the library was opened at its start.
    std::uint64_t blockBegin_ = 0;
    std::uint64_t blockEnd_ = 0;
    std::string tagLine_;
    FigureIndex index_;
};

}  // namespace kaldo

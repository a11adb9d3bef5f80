#pragma once
// The program's text files, known by their handle (the open library, the file being saved, the
// batch report). A name is taken in the program's folder (the current directory) unless it leads
// into another one ("sub/LIB.HTM", "/home/me/LIB.HTM").
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineSplitter.h"

namespace kaldo {

// The three files the program has open at most: the library (kept open between keys, and moved
// to where the program stands in it before each reading), the file the figure save or the image
// export writes, and the batch report. Their numbers 1 to 3 are the old program's.
enum class FileHandle : std::uint8_t { Library = 1, Save = 2, Report = 3 };
inline constexpr FileHandle kLibraryFile = FileHandle::Library;
inline constexpr FileHandle kSaveFile = FileHandle::Save;
inline constexpr FileHandle kReportFile = FileHandle::Report;

// Opens the file at `path` to read as openForReading does: never waits in the open (a pipe
// without a writer, a device), and only a regular file (kNotRegularFile otherwise). Null on
// failure, with the reason in `error`; `size`, when given, gets the file's size. Every reading of
// a library goes through it.
std::FILE* openRegularFile(const std::filesystem::path& path, std::string& error, std::uintmax_t* size = nullptr);

// The open files by their role, each opened, read or written, and closed by its handle.
class OpenFiles {
public:
    static constexpr int kCount = 3;
    // A line longer than this keeps its first kMaxLine characters; the rest is read and dropped.
    static constexpr std::size_t kMaxLine = LineSplitter::kMaxLine;
    // lastError() when a name to read is a folder, a device, a pipe or a socket.
    static constexpr const char* kNotRegularFile = "not a regular file";
    // lastError() when reopenSame() finds another file, or none, under the name.
    static constexpr const char* kReplaced = "the file was moved or replaced";
    // lastError() when lock() finds the file locked for longer than a moment.
    static constexpr const char* kLocked = "the file is locked by another program";
    static constexpr int kLockTries = 150;
    static constexpr int kLockWaitMicroseconds = 20'000;

    explicit OpenFiles(std::filesystem::path folder = ".");
    ~OpenFiles();
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;

    // The name of the existing file that matches `name`: the exact one, else one in the same
    // folder whose name is the same regardless of case; `name` itself when none matches.
    // Names are given and returned as the screen shows them (code page 437); on the disk they
    // are UTF-8 (diskName in base/Cp437.h).
    std::string resolve(std::string_view name) const;
    // The path on the disk of the file resolve(name) names, in the folder.
    std::filesystem::path diskPath(std::string_view name) const;
    // The same for a name resolve() gave already (looked for once, not again).
    std::filesystem::path resolvedPath(std::string_view resolved) const;

    // Each returns false on failure, with lastError() saying why; no file is then open under n.
    // Opening never waits. Only a regular file is opened for reading (kNotRegularFile otherwise).
    bool openForReading(FileHandle n, std::string_view name);  // a missing name also matches case-blind
    bool create(FileHandle n, std::string_view name);          // an existing file is emptied
    bool createNew(FileHandle n, std::string_view name);       // only when nothing is there yet (a link: where it leads)
    bool append(FileHandle n, std::string_view name);          // created when missing
    // Opens `name` again for appending under n, which is open to write and not written yet
    // (closed here without a word to afterWriting), never creating it, and keeps it only when it
    // is still the very file open there: not one that took its name, nor one whose name leads
    // nowhere now (kReplaced; n is then closed).
    bool reopenSame(FileHandle n, std::string_view name);
    // Takes the lock on file n (open to write) until it is closed, so that two programs appending
    // to one library never mix their blocks; waits a moment for another program's lock (kLocked
    // when it stays). A file system without locks leaves the file unlocked.
    bool lock(FileHandle n);
    // Writes `bytes` to file n in one system write after what is buffered (on a file opened to
    // append, at its end as one piece); false when writing failed.
    bool writeAtOnce(FileHandle n, std::string_view bytes);
    // The size of file n now; nothing when it is not open or not a regular file.
    std::optional<std::uint64_t> sizeNow(FileHandle n);
    // Cuts file n (open to write) back to `size` bytes; a device is left as it is. False when the
    // file could not be cut.
    bool cutBack(FileHandle n, std::uint64_t size);

    bool isOpen(FileHandle n) const;
    bool atEnd(FileHandle n);                                  // also true when n is not open
    bool readLine(FileHandle n, std::string& line);            // false at the end; CRLF, LF or CR end a line
    LineSplitter* lines(FileHandle n);                         // the lines of file n read so; null unless open to read
    bool write(FileHandle n, std::string_view bytes);          // byte for byte; false when writing failed
    bool writeLine(FileHandle n, std::string_view text);       // text and CR LF
    bool flush(FileHandle n);                                  // false when writing failed
    bool close(FileHandle n);                                  // false when the last writes failed
    // The position of file n in bytes from its start (written or read so far; 0 when n is not
    // open), and a move to such a position; seek returns false when n is not open or the move
    // failed.
    std::uint64_t position(FileHandle n);
    bool seek(FileHandle n, std::uint64_t offset);
    void closeAll();

    const std::string& lastError() const { return lastError_; }
    // Called after a file opened for writing was closed.
    std::function<void()> afterWriting;
    // Path of the file open under n (empty when none); the size it had when opened.
    const std::filesystem::path& path(FileHandle n) const { return slot(n).path; }
    std::uintmax_t sizeWhenOpened(FileHandle n) const { return slot(n).sizeWhenOpened; }
    const std::filesystem::path& folder() const { return folder_; }

    // Names in the folder ending in `extension` regardless of case, sorted, as the screen shows them.
    std::vector<std::string> list(std::string_view extension) const;
    std::uintmax_t bytesFree() const;
    // The room for new files shown to the user: the disk's free bytes, or where the folder is kept
    // elsewhere (the web page's browser storage) what `roomElsewhere` says, nothing when unknown.
    std::optional<std::uintmax_t> room() const { return roomElsewhere ? roomElsewhere() : bytesFree(); }
    std::function<std::optional<std::uintmax_t>()> roomElsewhere;

private:
    struct Slot {
        std::FILE* file = nullptr;
        std::unique_ptr<LineSplitter> lines;  // a file open to read is read through it
        bool writing = false;
        bool failed = false;
        std::filesystem::path path;
        std::uintmax_t sizeWhenOpened = 0;
        std::uint64_t device = 0;  // the file's identity when it was opened
        std::uint64_t inode = 0;
    };
    Slot& slot(FileHandle n);
    const Slot& slot(FileHandle n) const;
    // `more`: O_CREAT, O_EXCL for a file to write.
    bool openSlot(FileHandle n, std::string_view name, const char* mode, bool writing, int more);
    bool openPath(FileHandle n, const std::filesystem::path& path, const char* mode, bool writing, int more);

    std::filesystem::path folder_;
    std::array<Slot, kCount + 1> slots_{};
    std::string lastError_;
};

}  // namespace kaldo

/*
 * Opens, reads, writes and closes a small fixed set of files, each held in a Slot picked by its
 * handle. A name passes through resolve() for a case-blind match and becomes a path in the folder;
 * openPath() then fills the slot. A file to read gets a LineSplitter over its stream, a file to
 * write keeps its device and inode so that reopenSame() can recognise it. A failed write marks the
 * slot until close() reports it and empties the slot. lastError_ is shared by all handles and
 * holds the latest reason.
 */
#include "platform/OpenFiles.h"

#include "base/AsciiCase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/Cp437.h"
#include "platform/LinkTarget.h"

namespace kaldo {

std::FILE* openRegularFile(const std::filesystem::path& path, std::string& error, std::uintmax_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // The descriptor is asked, not the path, so the answer is about the very file that was opened,
    // even if the name changes meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = OpenFiles::kNotRegularFile;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, 0);  // the reads wait again (the open's other flags are no status flags)
    // On success the stream owns fd and fclose() closes it. On failure fd is closed here, after
    // errno was read, since close() may change it.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (size != nullptr) *size = static_cast<std::uintmax_t>(info.st_size);
    return f;
}

OpenFiles::OpenFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

OpenFiles::~OpenFiles() { closeAll(); }

OpenFiles::Slot& OpenFiles::slot(FileHandle n) {
    // The clamp keeps the index inside the array, but a number of 9 lands on slot 3, the report's.
    // That is why isOpen() and openPath() check the range themselves; slot 0 is never opened.
    return slots_[static_cast<std::size_t>(std::clamp(static_cast<int>(n), 0, kCount))];
}
const OpenFiles::Slot& OpenFiles::slot(FileHandle n) const {
    return slots_[static_cast<std::size_t>(std::clamp(static_cast<int>(n), 0, kCount))];
}

// A link counts as existing even when it leads nowhere, since symlink_status() does not follow it.
// Otherwise the folder is searched: "sub/lib.htm" splits into "sub/" and "lib.htm", and with both
// "LIB.HTM" and "Lib.htm" there the result is "sub/LIB.HTM". Taking the smallest match keeps the
// choice independent of the order in which the folder is listed. A folder that cannot be read
// gives no entries, so the name comes back as typed.
std::string OpenFiles::resolve(std::string_view name) const {
    std::error_code ec;
    const std::string typed(name);
    if (typed.empty() || std::filesystem::symlink_status(folder_ / diskName(typed), ec).type() !=
                             std::filesystem::file_type::not_found)
        return typed;
    // A name may lead into another folder; the case-blind match is looked for in that folder.
    const std::size_t slash = typed.rfind('/');
    const std::string lead = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
    const std::string last = typed.substr(lead.size());
    if (last.empty()) return typed;
    std::string best;
    for (const auto& entry :
         std::filesystem::directory_iterator(lead.empty() ? folder_ : folder_ / diskName(lead), ec)) {
        const std::string candidate = screenName(entry.path().filename().string());
        if (sameNameIgnoringCase(candidate, last) && (best.empty() || candidate < best)) best = candidate;
    }
    return best.empty() ? typed : lead + best;
}

bool OpenFiles::openSlot(FileHandle n, std::string_view name, const char* mode, bool writing, int more) {
    return openPath(n, diskPath(name), mode, writing, more);
}

bool OpenFiles::openPath(FileHandle n, const std::filesystem::path& p, const char* mode, bool writing, int more) {
    // Whatever was open under n goes first, so a failure further down leaves the slot empty; for a
    // written file this also calls afterWriting.
    close(n);
    if (static_cast<int>(n) < 1 || static_cast<int>(n) > kCount) {
        lastError_ = "bad file number";
        return false;
    }
    Slot& s = slot(n);
    if (!writing) {
        std::uintmax_t size = 0;
        std::FILE* f = openRegularFile(p, lastError_, &size);
        if (!f) return false;
        s.file = f;
        s.lines = std::make_unique<LineSplitter>(f);
        s.writing = false;
        s.failed = false;
        s.path = p;
        s.sizeWhenOpened = size;
        return true;
    }
    // A file made read-only (no write permission for anyone) is kept, by root too, as the old
    // program's read-only files were.
    if (struct stat before {}; ::stat(p.c_str(), &before) == 0 && S_ISREG(before.st_mode) && (before.st_mode & 0222) == 0) {
        lastError_ = std::strerror(EACCES);
        return false;
    }
    // Never waits in the open: a pipe without a reader or a device answers at once. A file is
    // written wherever it leads.
    const int flags = O_CLOEXEC | O_NONBLOCK | O_WRONLY | (mode[0] == 'w' ? O_TRUNC : O_APPEND) | more;
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) {
        lastError_ = std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        lastError_ = std::strerror(EISDIR);
        return false;
    }
    ::fcntl(fd, F_SETFL, flags & O_APPEND);  // the writes wait again; an append stays one
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        lastError_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    s.file = f;
    s.writing = true;
    s.failed = false;
    s.path = p;
    // Appending to a file of 500 bytes records 500; a file just emptied, or a device, records 0.
    s.sizeWhenOpened = regular && mode[0] != 'w' ? static_cast<std::uintmax_t>(info.st_size) : 0;
    s.device = info.st_dev;
    s.inode = info.st_ino;
    return true;
}

bool OpenFiles::openForReading(FileHandle n, std::string_view name) { return openSlot(n, name, "rb", false, 0); }
bool OpenFiles::create(FileHandle n, std::string_view name) { return openSlot(n, name, "wb", true, O_CREAT); }
bool OpenFiles::createNew(FileHandle n, std::string_view name) {
    // A link to nothing yet makes the file it names, as every writer does (O_EXCL alone would
    // refuse the link itself).
    std::error_code ec;
    const std::filesystem::path p = linkTarget(diskPath(name), ec);
    if (ec) {
        lastError_ = ec.message();
        return false;
    }
    // Goes to openPath() directly, as p is already the final path. O_EXCL makes the check and the
    // creation one step, so a file that appears in between is refused, not emptied.
    return openPath(n, p, "wb", true, O_CREAT | O_EXCL);
}
bool OpenFiles::append(FileHandle n, std::string_view name) { return openSlot(n, name, "ab", true, O_CREAT); }

bool OpenFiles::reopenSame(FileHandle n, std::string_view name) {
    if (!isOpen(n) || !slot(n).writing) {
        lastError_ = "file not open for writing";
        return false;
    }
    // Copied before the slot is reset below, which would wipe them.
    const std::uint64_t device = slot(n).device, inode = slot(n).inode;
    auto sameAsBefore = [&](const struct stat& info) { return info.st_dev == device && info.st_ino == inode; };
    // Nothing was written through it yet: it goes without a word to afterWriting.
    std::fclose(slot(n).file);
    // Resetting the slot here makes openPath()'s own close(n) find nothing open, so afterWriting
    // is not called for it.
    slot(n) = Slot{};
    // Never made afresh: a name that leads nowhere now is a file moved or removed meanwhile.
    if (!openSlot(n, name, "ab", true, 0)) {
        // If the same file is still under the name, the open failed for another reason, such as
        // missing permission, and that message is kept.
        struct stat info {};
        if (::stat(diskPath(name).c_str(), &info) != 0 || !sameAsBefore(info)) lastError_ = kReplaced;
        return false;
    }
    struct stat info {};
    if (::fstat(::fileno(slot(n).file), &info) != 0 || !sameAsBefore(info)) {
        close(n);
        // Set after close(), which may put its own message in lastError_.
        lastError_ = kReplaced;
        return false;
    }
    return true;
}

bool OpenFiles::lock(FileHandle n) {
    if (!isOpen(n) || !slot(n).writing) {
        lastError_ = "file not open for writing";
        return false;
    }
    // Another program holds it only while it appends a block: wait a moment for it.
    const int fd = ::fileno(slot(n).file);
    // Tries 0 to 150 with a wait of 20 ms between them, so it gives up after about 3 seconds.
    for (int tries = 0;; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;  // a file system without locks: unlocked
        if (tries == kLockTries) break;
        ::usleep(kLockWaitMicroseconds);
    }
    lastError_ = kLocked;
    return false;
}

bool OpenFiles::writeAtOnce(FileHandle n, std::string_view bytes) {
    // Buffered bytes must reach the file before the direct write below, or they would land after
    // it. An earlier failed write also stops it here; a handle that is not open passes flush() and
    // is caught next.
    if (!flush(n)) return false;
    Slot& s = slot(n);
    if (!isOpen(n) || !s.writing) {
        lastError_ = "file not open for writing";
        return false;
    }
    const int fd = ::fileno(s.file);
    // The system may take only part: of 1000 bytes with 600 written, the next turn offers the
    // remaining 400. A result of 0 is reported as EIO, so the loop cannot spin without progress.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        s.failed = true;
        lastError_ = std::strerror(wrote < 0 ? errno : EIO);
        return false;
    }
    return true;
}

std::optional<std::uint64_t> OpenFiles::sizeNow(FileHandle n) {
    if (!isOpen(n)) return std::nullopt;
    struct stat info {};
    if (::fstat(::fileno(slot(n).file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool OpenFiles::cutBack(FileHandle n, std::uint64_t size) {
    if (!isOpen(n) || !slot(n).writing) return true;
    // sizeNow() sees only what has left the buffer, so the buffer is emptied before the sizes are
    // compared.
    std::fflush(slot(n).file);
    const std::optional<std::uint64_t> now = sizeNow(n);
    if (!now || *now == size) return true;  // a device keeps nothing to undo
    if (::ftruncate(::fileno(slot(n).file), static_cast<off_t>(size)) == 0) return true;
    lastError_ = std::strerror(errno);
    return false;
}

bool OpenFiles::isOpen(FileHandle n) const { return static_cast<int>(n) >= 1 && static_cast<int>(n) <= kCount && slot(n).file != nullptr; }

bool OpenFiles::atEnd(FileHandle n) {
    // True also for a file open to write, so a loop that reads until the end stops at once.
    if (!isOpen(n) || slot(n).writing) return true;
    return slot(n).lines->atEnd();
}

bool OpenFiles::readLine(FileHandle n, std::string& line) {
    line.clear();
    if (!isOpen(n) || slot(n).writing) return false;
    return slot(n).lines->next(line);
}

// The slot owns the splitter: the pointer is dead once n is closed or opened again.
LineSplitter* OpenFiles::lines(FileHandle n) {
    if (!isOpen(n) || slot(n).writing) return nullptr;
    return slot(n).lines.get();
}

bool OpenFiles::write(FileHandle n, std::string_view bytes) {
    if (!isOpen(n) || !slot(n).writing) {
        lastError_ = "file not open for writing";
        return false;
    }
    Slot& s = slot(n);
    // A failure sticks: later writes are still tried but return false until the slot is reset.
    // Empty input writes nothing and just reports that state.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), s.file) != bytes.size()) {
        s.failed = true;
        lastError_ = std::strerror(errno);
    }
    return !s.failed;
}

bool OpenFiles::writeLine(FileHandle n, std::string_view text) {
    const bool ok = write(n, text);
    return write(n, "\r\n") && ok;
}

bool OpenFiles::close(FileHandle n) {
    if (!isOpen(n)) return true;
    Slot& s = slot(n);
    // Starts from the earlier failures, so a lost write is reported even when the last flush
    // succeeds.
    bool ok = !s.failed;
    if (s.writing && std::fflush(s.file) != 0) {
        ok = false;
        lastError_ = std::strerror(errno);
    }
    // A failed close matters only for a written file, where data may be lost.
    if (std::fclose(s.file) != 0 && s.writing) {
        ok = false;
        lastError_ = std::strerror(errno);
    }
    const bool written = s.writing;
    // Emptied before afterWriting runs, so the callback finds n closed and may open it again.
    s = Slot{};
    if (written && afterWriting) afterWriting();
    return ok;
}

bool OpenFiles::flush(FileHandle n) {
    if (!isOpen(n) || !slot(n).writing) return true;
    Slot& s = slot(n);
    // Hands the buffer to the system only; it does not force the data onto the disk.
    if (std::fflush(s.file) != 0) {
        s.failed = true;
        lastError_ = std::strerror(errno);
    }
    return !s.failed;
}

std::uint64_t OpenFiles::position(FileHandle n) {
    if (!isOpen(n)) return 0;
    // Reading goes through the splitter, so it gives the position, not the stream beneath it.
    if (!slot(n).writing) return slot(n).lines->position();
    const off_t at = ftello(slot(n).file);
    return at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

bool OpenFiles::seek(FileHandle n, std::uint64_t offset) {
    if (!isOpen(n)) return false;
    if (!slot(n).writing) return slot(n).lines->seek(offset);
    return fseeko(slot(n).file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

void OpenFiles::closeAll() {
    // Results are dropped, so a caller who must know of a failed write closes that handle itself.
    // The destructor comes here too, so what afterWriting uses must still exist then.
    for (const FileHandle n : {FileHandle::Library, FileHandle::Save, FileHandle::Report}) close(n);
}

std::filesystem::path OpenFiles::diskPath(std::string_view name) const { return resolvedPath(resolve(name)); }

// Joining with an absolute path drops folder_, which lets "/home/me/LIB.HTM" lead outside it.
std::filesystem::path OpenFiles::resolvedPath(std::string_view resolved) const { return folder_ / diskName(resolved); }

std::vector<std::string> OpenFiles::list(std::string_view extension) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code fileEc;
        if (entry.is_directory(fileEc)) continue;
        const std::string name = screenName(entry.path().filename().string());
        // The size check comes first because a name shorter than the extension would make the
        // subtraction wrap round.
        if (name.size() >= extension.size() &&
            sameIgnoringCase(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::uintmax_t OpenFiles::bytesFree() const {
    struct statvfs info {};
    if (statvfs(folder_.c_str(), &info) != 0) return 0;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4,096,000. The cast comes before the multiplication so that it is done in the
    // wide type.
    return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace kaldo

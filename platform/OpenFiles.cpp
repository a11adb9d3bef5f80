#include "platform/OpenFiles.h"

#include "base/AsciiCase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/Cp437.h"

namespace kaldo {

namespace {

}  // namespace

OpenFiles::OpenFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

OpenFiles::~OpenFiles() { closeAll(); }

OpenFiles::Slot& OpenFiles::slot(FileHandle n) {
    return slots_[static_cast<std::size_t>(std::clamp(static_cast<int>(n), 0, kCount))];
}
const OpenFiles::Slot& OpenFiles::slot(FileHandle n) const {
    return slots_[static_cast<std::size_t>(std::clamp(static_cast<int>(n), 0, kCount))];
}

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
        if (sameIgnoringCase(candidate, last) && (best.empty() || candidate < best)) best = candidate;
    }
    return best.empty() ? typed : lead + best;
}

bool OpenFiles::openSlot(FileHandle n, std::string_view name, const char* mode, bool writing) {
    close(n);
    if (static_cast<int>(n) < 1 || static_cast<int>(n) > kCount) {
        lastError_ = "bad file number";
        return false;
    }
    Slot& s = slot(n);
    const std::filesystem::path p = diskPath(name);
    // Never waits in the open: a pipe without a writer (or, to write, without a reader) or a
    // device answers at once. Only a regular file is read; a file is written wherever it leads.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (!writing)
        flags |= O_RDONLY;
    else
        flags |= O_WRONLY | O_CREAT | (mode[0] == 'w' ? O_TRUNC : O_APPEND);
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) {
        lastError_ = std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular && !writing) {
        ::close(fd);
        lastError_ = kNotRegularFile;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        lastError_ = std::strerror(EISDIR);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        lastError_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    s.file = f;
    if (!writing) s.lines = std::make_unique<LineSplitter>(f);
    s.writing = writing;
    s.failed = false;
    s.path = p;
    s.sizeWhenOpened = regular && mode[0] != 'w' ? static_cast<std::uintmax_t>(info.st_size) : 0;
    return true;
}

bool OpenFiles::openForReading(FileHandle n, std::string_view name) { return openSlot(n, name, "rb", false); }
bool OpenFiles::create(FileHandle n, std::string_view name) { return openSlot(n, name, "wb", true); }
bool OpenFiles::append(FileHandle n, std::string_view name) { return openSlot(n, name, "ab", true); }

bool OpenFiles::isOpen(FileHandle n) const { return static_cast<int>(n) >= 1 && static_cast<int>(n) <= kCount && slot(n).file != nullptr; }

bool OpenFiles::atEnd(FileHandle n) {
    if (!isOpen(n) || slot(n).writing) return true;
    return slot(n).lines->atEnd();
}

bool OpenFiles::readLine(FileHandle n, std::string& line) {
    line.clear();
    if (!isOpen(n) || slot(n).writing) return false;
    return slot(n).lines->next(line);
}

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
    bool ok = !s.failed;
    if (s.writing && std::fflush(s.file) != 0) {
        ok = false;
        lastError_ = std::strerror(errno);
    }
    if (std::fclose(s.file) != 0 && s.writing) {
        ok = false;
        lastError_ = std::strerror(errno);
    }
    const bool written = s.writing;
    s = Slot{};
    if (written && afterWriting) afterWriting();
    return ok;
}

bool OpenFiles::flush(FileHandle n) {
    if (!isOpen(n) || !slot(n).writing) return true;
    Slot& s = slot(n);
    if (std::fflush(s.file) != 0) {
        s.failed = true;
        lastError_ = std::strerror(errno);
    }
    return !s.failed;
}

std::uint64_t OpenFiles::position(FileHandle n) {
    if (!isOpen(n)) return 0;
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
    for (const FileHandle n : {FileHandle::Library, FileHandle::Save, FileHandle::Report}) close(n);
}

std::filesystem::path OpenFiles::diskPath(std::string_view name) const { return folder_ / diskName(resolve(name)); }

std::vector<std::string> OpenFiles::list(std::string_view extension) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code fileEc;
        if (entry.is_directory(fileEc)) continue;
        const std::string name = screenName(entry.path().filename().string());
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
    return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace kaldo

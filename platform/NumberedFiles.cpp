/*
 * Keeps files of one folder open under numbers, with a slot for each number from 1 to kCount. The
 * three ways to open go through openSlot(), which closes what the number held, finds the name on
 * the disk by resolve() and fills the slot. Reading takes characters straight from the FILE; a
 * failed write is noted in the slot, so that close() can still report it. The reason for a failed
 * open or write is left in lastError_.
 */
#include "platform/NumberedFiles.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kaldo {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z alone, whatever the locale; other bytes must match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

NumberedFiles::NumberedFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

NumberedFiles::~NumberedFiles() { closeAll(); }

NumberedFiles::Slot& NumberedFiles::slot(FileHandle n) {
    // Clamping keeps the index in range, but a number above kCount lands on the last slot, so
    // isOpen() and openSlot() check the number themselves.
    return slots_[static_cast<std::size_t>(std::clamp(static_cast<int>(n), 0, kCount))];
}
const NumberedFiles::Slot& NumberedFiles::slot(FileHandle n) const {
    return slots_[static_cast<std::size_t>(std::clamp(static_cast<int>(n), 0, kCount))];
}

std::string NumberedFiles::resolve(std::string_view name) const {
    std::error_code ec;
    const std::filesystem::path exact = folder_ / std::string(name);
    // An exact match wins, and a name with a slash is not searched for case-blind.
    if (name.empty() || name.find('/') != std::string_view::npos || std::filesystem::exists(exact, ec))
        return std::string(name);
    std::string best;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string candidate = entry.path().filename().string();
        // The smallest match in byte order is taken, so the result does not depend on the order
        // the folder is read in: of "A.htm" and "A.HTM" it is "A.HTM".
        if (sameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    return best.empty() ? std::string(name) : best;
}

bool NumberedFiles::openSlot(FileHandle n, std::string_view name, const char* mode, bool writing) {
    // Closed before anything can fail, so a failed open leaves nothing open under n.
    close(n);
    if (static_cast<int>(n) < 1 || static_cast<int>(n) > kCount) {
        lastError_ = "bad file number";
        return false;
    }
    Slot& s = slot(n);
    // Resolved for writing too: creating "out.htm" beside an existing "OUT.HTM" empties that file
    // and makes no second one.
    const std::filesystem::path p = folder_ / resolve(name);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
        lastError_ = std::strerror(EISDIR);
        return false;
    }
    std::FILE* f = std::fopen(p.c_str(), mode);
    if (!f) {
        lastError_ = std::strerror(errno);
        return false;
    }
    s.file = f;
    s.writing = writing;
    s.failed = false;
    s.path = p;
    s.sizeWhenOpened = 0;
    // The size is the position at the end; it stays 0 when the file cannot seek. A file being read
    // goes back to its start afterwards, one being appended to stays at the end.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) s.sizeWhenOpened = static_cast<std::uintmax_t>(size);
    }
    if (!writing || mode[0] == 'w') std::rewind(f);
    return true;
}

bool NumberedFiles::openForReading(FileHandle n, std::string_view name) { return openSlot(n, name, "rb", false); }
bool NumberedFiles::create(FileHandle n, std::string_view name) { return openSlot(n, name, "wb", true); }
bool NumberedFiles::append(FileHandle n, std::string_view name) { return openSlot(n, name, "ab", true); }

bool NumberedFiles::isOpen(FileHandle n) const { return static_cast<int>(n) >= 1 && static_cast<int>(n) <= kCount && slot(n).file != nullptr; }

bool NumberedFiles::atEnd(FileHandle n) {
    if (!isOpen(n)) return true;
    std::FILE* f = slot(n).file;
    const int c = std::getc(f);
    if (c == EOF) return true;
    // The character looked at is put back for the next readLine().
    std::ungetc(c, f);
    return false;
}

bool NumberedFiles::readLine(FileHandle n, std::string& line) {
    line.clear();
    if (!isOpen(n) || slot(n).writing) return false;
    std::FILE* f = slot(n).file;
    int c = std::getc(f);
    if (c == EOF) return false;
    while (c != EOF && c != '\n' && c != '\r') {
        if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
        c = std::getc(f);
    }
    if (c == '\r') {
        // A LF after CR belongs to the same line end; another character is the start of the next
        // line and goes back.
        const int next = std::getc(f);
        if (next != '\n' && next != EOF) std::ungetc(next, f);
    }
    return true;
}

bool NumberedFiles::write(FileHandle n, std::string_view bytes) {
    if (!isOpen(n) || !slot(n).writing) {
        lastError_ = "file not open for writing";
        return false;
    }
    Slot& s = slot(n);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), s.file) != bytes.size()) {
        // Stays set until the slot is reset, so later writes and close() return false even if they
        // themselves succeed.
        s.failed = true;
        lastError_ = std::strerror(errno);
    }
    return !s.failed;
}

bool NumberedFiles::writeLine(FileHandle n, std::string_view text) {
    const bool ok = write(n, text);
    return write(n, "\r\n") && ok;
}

bool NumberedFiles::close(FileHandle n) {
    if (!isOpen(n)) return true;
    Slot& s = slot(n);
    bool ok = !s.failed;
    // Buffered bytes may fail to reach the disk as late as here, so both the flush and the close
    // count for a file being written.
    if (s.writing && std::fflush(s.file) != 0) {
        ok = false;
        lastError_ = std::strerror(errno);
    }
    if (std::fclose(s.file) != 0 && s.writing) {
        ok = false;
        lastError_ = std::strerror(errno);
    }
    // Clears the path, the size and the failure mark along with the file, ready for the next open.
    s = Slot{};
    return ok;
}

void NumberedFiles::closeAll() {
    for (const FileHandle n : {FileHandle::Library, FileHandle::Save, FileHandle::Report}) close(n);
}

std::vector<std::string> NumberedFiles::list(std::string_view extension) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, since the error goes to ec.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code fileEc;
        if (entry.is_directory(fileEc)) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() >= extension.size() &&
            sameIgnoringCase(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::uintmax_t NumberedFiles::bytesFree() const {
    struct statvfs info {};
    if (statvfs(folder_.c_str(), &info) != 0) return 0;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes. It is
    // widened before multiplying.
    return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace kaldo

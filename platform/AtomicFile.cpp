#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/LinkTarget.h"
#include "platform/StopSignals.h"

namespace kaldo {

AtomicFile::AtomicFile(std::filesystem::path report) : report_(std::move(report)), file_(report_) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link is written where it leads (a link to nothing makes the file it names).
    fs::file_status before;
    report_ = linkTarget(report_, ec, &before);
    if (ec) {
        error_ = ec.message();
        return;
    }
    existed_ = fs::exists(before);
    if (existed_ && !fs::is_regular_file(before)) return;  // a device, a pipe or a folder: as it is
    const auto rights = static_cast<mode_t>(before.permissions());
    // A file made read-only is kept as it is, by root too: it is not replaced behind its back.
    if (existed_ && ((rights & 0222) == 0 || ::access(report_.c_str(), W_OK) != 0)) {
        error_ = std::strerror(EACCES);
        return;
    }

    const fs::path folder = report_.has_parent_path() ? report_.parent_path() : fs::path(".");
    removeStaleTemporaryFiles(folder, report_.filename().string());
    std::string hidden = ".";
    hidden.append(report_.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / hidden).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    // Held while the file is ours: a later run knows by it that the file is not left over.
    ::flock(fd, LOCK_EX | LOCK_NB);
    note_ = noteTemporaryFile(pattern);
    // The report keeps the access of the one it replaces; a new one gets what a new file gets.
    mode_t mode = rights & 07777;
    if (!existed_) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    lock_ = fd;
    file_ = pattern;
    temporary_ = true;
}

AtomicFile::~AtomicFile() {
    if (temporary_) {
        ::unlink(file_.c_str());
        forgetTemporaryFile(note_);
    }
    if (lock_ >= 0) ::close(lock_);
}

bool AtomicFile::writeWhole(std::string_view bytes, std::string& error) {
    return writeOnly(bytes, error) && putInPlace(error);
}

bool AtomicFile::writeOnly(std::string_view bytes, std::string& error) {
    if (!error_.empty()) {
        error = error_;  // no temporary file: the target is never written in its place
        return false;
    }
    // Never waits in the open: a pipe no program reads, or a device that is not ready, answers at
    // once.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::fcntl(fd, F_SETFL, 0);  // the writes wait again
    int failure = 0;
    for (std::size_t done = 0; done < bytes.size() && failure == 0;) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote < 0 && errno != EINTR)
            failure = errno;
        else if (wrote == 0)
            failure = EIO;
    }
    // Only a file of ours is flushed to the disk: a device or a pipe has nothing to flush.
    if (failure == 0 && temporary_ && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
    if (failure != 0) {
        error = std::strerror(failure);
        return false;
    }
    return true;
}

bool AtomicFile::putInPlace(std::string& error) {
    if (!temporary_) return true;
    if (std::rename(file_.c_str(), report_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    temporary_ = false;
    forgetTemporaryFile(note_);
    note_ = -1;
    return true;
}

bool isLeftOverName(std::string_view name, std::string_view report) {
    // "." + the report's name + "." + the six letters or digits mkstemp puts there.
    if (name.size() != report.size() + 8 || name[0] != '.' || name.substr(1, report.size()) != report ||
        name[report.size() + 1] != '.')
        return false;
    for (const char ch : name.substr(report.size() + 2))
        if (!std::isalnum(static_cast<unsigned char>(ch))) return false;
    return true;
}

int removeStaleTemporaryFiles(const std::filesystem::path& folder, std::string_view report,
                              std::chrono::seconds age) {
    // The folder's names are read as the system gives them and only a left-over name is made a
    // path: a folder of many files costs a comparison a name.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    const auto oldest = std::chrono::system_clock::now() - age;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isLeftOverName(entry->d_name, report)) continue;
        const std::filesystem::path path = folder / entry->d_name;
        struct stat info {};
        // Only a regular file of this user's (a link is never followed), untouched for `age`.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (std::chrono::system_clock::from_time_t(info.st_mtime) > oldest) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // A run still writing it holds its lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace kaldo

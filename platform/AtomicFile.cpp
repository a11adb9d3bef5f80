#include "platform/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kaldo {

AtomicFile::AtomicFile(std::filesystem::path report) : report_(std::move(report)), file_(report_) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(report_, ec))) {
        report_ = fs::weakly_canonical(report_, ec);
        if (ec) {
            error_ = ec.message();
            return;
        }
    }
    struct stat before {};
    existed_ = ::stat(report_.c_str(), &before) == 0;
    if (existed_ && !S_ISREG(before.st_mode)) return;  // a device, a pipe or a folder: as it is

    const fs::path folder = report_.has_parent_path() ? report_.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden.append(report_.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / hidden).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    // The report keeps the access of the one it replaces; a new one gets what a new file gets.
    mode_t mode = before.st_mode & 07777;
    if (!existed_) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    file_ = pattern;
    temporary_ = true;
}

AtomicFile::~AtomicFile() {
    if (temporary_) ::unlink(file_.c_str());
}

bool AtomicFile::putInPlace(std::string& error) {
    if (!temporary_) return true;
    if (std::rename(file_.c_str(), report_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    temporary_ = false;
    return true;
}

}  // namespace kaldo

/*
 * Compares the device and inode numbers stat reports after following links; a name stat fails on
 * equals nothing, itself included.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace kaldo {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {}, second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace kaldo

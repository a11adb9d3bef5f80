#pragma once
// Whether two names are one file: the same file system and the same file on it, whatever the
// names' spelling, links or hard links (a writer must never replace the file being read).
#include <filesystem>

namespace kaldo {

// True when both names lead (through links) to one existing file; false when either is missing.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kaldo

#pragma once
// A zip archive made in memory, for packages such as 3MF. The native program loads Debian's
// libzip (libzip.so.4) when the first archive is made, so that no other start pays for it and
// its dependencies; the web page has no zip library and says so.
#include <optional>
#include <string>
#include <vector>

namespace kaldo {

struct ZipMember {
    std::string name;   // path inside the archive
    std::string bytes;  // stored compressed
};

// The archive's bytes, or nothing with the reason in `reason` (libzip missing, or its own error).
std::optional<std::string> zipArchive(const std::vector<ZipMember>& members, std::string& reason);

}  // namespace kaldo

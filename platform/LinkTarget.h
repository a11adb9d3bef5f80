#pragma once
// The one rule for links at every writer: a name that is a symbolic link is written where the
// link leads, also when nothing is there yet (the file it names is made); the link stays a link.
#include <filesystem>
#include <system_error>

namespace kaldo {

// The path `path` leads to once every link on the way at its end is followed (a relative link
// is taken from the link's folder), whether or not something is there; `path` itself when it is
// no link. `error` is set (ELOOP) for a chain of more than 40 links. `found`, when given, gets
// what is there at the end (its type and access; not_found when nothing is).
std::filesystem::path linkTarget(const std::filesystem::path& path, std::error_code& error,
                                 std::filesystem::file_status* found = nullptr);

}  // namespace kaldo

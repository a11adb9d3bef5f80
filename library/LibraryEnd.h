#pragma once
// How a library ends, as the block reader sees it: what a block appended to it must write first
// so that its tag line starts a figure of its own.
#include <filesystem>
#include <string>

namespace kaldo {

// The bytes to write before a block appended to the library at `path`: CR LF when its last line
// has no line end; then the end line "---" CR LF when the file ends inside a figure (in its
// description or row lines), which would otherwise take the appended tag line for one more row.
// Empty when the file ends cleanly, is empty, is not a regular file or cannot be read. Reads the
// file once, in constant memory. `behindEnd`, when given, is set when the file has a "/SOMAEND"
// line (as every library KALDO makes has): a block appended there lies behind it, where next
// figure never goes.
std::string beforeAppending(const std::filesystem::path& path, bool* behindEnd = nullptr);

}  // namespace kaldo

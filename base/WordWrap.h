#pragma once
// Text broken at blanks into lines of a given width, for messages on the work area.
#include <cstddef>
#include <string>
#include <vector>

namespace kaldo {

// `text` broken at blanks into lines of at most `width` characters (a longer word on its own line).
std::vector<std::string> brokenIntoLines(const std::string& text, std::size_t width);

}  // namespace kaldo

#pragma once
// Compressing bytes into one zlib stream (what a PNG's picture data is), by the system's zlib,
// loaded when the first picture is written so that no other start pays for it.
#include <optional>
#include <string>
#include <string_view>

namespace kaldo {

// `raw` compressed as one zlib stream at zlib's usual level. No value, with `reason` set, where
// zlib cannot be loaded or fails (the web page has no zlib: its pictures are written stored).
std::optional<std::string> zlibCompress(std::string_view raw, std::string& reason);

}  // namespace kaldo

#pragma once
// Code page 437, the character set of the screen and of the files, and its Unicode forms.
#include <string>
#include <string_view>

namespace kaldo {

char32_t unicodeOf(unsigned char code);
// The code page 437 code of a Unicode character, or -1 when it has none.
int cp437Of(char32_t cp);
std::string toUtf8(std::string_view cp437);
// UTF-8 text to code page 437; characters outside it become "?". For literals in the source.
std::string fromUtf8(std::string_view utf8);
// File names: the screen shows and types them in code page 437, the disk (Linux, the browser)
// names them in UTF-8. ASCII stays as it is both ways (control characters too); a name read
// from the disk that holds a character without a glyph (or a byte that is no UTF-8) shows it as
// one "?", which names no file when typed back.
std::string diskName(std::string_view screenName);
std::string screenName(std::string_view diskName);
// Reads one UTF-8 character at pos (advancing it); false at the end. Bad bytes give U+FFFD.
bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp);

}  // namespace kaldo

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
// Reads one UTF-8 character at pos (advancing it); false at the end. Bad bytes give U+FFFD.
bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp);

}  // namespace kaldo

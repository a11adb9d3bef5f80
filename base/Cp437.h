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
// The upper case of a code page 437 letter: the ASCII letters and the others the code page has
// in both cases (é and É, ñ and Ñ, σ and Σ, ...); every other byte as it is.
constexpr char cp437UpperCase(char c) {
    switch (static_cast<unsigned char>(c)) {
    case 0x81: return '\x9A';  // ü Ü
    case 0x82: return '\x90';  // é É
    case 0x84: return '\x8E';  // ä Ä
    case 0x86: return '\x8F';  // å Å
    case 0x87: return '\x80';  // ç Ç
    case 0x91: return '\x92';  // æ Æ
    case 0x94: return '\x99';  // ö Ö
    case 0xA4: return '\xA5';  // ñ Ñ
    case 0xE5: return '\xE4';  // σ Σ
    case 0xED: return '\xE8';  // φ Φ
    default: return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
}
// The same file name when letters are compared regardless of case (code page 437 names).
constexpr bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (cp437UpperCase(a[i]) != cp437UpperCase(b[i])) return false;
    return true;
}
// Reads one UTF-8 character at pos (advancing it); false at the end. Bad bytes give U+FFFD.
bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp);

}  // namespace kaldo

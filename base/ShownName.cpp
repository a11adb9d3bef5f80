/*
 * Decodes a name character by character and copies each one's bytes as they are, except control
 * characters and bad sequences, whose bytes are written as escapes.
 */
#include "base/ShownName.h"

#include "base/Cp437.h"

namespace kaldo {

namespace {

void appendEscape(std::string& out, unsigned char byte) {
    constexpr const char* kHex = "0123456789ABCDEF";
    switch (byte) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
        out += "\\x";
        // High four bits first, so byte 0x1B ends as \x1B.
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
}

}  // namespace

std::string shownName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t pos = 0;
    char32_t cp = 0;
    for (std::size_t start = 0; decodeUtf8(name, pos, cp); start = pos) {
        const std::string_view bytes = name.substr(start, pos - start);
        // A bad sequence decodes as U+FFFD from one byte; the character itself takes three.
        const bool bad = cp == 0xFFFD && bytes != "\xEF\xBF\xBD";
        // The second range is DEL and the C1 controls; the latter take two bytes in UTF-8, so
        // U+0085 comes out as \xC2\x85.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (bad || control) {
            for (const char c : bytes) appendEscape(out, static_cast<unsigned char>(c));
        } else {
            out += bytes;
        }
    }
    return out;
}

}  // namespace kaldo

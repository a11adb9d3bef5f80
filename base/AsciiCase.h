#pragma once
// Upper and lower case of ASCII letters, the only letters figure numbers and extensions compare
// regardless of case; every other byte (code page 437 letters included) stays as it is. File
// names compare the code page's other letters regardless of case too (base/Cp437.h).
#include <string>
#include <string_view>

namespace kaldo {

constexpr char upperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperCase(std::string text) {
    for (char& c : text) c = upperCase(c);
    return text;
}

inline std::string lowerCase(std::string text) {
    for (char& c : text) c = lowerCase(c);
    return text;
}

// The same text when ASCII letters are compared regardless of case.
constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperCase(a[i]) != upperCase(b[i])) return false;
    return true;
}

// Whether `text` starts with `prefix`, ASCII letters compared regardless of case.
constexpr bool startsIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace kaldo

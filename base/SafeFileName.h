#pragma once
// A file name made from a figure number or a library name (never from a name the user typed as a
// file name): a "/" or "\" would lead into another folder and a control character is no name,
// so each becomes "_".
#include <string>

namespace kaldo {

inline std::string safeFileName(std::string name) {
    for (char& ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || u < 32 || u == 127) ch = '_';
    }
    return name;
}

}  // namespace kaldo

#include "base/NumberForms.h"

#include <cmath>
#include <cstdio>

namespace kaldo {

std::string signedDigits(long long value) {
    // The magnitude as unsigned, so that the most negative value has one too.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string text(1, value < 0 ? '-' : ' ');
    text += std::to_string(magnitude);
    return text;
}

std::string printedNumber(long long value) { return signedDigits(value) + " "; }

std::string numberInPicture(double value, std::string_view picture) {
    // The number field is the first run of "#" with at most one "." inside or right after it.
    const auto first = picture.find('#');
    if (first == std::string_view::npos) return std::string(picture);
    std::size_t end = first;
    int whole = 0;
    int decimals = 0;
    bool point = false;
    while (end < picture.size()) {
        const char ch = picture[end];
        if (ch == '#') {
            (point ? decimals : whole)++;
        } else if (ch == '.' && !point && end + 1 < picture.size() && picture[end + 1] == '#') {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string number = buffer;
    if (number == "-0" || number.rfind("-0.", 0) == 0) {
        // A value that rounds to zero shows no sign.
        bool allZero = true;
        for (char ch : number) allZero = allZero && (ch == '-' || ch == '0' || ch == '.');
        if (allZero) number.erase(0, 1);
    }
    const std::size_t width = static_cast<std::size_t>(whole + (point ? 1 + decimals : 0));
    std::string field;
    if (number.size() > width) {
        field = "%" + number;
    } else {
        field = std::string(width - number.size(), ' ') + number;
    }
    return std::string(picture.substr(0, first)) + field + std::string(picture.substr(end));
}

}  // namespace kaldo

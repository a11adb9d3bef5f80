/*
 * Cuts the figure number out of a tag line and breaks up tag marks in other text, both by
 * searching for kTagMark.
 */
#include "model/FigureTag.h"

#include <cstddef>

namespace kaldo {

namespace {

constexpr std::size_t kNumberLength = 7;  // characters of a figure number taken from a tag

}  // namespace

std::string figureNumberFromTag(std::string_view tagLine) {
    const std::size_t at = tagLine.find(kTagMark);
    if (at == std::string_view::npos) return {};
    std::string_view number = tagLine.substr(at + kTagMark.size(), kNumberLength);
    const std::size_t blank = number.find(' ');
    // A leading blank keeps the whole piece: "/SOMA A1 x" gives " A1 x", while "/SOMAA12 x" gives
    // "A12".
    if (blank != std::string_view::npos && blank > 0) number = number.substr(0, blank);
    return std::string(number);
}

std::string withoutTag(std::string_view text) {
    std::string out(text);
    for (std::size_t at = out.find(kTagMark); at != std::string::npos; at = out.find(kTagMark, at + 1)) out[at] = '_';
    return out;
}

}  // namespace kaldo

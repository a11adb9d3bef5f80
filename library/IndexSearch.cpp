/*
 * Walks the figure index from a given place, forward or back, until a figure answers the typed
 * text. findByWords turns blank text away, then asks found about one figure after another: the
 * number is tried first against the whole text, then the description word by word. Both
 * comparisons go through sameLetter, and nothing is kept between calls.
 */
#include "library/IndexSearch.h"

#include <algorithm>

#include "base/Cp437.h"

namespace kaldo {

namespace {

bool sameLetter(char a, char b) { return cp437UpperCase(a) == cp437UpperCase(b); }

bool contains(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    // A word also matches inside a longer one: "art" is found in "party" at 1.
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < word.size() && sameLetter(text[at + k], word[k])) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

// Blanks count here: "12 " does not match the number "12".
bool numberStartsWith(std::string_view number, std::string_view typed) {
    if (typed.size() > number.size()) return false;
    for (std::size_t k = 0; k < typed.size(); ++k)
        if (!sameLetter(number[k], typed[k])) return false;
    return true;
}

bool found(const FigureIndex& index, const std::vector<std::string>& descriptions, std::string_view words,
           std::size_t i) {
    return numberStartsWith(index[i].figureNumber(), words) ||
           (i < descriptions.size() && descriptionHasWords(descriptions[i], words));
}

}  // namespace

bool startsWordSearch(unsigned char ch) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return true;
    // The accented letters (Ç to Ñ, without the coins), and the Greek ones.
    return (ch >= 0x80 && ch <= 0xA5 && !(ch >= 0x9B && ch <= 0x9F)) || (ch >= 0xE0 && ch <= 0xEE);
}

bool descriptionHasWords(std::string_view description, std::string_view words) {
    bool any = false;
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t start = words.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        std::size_t end = words.find(' ', start);
        if (end == std::string_view::npos) end = words.size();
        if (!contains(description, words.substr(start, end - start))) return false;
        any = true;
        at = end;
    }
    return any;
}

std::size_t findByWords(const FigureIndex& index, const std::vector<std::string>& descriptions, std::string_view words,
                        std::size_t from, SearchDirection direction) {
    // Empty text would otherwise match the start of any number.
    if (words.find_first_not_of(' ') == std::string_view::npos) return FigureIndex::npos;
    if (direction == SearchDirection::Forward) {
        for (std::size_t i = from; i < index.size(); ++i)
            if (found(index, descriptions, words, i)) return i;
    } else {
        // The test lowers the unsigned i before the body uses it: from 5 in an index of 10 tries 5
        // down to 0. A place behind the end starts at the last figure.
        for (std::size_t i = std::min(from + 1, index.size()); i-- > 0;)
            if (found(index, descriptions, words, i)) return i;
    }
    return FigureIndex::npos;
}

}  // namespace kaldo

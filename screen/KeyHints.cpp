#include "screen/KeyHints.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/TextLayer.h"

namespace kaldo {

namespace {

constexpr int kHintColour = 3;  // the colour of help lines

constexpr std::array<std::string_view, 5> kMainScreenKeys{
    "Shift+F1  figure index",
    "Shift+F2  all solutions",
    "Shift+F3  3D screen",
    "Shift+F4  one cube away",
    "Shift+F7  previous figure",
};

// The keys of the menu's boxes.
constexpr std::array<std::string_view, 12> kMenuKeys{
    "F1 figure", "F2 solve", "F3 colour", "F4 text",  "F5 editor", "F6 batch",
    "F7 next",   "F8 image", "F9 save",   "F10 library", "Home/End turn", "Esc quit",
};

// The key of a named key: its text up to the first blank.
std::string_view keyOf(std::string_view named) { return named.substr(0, named.find(' ')); }

// `text` without brackets, runs of blanks closed up to one, and no blank at either end.
std::string named(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '[' || c == ']') continue;
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Whether the cells from (row, column) hold blanks, or `line` exactly.
bool freeFor(const TextLayer& layer, int row, int column, std::string_view line,
             std::span<const std::string_view> lines) {
    bool blank = true;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const std::uint8_t ch = layer.cell(row, column + static_cast<int>(k)).ch;
        blank = blank && (ch == 0 || ch == ' ');
    }
    if (blank) return true;
    // A line already there (from an earlier wait of the main loop), or one of them moved by a scroll.
    return std::any_of(lines.begin(), lines.end(), [&](std::string_view shown) {
        if (shown.size() > line.size()) return false;
        for (std::size_t k = 0; k < line.size(); ++k) {
            const std::uint8_t ch = layer.cell(row, column + static_cast<int>(k)).ch;
            const std::uint8_t want = k < shown.size() ? static_cast<std::uint8_t>(shown[k]) : ' ';
            if (ch != want && !(want == ' ' && ch == 0)) return false;
        }
        return true;
    });
}

}  // namespace

std::span<const std::string_view> mainScreenKeys() { return kMainScreenKeys; }

std::vector<std::string> keyNamesOf(std::span<const std::string_view> lines) {
    std::vector<std::string> names;
    for (std::string_view line : lines) {
        // A key of its own starts at a bracket after two blanks or more.
        std::size_t start = 0;
        for (std::size_t at = line.find("  ["); at != std::string_view::npos; at = line.find("  [", at + 1)) {
            if (std::string one = named(line.substr(start, at - start)); !one.empty()) names.push_back(std::move(one));
            start = at;
        }
        if (std::string one = named(line.substr(start)); !one.empty()) names.push_back(std::move(one));
    }
    return names;
}

std::vector<std::string> mainScreenKeyNames() {
    std::vector<std::string> names = keyNamesOf(kMenuKeys);
    for (std::string& one : keyNamesOf(kMainScreenKeys)) names.push_back(std::move(one));
    return names;
}

std::vector<std::string> withMainScreenKeys(std::vector<std::string> first) {
    const std::size_t own = first.size();
    for (std::string& one : mainScreenKeyNames()) {
        const bool named = std::any_of(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(own),
                                       [&](const std::string& shown) { return keyOf(shown) == keyOf(one); });
        if (!named) first.push_back(std::move(one));
    }
    return first;
}

void writeKeyHints(TextOutput& text, int row, int column, std::span<const std::string_view> lines) {
    std::size_t width = 0;
    for (std::string_view line : lines) width = std::max(width, line.size());
    for (std::string_view line : lines) {
        if (row > kTextRows || column + static_cast<int>(width) - 1 > kTextColumns) break;
        // Padded to the longest line, so that a line moved here by a scroll is covered whole.
        std::string padded(line);
        padded.resize(width, ' ');
        if (freeFor(text.layer(), row, column, padded, lines)) text.layer().writeAt(row, column, padded, kHintColour);
        ++row;
    }
}

void clearKeyHints(TextOutput& text, int row, int column, std::span<const std::string_view> lines) {
    for (std::string_view line : lines) {
        if (row > kTextRows || column + static_cast<int>(line.size()) - 1 > kTextColumns) break;
        bool shown = true;
        for (std::size_t k = 0; k < line.size(); ++k)
            shown = shown && text.layer().cell(row, column + static_cast<int>(k)).ch == static_cast<std::uint8_t>(line[k]);
        if (shown) text.layer().writeAt(row, column, std::string(line.size(), ' '), text.colour());
        ++row;
    }
}

}  // namespace kaldo

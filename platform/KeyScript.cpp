/*
 * Turns the text of a key script into a list of items in one pass from left to right. Plain
 * characters become key presses through code page 437; a brace opens a name that is tried as a
 * busy mark, a shot, a named key and last a pointer action. The first name that fits none of them
 * ends the parse with an error and its line, and the items read so far are dropped.
 */
#include "platform/KeyScript.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Cp437.h"
#include "platform/Pointer.h"

namespace kaldo {

namespace {

std::optional<Key> namedKey(std::string_view name) {
    // The names must be lower case, since the name looked for is lowered first. The size must
    // equal the number of entries: a spare element would hold a null name, which must not be
    // compared with a string.
    static const std::array<std::pair<const char*, Key>, 37> kNames = {{
        {"enter", Key::character(keys::kEnter)},   {"esc", Key::character(keys::kEsc)},
        {"backspace", Key::character(keys::kBackspace)}, {"tab", Key::character(keys::kTab)},
        {"f1", Key::extended(keys::kF1)},          {"f2", Key::extended(keys::kF2)},
        {"f3", Key::extended(keys::kF3)},          {"f4", Key::extended(keys::kF4)},
        {"f5", Key::extended(keys::kF5)},          {"f6", Key::extended(keys::kF6)},
        {"f7", Key::extended(keys::kF7)},          {"f8", Key::extended(keys::kF8)},
        {"f9", Key::extended(keys::kF9)},          {"f10", Key::extended(keys::kF10)},
        {"home", Key::extended(keys::kHome)},      {"end", Key::extended(keys::kEnd)},
        {"up", Key::extended(keys::kUp)},          {"down", Key::extended(keys::kDown)},
        {"left", Key::extended(keys::kLeft)},      {"right", Key::extended(keys::kRight)},
        {"pgup", Key::extended(keys::kPgUp)},      {"pgdn", Key::extended(keys::kPgDn)},
        {"ins", Key::extended(keys::kIns)},        {"del", Key::extended(keys::kDel)},
        {"shift+f1", Key::extended(keys::kShiftF1)}, {"shift+f2", Key::extended(keys::kShiftF2)},
        {"shift+f3", Key::extended(keys::kShiftF3)}, {"shift+f4", Key::extended(keys::kShiftF4)},
        {"shift+f5", Key::extended(keys::kShiftF5)}, {"shift+f6", Key::extended(keys::kShiftF6)},
        {"shift+f7", Key::extended(keys::kShiftF7)}, {"shift+f8", Key::extended(keys::kShiftF8)},
        {"shift+f9", Key::extended(keys::kShiftF9)}, {"shift+f10", Key::extended(keys::kShiftF10)},
        {"ctrl+y", Key::character(keys::kCtrlY)},  {"ctrl+z", Key::character(keys::kCtrlZ)},
        {"ctrl+shift+z", Key::character(keys::kCtrlY)},
    }};
    const std::string key = lowerCase(std::string(name));
    for (const auto& [n, k] : kNames)
        if (key == n) return k;
    return std::nullopt;
}

// The pointer's names: "drag DX DY" (pixels, y down), "wheel N" (steps, positive toward the
// user) and "pinch PERMILLE" (two fingers, the new distance in thousandths of the old).
std::optional<Key> pointerNamed(std::string_view body) {
    // For "Drag 5 -3" the word becomes "drag" and the numbers 5 and -3; the word and the count of
    // numbers together then choose the action.
    const std::string text = lowerCase(std::string(body));
    std::vector<long> numbers;
    std::string word;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] != ' ') word.push_back(text[pos++]);
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        // Blanks at the end of the body lead here, with no number left to read.
        if (pos >= text.size()) break;
        std::size_t used = 0;
        try {
            // stol throws both when there are no digits and when the number does not fit a long;
            // either way the name is refused. `used` counts from `pos`, the start of the
            // substring.
            numbers.push_back(std::stol(text.substr(pos), &used));
        } catch (...) {
            return std::nullopt;
        }
        pos += used;
        // A number must end at a blank or at the end of the text: "wheel 3x" stops at the x and is
        // refused.
        if (pos < text.size() && text[pos] != ' ') return std::nullopt;
    }
    // A Key holds its amounts in 16 bits, at most 32767, so larger ones are refused here before
    // they could wrap.
    auto within = [](long v) { return v >= -30000 && v <= 30000; };
    if (!std::all_of(numbers.begin(), numbers.end(), within)) return std::nullopt;
    if (word == "drag" && numbers.size() == 2)
        return pointerKey(PointerAction::Drag, static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
    if (word == "wheel" && numbers.size() == 1) return pointerKey(PointerAction::Wheel, 0, static_cast<int>(numbers[0]));
    // The new distance is a share of the old, so zero and negative values have no meaning; 1000
    // leaves the distance as it was.
    if (word == "pinch" && numbers.size() == 1 && numbers[0] > 0)
        return pointerKey(PointerAction::Pinch, static_cast<int>(numbers[0]), 0);
    return std::nullopt;
}

}  // namespace

std::optional<KeyScript> parseKeyScript(std::string_view utf8, ScriptError& error) {
    KeyScript script;
    int line = 1;
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < utf8.size()) {
        // Kept so that an error can quote the text from the brace itself, which decodeUtf8 has
        // already stepped over.
        const std::size_t start = pos;
        decodeUtf8(utf8, pos, cp);
        if (cp == '\n') {
            ++line;
            continue;
        }
        // Line ends are layout, not keys, whether written as LF or CR LF; Enter has to be named.
        if (cp == '\r') continue;
        if (cp != '{') {
            const int code = cp437Of(cp);
            // Code 0 passes neither this test nor the next, so it adds no key.
            if (code > 0) script.items.push_back({ScriptItem::Kind::Press, Key::character(static_cast<std::uint8_t>(code)), {}});
            // A character the code page has no form for is typed as such (only a prompt of free
            // text sees it, and refuses it); bytes that are no UTF-8 are no key at all.
            if (code < 0 && cp != 0xFFFD) script.items.push_back({ScriptItem::Kind::Press, Key::extended(keys::kNoCp437Form), {}});
            continue;
        }
        // A doubled brace types one "{", so "{{Esc}" gives the five characters {Esc} and not the
        // Esc key.
        if (pos < utf8.size() && utf8[pos] == '{') {
            ++pos;
            script.items.push_back({ScriptItem::Kind::Press, Key::character('{'), {}});
            continue;
        }
        const std::size_t close = utf8.find('}', pos);
        const std::size_t newline = utf8.find('\n', pos);
        // A name must close on its own line. This confines a forgotten "}" to the line it is on,
        // and it keeps `line` right, since no newline is ever skipped inside a name.
        if (close == std::string_view::npos || (newline != std::string_view::npos && newline < close)) {
            error = {"unclosed \"{\": " + std::string(utf8.substr(start, std::min<std::size_t>(20, utf8.size() - start))), line};
            return std::nullopt;
        }
        const std::string_view body = utf8.substr(pos, close - pos);
        pos = close + 1;
        // Only the copies used for comparing are lowered; the body keeps its spelling for error
        // messages and for the name of a shot.
        if (lowerCase(std::string(body)) == "busy") {
            script.items.push_back({ScriptItem::Kind::Busy, {}, {}});
        } else if (body.size() > 5 && lowerCase(std::string(body.substr(0, 5))) == "shot ") {
            // "{Shot  a }" gives the name "a". A name of blanks alone is refused below, and "{Shot
            // }", too short for this branch, ends up as an unknown key.
            std::string name(body.substr(5));
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (name.empty()) {
                error = {"unknown key {" + std::string(body) + "}", line};
                return std::nullopt;
            }
            script.items.push_back({ScriptItem::Kind::Shot, {}, name});
        } else if (auto key = namedKey(body)) {
            script.items.push_back({ScriptItem::Kind::Press, *key, {}});
        } else if (auto pointer = pointerNamed(body)) {
            script.items.push_back({ScriptItem::Kind::Press, *pointer, {}});
        } else {
            error = {"unknown key {" + std::string(body) + "}", line};
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace kaldo

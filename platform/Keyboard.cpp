/*
 * Reads keys from the display and builds typed lines out of them. Each line reader ends up in
 * readRawLineInto, which does the echo and the editing; the readers around it add the refusal of
 * commas, the trimming and the number check, and ask again after "Redo from start". The echo and
 * Backspace rely on the text layer's cursor standing just behind the typed text, so whatever a
 * callback writes has to be followed by putting the cursor back.
 */
#include "platform/Keyboard.h"

#include <cstdlib>
#include <utility>

namespace kaldo {

// Passing over a character without a code page 437 form means asking again at once, so an empty
// key from here really means that nothing is waiting.
Key Keyboard::pollKey() {
    for (;;) {
        const Key key = display_.pollKey(shown_);
        if (!key.isExtended(keys::kNoCp437Form)) return key;
    }
}

Key Keyboard::waitKey() {
    for (;;) {
        const Key key = display_.waitKey(shown_);
        if (!key.isExtended(keys::kNoCp437Form)) return key;
    }
}

Key Keyboard::waitKeyFor(int milliseconds) {
    for (;;) {
        const Key key = display_.waitKeyFor(shown_, milliseconds);
        if (!key.isExtended(keys::kNoCp437Form)) return key;
    }
}

void Keyboard::nameKeys(std::vector<std::string> keys) {
    // A screen may name its keys at each redraw; the display hears of them only when the list
    // differs.
    if (keys == named_) return;
    named_ = std::move(keys);
    display_.keysNamed(named_);
}

void Keyboard::discardKeys() {
    while (!pollKey().empty()) {
    }
}

void Keyboard::keepAlive() {
    // Asking the clock on every call would cost more than the work it shows; every 256th is plenty.
    if ((++keepAliveTicks_ & 255u) == 0) display_.keepAlive(shown_);
}

std::string Keyboard::readRawLine(std::string_view prompt, bool question) {
    std::string typed;
    readRawLineInto(prompt, question, typed, false);
    return typed;
}

// `typed` is both input and output: what it holds on entry is echoed and can be edited like fresh
// typing.
bool Keyboard::readRawLineInto(std::string_view prompt, bool question, std::string& typed, bool watchFolder,
                               const std::function<void()>& refused, const std::function<void(std::uint8_t)>& extended) {
    TextLayer& layer = text_.layer();
    text_.print(prompt);
    if (question) text_.print("? ");
    for (const char c : typed) layer.putChar(static_cast<std::uint8_t>(c));
    for (;;) {
        // With `refused` set the display is asked directly, because waitKey() would swallow the
        // very key the callback is for.
        const Key key = watchFolder ? display_.waitKeyOrFolderChange(shown_)
                        : refused         ? display_.waitKey(shown_)
                                          : waitKey();
        // The line is left unfinished, with no line end written, and `typed` keeps its text for
        // the next call.
        if (key.empty() && watchFolder) return false;
        if (key.isExtended(keys::kNoCp437Form) && refused) {
            // The callback may move the cursor and change the colour; without both restored, the
            // next character would land in the wrong place.
            const int row = layer.row(), column = layer.column(), colour = text_.colour();
            refused();
            text_.setColour(colour);
            layer.locate(row, column);
            continue;
        }
        if (key.kind == Key::Kind::Extended && extended && !key.isExtended(keys::kNoCp437Form)) {
            const int row = layer.row(), column = layer.column(), colour = text_.colour();
            extended(key.code);
            text_.setColour(colour);
            layer.locate(row, column);
            continue;
        }
        // Pointer actions and extended keys nobody asked for end here without touching the line.
        if (key.kind != Key::Kind::Char) continue;
        if (key.code == keys::kEnter) break;
        if (key.code == keys::kBackspace) {
            if (!typed.empty()) {
                typed.pop_back();
                int column = layer.column() - 1;
                int row = layer.row();
                // From column 1 Backspace goes to the last column of the row above, where a
                // wrapped line has its previous character; in row 1 it stays in that row.
                if (column < 1) {
                    column = kTextColumns;
                    row = row > 1 ? row - 1 : 1;
                }
                layer.locate(row, column);
                layer.putChar(' ');
                layer.locate(row, column);
            }
            continue;
        }
        // Control codes are dropped, and so are characters beyond 255; Enter and Backspace were
        // handled above and still work on a full line.
        if (key.code < 32 || typed.size() >= 255) continue;
        typed.push_back(static_cast<char>(key.code));
        layer.putChar(key.code);
    }
    layer.endLine();
    return true;
}

namespace {
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    // A line of blanks alone has no first character to keep and gives an empty string.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}
}  // namespace

std::string Keyboard::readLine(std::string_view prompt, bool question) {
    for (;;) {
        std::string typed = readRawLine(prompt, question);
        if (typed.find(',') == std::string::npos) return trimmed(typed);
        text_.printLine("Redo from start");
    }
}

std::optional<std::string> Keyboard::readLineWatchingFolder(std::string_view prompt, std::string& typed) {
    for (;;) {
        if (!readRawLineInto(prompt, false, typed, true)) return std::nullopt;
        if (typed.find(',') == std::string::npos) return trimmed(typed);
        text_.printLine("Redo from start");
        // Without this the refused line would be echoed behind the new prompt, as `typed` is shown
        // first.
        typed.clear();
    }
}

std::string Keyboard::readLine(std::string_view prompt, const std::function<void(std::uint8_t)>& extended) {
    for (;;) {
        std::string typed;
        readRawLineInto(prompt, false, typed, false, {}, extended);
        if (typed.find(',') == std::string::npos) return trimmed(typed);
        text_.printLine("Redo from start");
    }
}

std::string Keyboard::readText(std::string_view prompt, const std::function<void()>& refused) {
    std::string typed;
    readRawLineInto(prompt, false, typed, false, refused);
    return trimmed(typed);
}

long Keyboard::readInteger(std::string_view prompt, bool question) {
    for (;;) {
        const std::string typed = trimmed(readRawLine(prompt, question));
        char* end = nullptr;
        const long value = std::strtol(typed.c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "12x" leaves `end` at the x and
        // is refused. An empty line needs its own test, because there `end` already stands at the
        // terminator.
        if (!typed.empty() && end && *end == '\0' && typed.find(',') == std::string::npos) return value;
        text_.printLine("Redo from start");
    }
}

}  // namespace kaldo

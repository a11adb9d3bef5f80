#include "platform/Keyboard.h"

#include <cstdlib>
#include <utility>

namespace kaldo {

Key Keyboard::pollKey() { return display_.pollKey(shown_); }

Key Keyboard::waitKey() { return display_.waitKey(shown_); }

void Keyboard::nameKeys(std::vector<std::string> keys) {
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

bool Keyboard::readRawLineInto(std::string_view prompt, bool question, std::string& typed, bool watchFolder) {
    TextLayer& layer = text_.layer();
    text_.print(prompt);
    if (question) text_.print("? ");
    for (const char c : typed) layer.putChar(static_cast<std::uint8_t>(c));
    for (;;) {
        const Key key = watchFolder ? display_.waitKeyOrFolderChange(shown_) : waitKey();
        if (key.empty() && watchFolder) return false;
        if (key.kind != Key::Kind::Char) continue;
        if (key.code == keys::kEnter) break;
        if (key.code == keys::kBackspace) {
            if (!typed.empty()) {
                typed.pop_back();
                int column = layer.column() - 1;
                int row = layer.row();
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
        typed.clear();
    }
}

long Keyboard::readInteger(std::string_view prompt, bool question) {
    for (;;) {
        const std::string typed = trimmed(readRawLine(prompt, question));
        char* end = nullptr;
        const long value = std::strtol(typed.c_str(), &end, 10);
        if (!typed.empty() && end && *end == '\0' && typed.find(',') == std::string::npos) return value;
        text_.printLine("Redo from start");
    }
}

}  // namespace kaldo

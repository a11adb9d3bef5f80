#include "platform/Console.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <cstdint>

namespace kaldo {

Console::Console(Display& display, std::filesystem::path folder)
    : display_(display), files_(std::move(folder)) {
    files_.afterWriting = [this] { display_.filesWritten(); };
    if (display_.keepsFolderElsewhere()) files_.roomElsewhere = [this] { return display_.roomElsewhere(); };
}

void Console::setGraphicsMode() { clearScreen(); }

void Console::setWindow(int x1, int /*y1*/, int /*x2*/, int y2) {
    // One logical unit is one pixel: x1 maps to column 0, y2 to row 0.
    x1_ = x1;
    y2_ = y2;
}

void Console::clearScreen() { text_.clear(); }

Console::ScreenCopy Console::copyScreen() {
    text_.render();
    const std::uint8_t* pixels = std::as_const(frame_).data();
    return ScreenCopy{std::vector<std::uint8_t>(pixels, pixels + Framebuffer::kPixels), text_.cells()};
}

void Console::restoreScreen(const ScreenCopy& copy) {
    std::memcpy(frame_.data(), copy.pixels.data(), Framebuffer::kPixels);
    text_.restore(copy.cells);
}

void Console::line(int x1, int y1, int x2, int y2, int colour) {
    text_.render();
    const auto c = static_cast<std::uint8_t>(colour & 15);
    if (y1 == y2) {
        frame_.horizontal(pixelColumn(x1), pixelColumn(x2), pixelRow(y1), c);
        return;
    }
    // Bresenham from the lower end point, so a line is the same whichever end it is given from.
    if (y1 > y2 || (y1 == y2 && x1 > x2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        frame_.set(pixelColumn(x), pixelRow(y), c);
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Console::horizontalLine(int x1, int x2, int y, int colour) {
    text_.render();
    frame_.horizontal(pixelColumn(x1), pixelColumn(x2), pixelRow(y), static_cast<std::uint8_t>(colour & 15));
}

void Console::pset(int x, int y, int colour) {
    text_.render();
    frame_.set(pixelColumn(x), pixelRow(y), static_cast<std::uint8_t>(colour & 15));
}

int Console::point(int x, int y) {
    text_.render();
    return frame_.get(pixelColumn(x), pixelRow(y));
}

Key Console::pollKey() { return display_.pollKey(*this); }

Key Console::waitKey() { return display_.waitKey(*this); }

void Console::discardKeys() {
    while (!pollKey().empty()) {
    }
}

void Console::keepAlive() {
    // Asking the clock on every call would cost more than the work it shows; every 256th is plenty.
    if ((++keepAliveTicks_ & 255u) == 0) display_.keepAlive(*this);
}

std::string Console::readRawLine(std::string_view prompt, bool question) {
    std::string typed;
    readRawLineInto(prompt, question, typed, false);
    return typed;
}

bool Console::readRawLineInto(std::string_view prompt, bool question, std::string& typed, bool watchFolder) {
    print(prompt);
    if (question) print("? ");
    for (const char c : typed) text_.putChar(static_cast<std::uint8_t>(c));
    for (;;) {
        const Key key = watchFolder ? display_.waitKeyOrFolderChange(*this) : waitKey();
        if (key.empty() && watchFolder) return false;
        if (key.kind != Key::Kind::Char) continue;
        if (key.code == keys::kEnter) break;
        if (key.code == keys::kBackspace) {
            if (!typed.empty()) {
                typed.pop_back();
                int column = text_.column() - 1;
                int row = text_.row();
                if (column < 1) {
                    column = kTextColumns;
                    row = row > 1 ? row - 1 : 1;
                }
                text_.locate(row, column);
                text_.putChar(' ');
                text_.locate(row, column);
            }
            continue;
        }
        if (key.code < 32 || typed.size() >= 255) continue;
        typed.push_back(static_cast<char>(key.code));
        text_.putChar(key.code);
    }
    text_.endLine();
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

std::string Console::readLine(std::string_view prompt, bool question) {
    for (;;) {
        std::string typed = readRawLine(prompt, question);
        if (typed.find(',') == std::string::npos) return trimmed(typed);
        printLine("Redo from start");
    }
}

std::optional<std::string> Console::readLineWatchingFolder(std::string_view prompt, std::string& typed) {
    for (;;) {
        if (!readRawLineInto(prompt, false, typed, true)) return std::nullopt;
        if (typed.find(',') == std::string::npos) return trimmed(typed);
        printLine("Redo from start");
        typed.clear();
    }
}

long Console::readInteger(std::string_view prompt, bool question) {
    for (;;) {
        const std::string typed = trimmed(readRawLine(prompt, question));
        char* end = nullptr;
        const long value = std::strtol(typed.c_str(), &end, 10);
        if (!typed.empty() && end && *end == '\0' && typed.find(',') == std::string::npos) return value;
        printLine("Redo from start");
    }
}

}  // namespace kaldo

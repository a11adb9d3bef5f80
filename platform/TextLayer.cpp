/*
 * Records characters in a grid of cells and turns them into pixels later. write, putChar and
 * writeAt all go through store, which lists a changed cell once; render draws the listed cells
 * into the framebuffer and empties the list. Scrolling moves pixels and cells together, so it has
 * to draw what is pending first.
 */
#include "platform/TextLayer.h"

#include <algorithm>
#include <cstring>

#include "platform/Font8x16.h"

namespace kaldo {

// Glyphs still waiting to be drawn are dropped with the screen they belonged to; the current
// colour stays.
void TextLayer::clear() {
    frame_.clear(0);
    cells_.fill(Cell{});
    isDirty_.fill(false);
    dirtyCount_ = 0;
    row_ = 1;
    column_ = 1;
}

void TextLayer::locate(int row, int column) {
    row_ = std::clamp(row, 1, kTextRows);
    column_ = std::clamp(column, 1, kTextColumns);
}

inline void TextLayer::store(std::size_t i, std::uint8_t ch) {
    Cell& cell = cells_[i];
    // Already on the screen as it is (or about to be): nothing to draw again.
    if (cell.written && cell.ch == ch && cell.colour == colour_ && !frame_.touched(i)) return;
    cell = Cell{ch, colour_, true};
    // A cell changed twice before a render keeps its one entry, so the list cannot outgrow its
    // 2400 places, and the last character is the one drawn.
    if (!isDirty_[i]) {
        isDirty_[i] = true;
        dirty_[dirtyCount_++] = static_cast<std::uint16_t>(i);
    }
}

void TextLayer::putChar(std::uint8_t ch) {
    // Column 81 means the row is full: the wrap waits for the next character, so filling the last
    // row does not scroll yet.
    if (column_ > kTextColumns) endLine();
    store(index(row_, column_), ch);
    ++column_;
}

void TextLayer::writeAt(int row, int column, std::string_view cp437, int colour) {
    const int row0 = row_, column0 = column_;
    const std::uint8_t colour0 = colour_;
    locate(row, column);
    setColour(colour);
    for (char ch : cp437) {
        if (column_ > kTextColumns) break;
        putChar(static_cast<std::uint8_t>(ch));
    }
    // Set directly, as locate would pull a waiting column 81 back to 80.
    row_ = row0;
    column_ = column0;
    colour_ = colour0;
}

void TextLayer::write(std::string_view cp437) {
    // As putChar one after another, a row's worth at a time: the characters that fit on the
    // cursor's row go in one run, and the row ends (or the screen scrolls) only when one more comes.
    std::size_t next = 0;
    while (next < cp437.size()) {
        if (column_ > kTextColumns) endLine();
        // At column 79 with five characters left the run is 2; the other 3 follow on the next row.
        const std::size_t run = std::min(cp437.size() - next, static_cast<std::size_t>(kTextColumns - column_ + 1));
        const std::size_t first = index(row_, column_);
        for (std::size_t i = first; i < first + run; ++i) store(i, static_cast<std::uint8_t>(cp437[next++]));
        column_ += static_cast<int>(run);
    }
}

void TextLayer::endLine() {
    column_ = 1;
    if (row_ == kTextRows) {
        scroll();
    } else {
        ++row_;
    }
}

void TextLayer::scroll() {
    // The pending entries are cell numbers from before the shift, so they are drawn while they
    // still match.
    render();
    frame_.scrollUp(16);
    std::move(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kTextColumns, cells_.end(), Cell{});
}

namespace {

// For each glyph row byte, eight bytes that are 0xFF where the glyph has a pixel (leftmost first).
const std::array<std::uint64_t, 256>& rowMasks() {
    static const std::array<std::uint64_t, 256> masks = [] {
        std::array<std::uint64_t, 256> m{};
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::uint8_t bytes[8];
            for (int x = 0; x < 8; ++x) bytes[x] = (bits & (0x80u >> x)) ? 0xFF : 0x00;
            // Copying bytes keeps the leftmost pixel at the lowest address on any byte order.
            std::memcpy(&m[bits], bytes, 8);
        }
        return m;
    }();
    return masks;
}

}  // namespace

void TextLayer::render() {
    if (dirtyCount_ == 0) return;
    const auto& masks = rowMasks();
    for (std::size_t k = 0; k < dirtyCount_; ++k) {
        const std::size_t i = dirty_[k];
        isDirty_[i] = false;
        frame_.untouch(i);
        const Cell& c = cells_[i];
        const int x0 = static_cast<int>(i % kTextColumns) * 8;
        const int y0 = static_cast<int>(i / kTextColumns) * 16;
        const unsigned char* glyph = kFont8x16[c.ch];
        // Colour 4 becomes 0x04 in all eight bytes; the mask leaves 0 where the glyph has no
        // pixel, so old pixels there are overwritten too.
        const std::uint64_t ink = 0x0101010101010101ull * c.colour;
        std::uint8_t* p = frame_.data() + y0 * kScreenWidth + x0;
        for (int y = 0; y < 16; ++y, p += kScreenWidth) {
            const std::uint64_t row = masks[glyph[y]] & ink;
            std::memcpy(p, &row, 8);
        }
    }
    dirtyCount_ = 0;
}

void TextLayer::restore(const Cells& cells) {
    cells_ = cells;
    isDirty_.fill(false);
    dirtyCount_ = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) frame_.untouch(i);
}

std::string TextLayer::rowText(int row) const {
    std::string text(kTextColumns, ' ');
    for (int c = 1; c <= kTextColumns; ++c) {
        const Cell& cell = cells_[index(row, c)];
        if (cell.written) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell.ch);
    }
    return text;
}

}  // namespace kaldo

#pragma once
// The 30 x 80 text layer drawn into the framebuffer with the 8 x 16 font. Characters are recorded
// at once (the shadow grid); their glyphs are rendered into pixels when the picture is needed
// (presenting, reading a pixel, drawing over it), which keeps fast-changing text cheap.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Framebuffer.h"

namespace kaldo {

inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

class TextLayer {
public:
    struct Cell {
        std::uint8_t ch = 0;
        std::uint8_t colour = 0;
        bool written = false;  // written since the screen was last cleared
    };

    explicit TextLayer(Framebuffer& frame) : frame_(frame) {}

    void clear();  // the whole screen to colour 0, cursor to (1, 1)
    void setColour(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
    int colour() const { return colour_; }
    void locate(int row, int column);
    int row() const { return row_; }
    int column() const { return column_; }
    void write(std::string_view cp437);
    void endLine();
    void putChar(std::uint8_t ch);
    // Writes `cp437` from (row, column) in `colour` within the row, leaving the cursor and the
    // colour as they are.
    void writeAt(int row, int column, std::string_view cp437, int colour);

    using Cells = std::array<Cell, kTextRows * kTextColumns>;

    // Renders the glyphs written since the last call into the framebuffer.
    void render();
    // The characters as recorded, all rendered once render() has run.
    const Cells& cells() const { return cells_; }
    // Puts back characters recorded earlier, when the framebuffer already holds their rendered
    // glyphs (its pixels were put back with them): nothing is left to draw.
    void restore(const Cells& cells);
    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    // The text of a row as written (code page 437 bytes, blank where nothing was written).
    std::string rowText(int row) const;

private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1));
    }
    void scroll();
    void store(std::size_t i, std::uint8_t ch);  // character ch in cell i, in the colour

    Framebuffer& frame_;
    Cells cells_{};
    std::array<std::uint16_t, kTextRows * kTextColumns> dirty_{};
    std::array<bool, kTextRows * kTextColumns> isDirty_{};
    std::size_t dirtyCount_ = 0;
    std::uint8_t colour_ = 15;
    int row_ = 1;
    int column_ = 1;
};

}  // namespace kaldo

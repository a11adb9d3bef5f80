/*
 * Draws points and lines in logical coordinates on the 16-colour framebuffer and saves or restores
 * the whole screen. The drawing methods, point() and copyScreen() render the text first, so pixels
 * and glyphs are in step before they are touched; coordinates then pass through pixelColumn() and
 * pixelRow().
 */
#include "platform/Picture.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kaldo {

void Picture::setWindow(int x1, int /*y1*/, int /*x2*/, int y2) {
    // One logical unit is one pixel: x1 maps to column 0, y2 to row 0.
    x1_ = x1;
    // Rows count downward while y grows upward: with y2 = 100, y = 100 is row 0 and y = 90 is row
    // 10.
    y2_ = y2;
}

Picture::ScreenCopy Picture::copyScreen() {
    text_.render();
    const std::uint8_t* pixels = std::as_const(frame_).data();
    return ScreenCopy{std::vector<std::uint8_t>(pixels, pixels + Framebuffer::kPixels), text_.cells()};
}

void Picture::restoreScreen(const ScreenCopy& copy) {
    std::memcpy(frame_.data(), copy.pixels.data(), Framebuffer::kPixels);
    // The cells go back with the pixels, so that text and picture match again.
    text_.restore(copy.cells);
}

void Picture::line(int x1, int y1, int x2, int y2, int colour) {
    text_.render();
    // Keeps the low four bits: 17 draws as 1.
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
    // From (0,0) to (2,1), err starts at 2 - 1 = 1. The first step moves both x and y, the second
    // x alone, which sets (0,0), (1,1) and (2,1).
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

void Picture::horizontalLine(int x1, int x2, int y, int colour) {
    text_.render();
    frame_.horizontal(pixelColumn(x1), pixelColumn(x2), pixelRow(y), static_cast<std::uint8_t>(colour & 15));
}

void Picture::pset(int x, int y, int colour) {
    text_.render();
    frame_.set(pixelColumn(x), pixelRow(y), static_cast<std::uint8_t>(colour & 15));
}

int Picture::point(int x, int y) {
    // Rendered first, so a point under a glyph returns the colour seen on the screen.
    text_.render();
    return frame_.get(pixelColumn(x), pixelRow(y));
}

}  // namespace kaldo

/*
 * Changes many pixels at once while keeping two records true: whether the whole picture is 0,
 * which lets clearing and scrolling skip needless memory work, and which text cells graphics have
 * touched.
 */
#include "platform/Framebuffer.h"

#include <algorithm>
#include <cstring>

namespace kaldo {

void Framebuffer::clear(std::uint8_t colour) {
    if (!blank_ || colour != 0) std::memset(pixels_.get(), colour, kPixels);
    blank_ = colour == 0;
    touched_.fill(true);
}

void Framebuffer::horizontal(int a, int b, int row, std::uint8_t colour) {
    if (row < 0 || row >= kScreenHeight) return;
    if (a > b) std::swap(a, b);
    a = std::max(a, 0);
    b = std::min(b, kScreenWidth - 1);
    if (a > b) return;
    std::memset(pixels_.get() + row * kScreenWidth + a, colour, static_cast<std::size_t>(b - a + 1));
    blank_ = false;
    // Columns 5 to 20 of row 17 mark cells 80 to 82: 17 >> 4 is 1, times 80, plus 0 to 2.
    for (std::size_t cell = cellOf(a, row), last = cellOf(b, row); cell <= last; ++cell) touched_[cell] = true;
}

void Framebuffer::scrollUp(int rows) {
    if (rows <= 0) return;
    rows = std::min(rows, kScreenHeight);
    const auto kept = static_cast<std::size_t>((kScreenHeight - rows) * kScreenWidth);
    if (!blank_) {
        std::memmove(pixels_.get(), pixels_.get() + rows * kScreenWidth, kept);
        std::memset(pixels_.get() + kept, 0, kPixels - kept);
    }
    touched_.fill(true);
}

}  // namespace kaldo

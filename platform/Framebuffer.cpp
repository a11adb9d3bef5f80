#include "platform/Framebuffer.h"

#include <algorithm>
#include <cstring>

namespace kaldo {

void Framebuffer::horizontal(int a, int b, int row, std::uint8_t colour) {
    if (row < 0 || row >= kScreenHeight) return;
    if (a > b) std::swap(a, b);
    a = std::max(a, 0);
    b = std::min(b, kScreenWidth - 1);
    if (a > b) return;
    std::memset(pixels_.data() + row * kScreenWidth + a, colour, static_cast<std::size_t>(b - a + 1));
    for (std::size_t cell = cellOf(a, row), last = cellOf(b, row); cell <= last; ++cell) touched_[cell] = true;
}

void Framebuffer::scrollUp(int rows) {
    if (rows <= 0) return;
    rows = std::min(rows, kScreenHeight);
    const auto kept = static_cast<std::size_t>((kScreenHeight - rows) * kScreenWidth);
    std::memmove(pixels_.data(), pixels_.data() + rows * kScreenWidth, kept);
    std::memset(pixels_.data() + kept, 0, pixels_.size() - kept);
    touched_.fill(true);
}

}  // namespace kaldo

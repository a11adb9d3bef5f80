#pragma once
// The 640 x 480 picture of colour indices 0-15 that everything is drawn into.
#include <array>
#include <cstdint>

namespace kaldo {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

class Framebuffer {
public:
    void clear(std::uint8_t colour = 0) { pixels_.fill(colour); }
    void set(int column, int row, std::uint8_t colour) {
        if (column >= 0 && column < kScreenWidth && row >= 0 && row < kScreenHeight)
            pixels_[static_cast<std::size_t>(row * kScreenWidth + column)] = colour;
    }
    std::uint8_t get(int column, int row) const {
        if (column < 0 || column >= kScreenWidth || row < 0 || row >= kScreenHeight) return 0;
        return pixels_[static_cast<std::size_t>(row * kScreenWidth + column)];
    }
    // Horizontal run from column a to b (both included, any order), clipped to the screen.
    void horizontal(int a, int b, int row, std::uint8_t colour);
    // Moves the picture up by `rows` pixel rows; the rows that come free at the bottom become 0.
    void scrollUp(int rows);
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }

private:
    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
};

}  // namespace kaldo

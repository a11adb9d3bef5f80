#pragma once
// The 640 x 480 picture of colour indices 0-15 that everything is drawn into.
#include <array>
#include <cstdint>

namespace kaldo {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

class Framebuffer {
public:
    void clear(std::uint8_t colour = 0) {
        pixels_.fill(colour);
        touched_.fill(true);
    }
    void set(int column, int row, std::uint8_t colour) {
        if (column >= 0 && column < kScreenWidth && row >= 0 && row < kScreenHeight) {
            pixels_[static_cast<std::size_t>(row * kScreenWidth + column)] = colour;
            touched_[cellOf(column, row)] = true;
        }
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

    // Whether graphics were drawn into an 8 x 16 text cell since the text layer last rendered it
    // (cells numbered row by row, 80 a row). Writes through data() are not tracked: they belong to
    // the text layer itself.
    bool touched(std::size_t cell) const { return touched_[cell]; }
    void untouch(std::size_t cell) { touched_[cell] = false; }

private:
    static std::size_t cellOf(int column, int row) {
        return static_cast<std::size_t>((row >> 4) * (kScreenWidth / 8) + (column >> 3));
    }

    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
    std::array<bool, (kScreenWidth / 8) * (kScreenHeight / 16)> touched_{};
};

}  // namespace kaldo

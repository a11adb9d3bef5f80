#pragma once
// The 640 x 480 picture of colour indices 0-15 that everything is drawn into.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace kaldo {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

class Framebuffer {
public:
    static constexpr std::size_t kPixels = std::size_t{kScreenWidth} * kScreenHeight;

    // The pixels come from the system already zero and are not touched until something is drawn:
    // a program that never shows its picture (a batch from the command line) never pays for it.
    Framebuffer() : pixels_(static_cast<std::uint8_t*>(std::calloc(kPixels, 1))) {
        if (!pixels_) throw std::bad_alloc();
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    void clear(std::uint8_t colour = 0);
    void set(int column, int row, std::uint8_t colour) {
        if (column >= 0 && column < kScreenWidth && row >= 0 && row < kScreenHeight) {
            pixels_[static_cast<std::size_t>(row * kScreenWidth + column)] = colour;
            blank_ = false;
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
    const std::uint8_t* data() const { return pixels_.get(); }
    std::uint8_t* data() {
        blank_ = false;
        return pixels_.get();
    }

    // Whether graphics were drawn into an 8 x 16 text cell since the text layer last rendered it
    // (cells numbered row by row, 80 a row). Writes through data() are not tracked: they belong to
    // the text layer itself.
    bool touched(std::size_t cell) const { return touched_[cell]; }
    void untouch(std::size_t cell) { touched_[cell] = false; }

private:
    static std::size_t cellOf(int column, int row) {
        return static_cast<std::size_t>((row >> 4) * (kScreenWidth / 8) + (column >> 3));
    }

    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> pixels_;
    bool blank_ = true;  // every pixel is 0
    std::array<bool, (kScreenWidth / 8) * (kScreenHeight / 16)> touched_{};
};

}  // namespace kaldo

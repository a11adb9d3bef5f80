#pragma once
// The picture made smaller than 640 x 480 for a window that has less room: every output pixel is
// the average of the part of the picture it covers, so no pixel row or column is dropped and text
// stays as readable as the size allows.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Framebuffer.h"

namespace kaldo {

class ScaleDown {
public:
    // Colour indices to ARGB8888 (alpha in the top byte, 0xFF).
    explicit ScaleDown(const std::array<std::uint32_t, 16>& palette) : palette_(palette) {}

    // The 640 x 480 picture of colour indices scaled to width x height (1 to 640, 1 to 480),
    // ARGB8888 row by row.
    const std::vector<std::uint32_t>& scale(const std::uint8_t* pixels, int width, int height);

private:
    // One source pixel's share in an output pixel.
    struct Tap {
        int source;
        std::uint32_t weight;
    };
    // For each of `to` output pixels, the source pixels of `from` it covers, weighted by how much
    // of each it covers (the weights of one output pixel add up to `from`).
    struct Taps {
        std::vector<Tap> taps;
        std::vector<std::size_t> start;  // output pixel k uses taps[start[k]] to taps[start[k + 1] - 1]
    };
    static Taps tapsFor(int from, int to);

    std::array<std::uint32_t, 16> palette_;
    int width_ = 0, height_ = 0;
    Taps columns_, rows_;
    std::vector<std::uint32_t> sums_;  // red, green and blue sums of one output row
    std::vector<std::uint32_t> out_;
};

}  // namespace kaldo

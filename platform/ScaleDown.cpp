/*
 * Shrinks the picture by area averaging in whole-number arithmetic. The weights are worked out
 * once per axis and kept until the output size changes; each output row then adds up its source
 * rows, each already averaged across by the column weights, and one division at the end turns the
 * sums into colours.
 */
#include "platform/ScaleDown.h"

#include <algorithm>

namespace kaldo {

ScaleDown::Taps ScaleDown::tapsFor(int from, int to) {
    // In units of 1/to of a source pixel, source pixel i covers [i*to, (i+1)*to) and output pixel
    // k covers [k*from, (k+1)*from).
    Taps t;
    t.start.reserve(static_cast<std::size_t>(to) + 1);
    for (int k = 0; k < to; ++k) {
        t.start.push_back(t.taps.size());
        const long begin = long{k} * from, end = long{k + 1} * from;
        // From 640 to 400, output pixel 1 covers [640, 1280): source pixels 1, 2 and 3 with
        // weights 160, 400 and 80, together 640.
        for (long i = begin / to; i * to < end; ++i) {
            const long covered = std::min(end, (i + 1) * to) - std::max(begin, i * to);
            t.taps.push_back({static_cast<int>(i), static_cast<std::uint32_t>(covered)});
        }
    }
    // One closing entry, so that start[k + 1] also ends the last output pixel's range.
    t.start.push_back(t.taps.size());
    return t;
}

// The result is a member that the next call overwrites, and its rows are as long as the clamped
// width, not the width asked for.
const std::vector<std::uint32_t>& ScaleDown::scale(const std::uint8_t* pixels, int width, int height) {
    width = std::clamp(width, 1, kScreenWidth);
    height = std::clamp(height, 1, kScreenHeight);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        columns_ = tapsFor(kScreenWidth, width);
        rows_ = tapsFor(kScreenHeight, height);
        sums_.assign(static_cast<std::size_t>(width) * 3, 0);
        out_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    // Every weight pair adds up to 640 x 480 a pixel: 255 times that still fits 32 bits.
    constexpr std::uint32_t kTotal = std::uint32_t{kScreenWidth} * kScreenHeight;
    for (int y = 0; y < height; ++y) {
        // The sums are shared by all output rows, so each row must start from zero.
        std::fill(sums_.begin(), sums_.end(), 0u);
        for (std::size_t r = rows_.start[static_cast<std::size_t>(y)]; r < rows_.start[static_cast<std::size_t>(y) + 1]; ++r) {
            const Tap row = rows_.taps[r];
            const std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(row.source) * kScreenWidth;
            for (int x = 0; x < width; ++x) {
                std::uint32_t red = 0, green = 0, blue = 0;
                for (std::size_t c = columns_.start[static_cast<std::size_t>(x)];
                     c < columns_.start[static_cast<std::size_t>(x) + 1]; ++c) {
                    const Tap column = columns_.taps[c];
                    // The mask keeps any index byte within the 16 palette entries.
                    const std::uint32_t argb = palette_[line[column.source] & 15u];
                    red += (argb >> 16 & 0xFF) * column.weight;
                    green += (argb >> 8 & 0xFF) * column.weight;
                    blue += (argb & 0xFF) * column.weight;
                }
                std::uint32_t* sum = &sums_[static_cast<std::size_t>(x) * 3];
                sum[0] += red * row.weight;
                sum[1] += green * row.weight;
                sum[2] += blue * row.weight;
            }
        }
        std::uint32_t* dst = &out_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t* sum = &sums_[static_cast<std::size_t>(x) * 3];
            // Adding half the total rounds to the nearest value; an area all at 255 still gives
            // exactly 255, so no channel spills into the next.
            auto channel = [](std::uint32_t s) { return (s + kTotal / 2) / kTotal; };
            dst[x] = 0xFF000000u | channel(sum[0]) << 16 | channel(sum[1]) << 8 | channel(sum[2]);
        }
    }
    return out_;
}

}  // namespace kaldo

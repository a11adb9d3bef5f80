// The picture made smaller for a small window: averaged, so that no pixel row or column is lost.
#include "platform/ScaleDown.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Palette.h"

namespace kaldo {
namespace {

std::array<std::uint32_t, 16> argb() {
    std::array<std::uint32_t, 16> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0xFF000000u | std::uint32_t{kVgaPalette[i][0]} << 16 | std::uint32_t{kVgaPalette[i][1]} << 8 |
                 kVgaPalette[i][2];
    return out;
}

std::vector<std::uint8_t> picture(auto&& colourAt) {
    std::vector<std::uint8_t> p(Framebuffer::kPixels);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) p[static_cast<std::size_t>(y * kScreenWidth + x)] = colourAt(x, y);
    return p;
}

struct Size {
    int width, height;
};
constexpr std::array<Size, 6> kSizes{{{639, 479}, {500, 375}, {320, 240}, {213, 160}, {64, 48}, {1, 1}}};

TEST(ScaleDown, OneColourStaysThatColourAtEverySize) {
    ScaleDown scale(argb());
    for (const std::uint8_t colour : {std::uint8_t{0}, std::uint8_t{6}, std::uint8_t{14}, std::uint8_t{15}}) {
        const auto frame = picture([&](int, int) { return colour; });
        for (const Size size : kSizes) {
            const auto& out = scale.scale(frame.data(), size.width, size.height);
            ASSERT_EQ(out.size(), static_cast<std::size_t>(size.width * size.height));
            for (const std::uint32_t pixel : out)
                ASSERT_EQ(pixel, argb()[colour]) << size.width << "x" << size.height << " colour " << int{colour};
        }
    }
}

// Alternate white and black rows (or columns): dropping rows, as a plain nearest-pixel scaling does,
// turns them into bands of pure white and pure black; averaged, every output pixel is grey. (At
// 639 x 479 an output pixel is almost one source pixel: its neighbour's share rounds away.)
TEST(ScaleDown, EveryOutputPixelMixesTheRowsAndColumnsItCovers) {
    ScaleDown scale(argb());
    const auto rows = picture([](int, int y) { return static_cast<std::uint8_t>(y % 2 ? 15 : 0); });
    const auto columns = picture([](int x, int) { return static_cast<std::uint8_t>(x % 2 ? 15 : 0); });
    for (const Size size : kSizes) {
        if (size.width == 1 || size.width == 639) continue;
        for (const auto* frame : {&rows, &columns}) {
            const auto& out = scale.scale(frame->data(), size.width, size.height);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const std::uint32_t red = out[i] >> 16 & 0xFF;
                ASSERT_GT(red, 0u) << size.width << "x" << size.height << " pixel " << i;
                ASSERT_LT(red, 255u) << size.width << "x" << size.height << " pixel " << i;
            }
        }
    }
    // Halved exactly, each output row is half of two rows: the grey is the mean.
    const auto& half = scale.scale(rows.data(), 320, 240);
    EXPECT_EQ(half[0], 0xFF808080u);
}

TEST(ScaleDown, KeepsTheBrightnessOfThePicture) {
    std::mt19937 random(7);
    const auto frame = picture([&](int, int) { return static_cast<std::uint8_t>(random() % 16); });
    double inSum = 0;
    for (const std::uint8_t c : frame) inSum += kVgaPalette[c][1];
    const double inMean = inSum / static_cast<double>(frame.size());
    ScaleDown scale(argb());
    for (const Size size : kSizes) {
        const auto& out = scale.scale(frame.data(), size.width, size.height);
        double outSum = 0;
        for (const std::uint32_t pixel : out) outSum += pixel >> 8 & 0xFF;
        EXPECT_NEAR(outSum / static_cast<double>(out.size()), inMean, 0.5) << size.width << "x" << size.height;
    }
}

}  // namespace
}  // namespace kaldo

#include <gtest/gtest.h>

#include <string>

#include "platform/PictureScale.h"

namespace kaldo {
namespace {

TEST(PictureScale, WholeFactorOrFillingTheSpaceSharply) {
    using enum PictureScale;
    const struct {
        int spaceWidth, spaceHeight;
        PictureScale scale;
        PicturePlacement expected;
    } table[] = {
        // The largest whole factor, centred.
        {1280, 960, WholeFactor, {0, 0, 1280, 960, 1}},
        {1500, 1100, WholeFactor, {110, 70, 1280, 960, 1}},
        {1280, 900, WholeFactor, {320, 210, 640, 480, 1}},
        {640, 480, WholeFactor, {0, 0, 640, 480, 1}},
        // Filling: enlarged to the whole multiple at or above the size, then down to it.
        {1280, 900, Fill, {40, 0, 1200, 900, 2}},
        {1000, 800, Fill, {0, 25, 1000, 750, 2}},
        {1920, 1080, Fill, {240, 0, 1440, 1080, 3}},
        {3840, 2160, Fill, {480, 0, 2880, 2160, 5}},
        {1500, 1440, Fill, {0, 157, 1500, 1125, 3}},
        // A whole multiple fills exactly, without a step down.
        {1280, 960, Fill, {0, 0, 1280, 960, 2}},
        {1920, 1500, Fill, {0, 30, 1920, 1440, 3}},
        {640, 480, Fill, {0, 0, 640, 480, 1}},
        {641, 481, Fill, {0, 0, 641, 480, 2}},
        // Smaller than the picture: shrunk keeping its shape, whichever the choice.
        {500, 380, WholeFactor, {0, 2, 500, 375, 1}},
        {500, 380, Fill, {0, 2, 500, 375, 1}},
        {639, 1000, Fill, {0, 260, 639, 479, 1}},
        {1, 1, Fill, {0, 0, 1, 1, 1}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.spaceWidth) + " x " + std::to_string(c.spaceHeight) +
                     (c.scale == Fill ? " filled" : " whole"));
        const PicturePlacement got = placePicture(640, 480, c.spaceWidth, c.spaceHeight, c.scale);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.upscale, c.expected.upscale);
        // Always inside the space; enlarged at least to the size shown.
        EXPECT_LE(got.x + got.width, c.spaceWidth);
        EXPECT_LE(got.y + got.height, c.spaceHeight);
        if (c.scale == Fill && got.width >= 640) {
            EXPECT_GE(640 * got.upscale, got.width);
        }
    }
}

TEST(PictureScale, TheKeySwitchesBetweenTheTwo) {
    EXPECT_EQ(otherScale(PictureScale::WholeFactor), PictureScale::Fill);
    EXPECT_EQ(otherScale(PictureScale::Fill), PictureScale::WholeFactor);
}

}  // namespace
}  // namespace kaldo

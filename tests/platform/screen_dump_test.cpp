#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "PngPixels.h"
#include "TestSupport.h"
#include "platform/Palette.h"
#include "platform/ScreenDump.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

// A shot (a key script's {Shot}, --screenshot) is written under a hidden name of its own and put
// in place when whole: another run's hidden file in the way, of any name it might have, is left
// alone and does not stop this one.
TEST(ScreenDump, AShotIsWrittenBesideAnotherRunsHiddenFile) {
    for (const bool folderInTheWay : {false, true}) {
        ScratchFolder dir;
        if (folderInTheWay)
            std::filesystem::create_directory(dir / ".SHOT.png.part");
        else
            dir.write(".SHOT.png.part", "another run's picture");
        ASSERT_TRUE(writeFile(dir / "SHOT.png", "picture")) << folderInTheWay;
        EXPECT_EQ(dir.read("SHOT.png"), "picture");
        if (!folderInTheWay) {
            EXPECT_EQ(dir.read(".SHOT.png.part"), "another run's picture");
        }
        EXPECT_TRUE(std::filesystem::exists(dir / ".SHOT.png.part"));
    }
}

// A shot over a read-only picture is refused and keeps it; one to a folder fails.
TEST(ScreenDump, AReadOnlyPictureOrAFolderIsNotWritten) {
    ScratchFolder dir;
    dir.write("KEPT.png", "earlier");
    ASSERT_EQ(chmod((dir / "KEPT.png").c_str(), 0444), 0);
    EXPECT_FALSE(writeFile(dir / "KEPT.png", "picture"));
    EXPECT_EQ(dir.read("KEPT.png"), "earlier");
    std::filesystem::create_directory(dir / "FOLDER.png");
    EXPECT_FALSE(writeFile(dir / "FOLDER.png", "picture"));
}

// Pictures are compressed, and read back to the same pixels whatever each row's filter: flat,
// smooth, noisy and one-pixel pictures, and widths that leave no whole word.
TEST(ScreenDump, ATrueColourPictureReadsBackToItsPixels) {
    struct Case {
        const char* name;
        int width, height;
        std::uint8_t (*pixel)(int x, int y, int k, std::mt19937& random);
    };
    const Case cases[] = {
        {"flat", 64, 48, [](int, int, int k, std::mt19937&) { return static_cast<std::uint8_t>(k == 3 ? 255 : 40 * k); }},
        {"gradient", 301, 97,
         [](int x, int y, int k, std::mt19937&) { return static_cast<std::uint8_t>(k == 3 ? 255 : (x * (k + 1) + y * 3) & 255); }},
        {"noise", 33, 17, [](int, int, int, std::mt19937& random) { return static_cast<std::uint8_t>(random() & 255); }},
        {"one pixel", 1, 1, [](int, int, int k, std::mt19937&) { return static_cast<std::uint8_t>(200 + k); }},
    };
    for (const Case& c : cases) {
        std::mt19937 random(7);
        std::string rgba;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k) rgba.push_back(static_cast<char>(c.pixel(x, y, k, random)));
        const std::string png = encodeRgbaPng(c.width, c.height, rgba);
        const auto read = test::decodePng(png);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->width, c.width) << c.name;
        EXPECT_EQ(read->height, c.height) << c.name;
        EXPECT_TRUE(read->rgba == rgba) << c.name;
    }
    // A smooth picture is a small fraction of its pixels, where stored blocks would be larger.
    std::string smooth;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            for (int k = 0; k < 4; ++k) smooth.push_back(static_cast<char>(k == 3 ? 255 : (x / 8 + y / 8 + 50 * k) & 255));
    EXPECT_LT(encodeRgbaPng(1920, 1080, smooth).size(), smooth.size() / 50);
}

TEST(ScreenDump, TheScreenReadsBackThroughThePalette) {
    Framebuffer frame;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) frame.set(x, y, static_cast<std::uint8_t>((x / 40 + y / 30) % 16));
    const std::string png = encodePng(frame);
    const auto read = test::decodePng(png);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->width, kScreenWidth);
    ASSERT_EQ(read->height, kScreenHeight);
    for (int y = 0; y < kScreenHeight; y += 7)
        for (int x = 0; x < kScreenWidth; x += 5) {
            const auto& rgb = kVgaPalette[frame.data()[y * kScreenWidth + x]];
            const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 4;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(static_cast<std::uint8_t>(read->rgba[at + static_cast<std::size_t>(k)]), rgb[static_cast<std::size_t>(k)])
                    << x << "," << y;
        }
    EXPECT_LT(png.size(), 20000u) << "a screen of a few colours compresses";
}

}  // namespace
}  // namespace kaldo

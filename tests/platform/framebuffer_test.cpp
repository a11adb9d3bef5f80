// The picture starts blank without being written, and every way of drawing into it is undone by a
// clear, also the ways that skip work while the picture is still blank.
#include "platform/Framebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kaldo {
namespace {

bool allZero(const Framebuffer& frame) {
    return std::all_of(frame.data(), frame.data() + Framebuffer::kPixels, [](std::uint8_t p) { return p == 0; });
}

TEST(Framebuffer, EveryWayOfDrawingIsClearedAgain) {
    const std::vector<std::pair<const char*, std::function<void(Framebuffer&)>>> draws = {
        {"a pixel", [](Framebuffer& f) { f.set(639, 479, 9); }},
        {"a run", [](Framebuffer& f) { f.horizontal(0, 639, 200, 4); }},
        {"through data()", [](Framebuffer& f) { f.data()[1234] = 7; }},
        {"a clear to a colour", [](Framebuffer& f) { f.clear(3); }},
        {"a pixel, then a scroll", [](Framebuffer& f) { f.set(5, 479, 2), f.scrollUp(16); }},
    };
    for (const auto& [what, draw] : draws) {
        Framebuffer frame;
        ASSERT_TRUE(allZero(frame)) << "a new picture is blank";
        draw(frame);
        EXPECT_FALSE(allZero(frame)) << what;
        frame.clear(0);
        EXPECT_TRUE(allZero(frame)) << what << " left pixels after a clear";
        for (std::size_t cell = 0; cell < 80 * 30; ++cell) ASSERT_TRUE(frame.touched(cell)) << what;
    }
    // A blank picture scrolled stays blank; a clear of it still marks every text cell as drawn over.
    Framebuffer frame;
    frame.scrollUp(16);
    EXPECT_TRUE(allZero(frame));
    frame.untouch(5);
    frame.clear(0);
    EXPECT_TRUE(frame.touched(5));
}

}  // namespace
}  // namespace kaldo

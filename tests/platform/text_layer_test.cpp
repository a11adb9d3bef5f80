#include <gtest/gtest.h>

#include <string>

#include "platform/Framebuffer.h"
#include "platform/TextLayer.h"

namespace kaldo {
namespace {

// A text written whole and the same text put character by character leave the same screen: the
// same cells, cursor and pixels, across row ends and scrolling, over text already there.
TEST(TextLayer, WriteIsPutCharOneAfterAnother) {
    struct Case {
        int row, column;
        std::string text;
    } cases[] = {
        {1, 1, "short"},
        {3, 78, "across the end of the row"},
        {10, 80, std::string(200, 'x')},       // from the last column over several rows
        {29, 41, std::string(170, 'y')},       // scrolls twice
        {30, 1, std::string(80, 'z')},         // fills the last row: no scroll until one more
        {30, 1, std::string(81, 'w')},
        {5, 1, ""},
    };
    for (const Case& c : cases) {
        Framebuffer wholeFrame, charsFrame;
        TextLayer whole(wholeFrame), chars(charsFrame);
        for (TextLayer* layer : {&whole, &chars}) {
            layer->setColour(3);
            for (int row = 1; row <= kTextRows; row += 2) {  // something to write over
                layer->locate(row, 1);
                layer->write(std::string(40, static_cast<char>('a' + row % 26)));
            }
            layer->render();
            layer->setColour(c.row % 2 == 0 ? 14 : 3);
            layer->locate(c.row, c.column);
        }
        whole.write(c.text);
        for (const char ch : c.text) chars.putChar(static_cast<std::uint8_t>(ch));
        EXPECT_EQ(whole.row(), chars.row()) << c.text;
        EXPECT_EQ(whole.column(), chars.column()) << c.text;
        for (int row = 1; row <= kTextRows; ++row)
            for (int column = 1; column <= kTextColumns; ++column) {
                const TextLayer::Cell &a = whole.cell(row, column), &b = chars.cell(row, column);
                ASSERT_TRUE(a.ch == b.ch && a.colour == b.colour && a.written == b.written)
                    << c.text << " at " << row << "," << column;
            }
        whole.render();
        chars.render();
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(wholeFrame.get(x, y), charsFrame.get(x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace kaldo

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace kaldo {
namespace {

using test::TestProgram;

TEST(LineInput, TrimsEchoesAndHonoursBackspace) {
    TestProgram t("  ab{Backspace}c  {Enter}");
    t.console.text.locate(5, 1);
    EXPECT_EQ(t.console.keys.readLine("Name: "), "ac");
    EXPECT_EQ(t.trimmedRow(5), "Name:   ac");
    EXPECT_EQ(t.console.text.cursorRow(), 6);
    EXPECT_EQ(t.console.text.cursorColumn(), 1);
}

TEST(LineInput, QuestionMarkOnlyWhenAsked) {
    TestProgram t("x{Enter}y{Enter}");
    t.console.text.locate(1, 1);
    t.console.keys.readLine("Go");
    t.console.keys.readLine("Go", true);
    EXPECT_EQ(t.trimmedRow(1), "Gox");
    EXPECT_EQ(t.trimmedRow(2), "Go? y");
}

TEST(LineInput, CommaIsRefusedWithRedoFromStart) {
    TestProgram t("a,b{Enter}ok{Enter}");
    t.console.text.locate(1, 1);
    EXPECT_EQ(t.console.keys.readLine("? "), "ok");
    EXPECT_EQ(t.trimmedRow(1), "? a,b");
    EXPECT_EQ(t.trimmedRow(2), "Redo from start");
    EXPECT_EQ(t.trimmedRow(3), "? ok");
}

TEST(LineInput, BackspaceOnEmptyLineAndExtendedKeysAreIgnored) {
    TestProgram t("{Backspace}{F1}{Up}7{Enter}");
    t.console.text.locate(1, 1);
    EXPECT_EQ(t.console.keys.readLine(">"), "7");
    EXPECT_EQ(t.trimmedRow(1), ">7");
}

TEST(IntegerInput, AsksAgainUntilAnInteger) {
    TestProgram t("x1{Enter} 42 {Enter}");
    t.console.text.locate(1, 1);
    EXPECT_EQ(t.console.keys.readInteger("N"), 42);
    EXPECT_EQ(t.trimmedRow(2), "Redo from start");
}

TEST(Polling, EmptyWhenNothingWaitsAndBusyKeyIsWaiting) {
    TestProgram t("{Busy}{F1}x");
    EXPECT_EQ(t.console.keys.pollKey(), Key::extended(keys::kF1));
    EXPECT_TRUE(t.console.keys.pollKey().empty());
    EXPECT_EQ(t.console.keys.waitKey(), Key::character('x'));
    EXPECT_THROW(t.console.keys.waitKey(), ProgramEnd);
}

TEST(TextLayer, WrapsPastColumn80AndScrollsAtRow30) {
    TestProgram t;
    t.console.text.locate(29, 79);
    t.console.text.print("abc");
    EXPECT_EQ(t.row(29).substr(78), "ab");
    EXPECT_EQ(t.row(30).substr(0, 1), "c");
    t.console.text.locate(1, 1);
    t.console.text.printLine("top");
    t.console.text.locate(30, 1);
    t.console.text.printLine("bottom");  // ending a line on row 30 moves the rows up by one
    EXPECT_EQ(t.trimmedRow(29), "bottom");
    EXPECT_EQ(t.trimmedRow(30), "");
    EXPECT_EQ(t.trimmedRow(1), "");
    EXPECT_EQ(t.console.text.cursorRow(), 30);
    // The pixels moved with the text: the glyphs of "bottom" are now in pixel rows of text row 29.
    const Framebuffer& f = t.console.renderedFrame();
    int lit29 = 0, lit30 = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            lit29 += f.get(x, 28 * 16 + y) != 0;
            lit30 += f.get(x, 29 * 16 + y) != 0;
        }
    EXPECT_GT(lit29, 0);
    EXPECT_EQ(lit30, 0);
}

TEST(Graphics, LogicalWindowLinesAndPoints) {
    TestProgram t;
    Picture& c = t.console.picture;
    // The logical origin is pixel column 519, row 180; y grows upward.
    c.pset(0, 0, 9);
    EXPECT_EQ(c.frame().get(519, 180), 9);
    EXPECT_EQ(c.point(0, 0), 9);
    c.pset(-519, 180, 4);
    EXPECT_EQ(c.frame().get(0, 0), 4);
    c.pset(120, -299, 5);
    EXPECT_EQ(c.frame().get(639, 479), 5);
    // Off-screen points are clipped and read as 0.
    c.pset(121, 0, 7);
    EXPECT_EQ(c.point(121, 0), 0);
    EXPECT_EQ(c.frame().get(0, 181), 0);  // no wrap onto the next row
    // A one-point line sets that one pixel.
    c.line(10, 10, 10, 10, 3);
    EXPECT_EQ(c.point(10, 10), 3);
    EXPECT_EQ(c.point(11, 10), 0);
    EXPECT_EQ(c.point(10, 11), 0);
}

TEST(Graphics, LineIsTheSameFromEitherEnd) {
    const int ends[][4] = {{-50, -20, 30, 7}, {0, 0, 5, 40}, {-3, 10, -90, -11}, {0, 0, 100, 0}, {7, -5, 7, 60}};
    for (const auto& e : ends) {
        TestProgram a, b;
        a.console.picture.line(e[0], e[1], e[2], e[3], 12);
        b.console.picture.line(e[2], e[3], e[0], e[1], 12);
        const Framebuffer& fa = a.console.renderedFrame();
        const Framebuffer& fb = b.console.renderedFrame();
        EXPECT_TRUE(std::equal(fa.data(), fa.data() + kScreenWidth * kScreenHeight, fb.data()));
        EXPECT_EQ(a.console.picture.point(e[0], e[1]), 12);
        EXPECT_EQ(a.console.picture.point(e[2], e[3]), 12);
    }
}

TEST(Graphics, PixelUnderCharacterIsTextColourOrBlack) {
    TestProgram t;
    t.console.text.setColour(14);
    t.console.text.locate(1, 1);
    t.console.text.print("\xDB");  // full block
    EXPECT_EQ(t.console.picture.point(-519, 180), 14);
    t.console.text.locate(1, 2);
    t.console.text.print(" ");
    EXPECT_EQ(t.console.picture.point(-519 + 8, 180), 0);
    // Graphics drawn after text stays on top of it.
    t.console.text.locate(1, 1);
    t.console.text.print("\xDB");
    t.console.picture.pset(-519, 180, 2);
    EXPECT_EQ(t.console.picture.point(-519, 180), 2);
    // The same character written again over the graphics shows again.
    t.console.text.locate(1, 1);
    t.console.text.print("\xDB");
    EXPECT_EQ(t.console.picture.point(-519, 180), 14);
    // So it does after a horizontal line through its cell and after a clear of the picture.
    t.console.picture.horizontalLine(-530, -500, 180, 5);
    t.console.text.locate(1, 1);
    t.console.text.print("\xDB");
    EXPECT_EQ(t.console.picture.point(-519, 180), 14);
    EXPECT_EQ(t.console.picture.point(-519 + 9, 180), 5);
}

}  // namespace
}  // namespace kaldo

/*
 * Draws the screen frame into a test program's text console and reads the cells back as text and
 * colour. The first test starts from a dirtied row to show that the work area is blanked; the
 * second draws the frame once and writes the markers over it in turn.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "screen/Frame.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

TEST(Frame, DrawsTitleMenuAndBlankWorkArea) {
    test::TestProgram t;
    t.console.text.locate(5, 1);
    t.console.text.print("junk in the work area");
    drawFrame(t.console.text);
    EXPECT_EQ(t.row(5).substr(0, 50), std::string(50, ' '));
    // Offsets into a row's text count from 0, screen columns from 1: offset 52 is column 53 below.
    EXPECT_EQ(t.row(1).substr(52, 11), "KALDO V1.00");
    EXPECT_EQ(t.colourAt(1, 53), 14);
    EXPECT_EQ(t.row(28), "┌──1───┐┌──2───┐┌──3───┐┌──4───┐┌──5───┐┌──6───┐┌──7───┐┌──8───┐┌──9───┐┌──10──┐");
    EXPECT_EQ(t.colourAt(28, 1), 3);
    EXPECT_EQ(t.row(29), " New             Solved  Solved  Input   Batch   Next    Save    Save   New File");
    EXPECT_EQ(t.row(30), " Figure  Solve   Color   Text    Figure  Solve   Figure  BMP     Figure  & Exit ");
    EXPECT_EQ(t.colourAt(29, 2), 11);
    EXPECT_EQ(t.colourAt(30, 80), 11);
    EXPECT_EQ(t.row(27).substr(59, 19), "[Home] Rotate [End]");
    EXPECT_EQ(t.colourAt(27, 60), 11);
    EXPECT_EQ(t.console.text.colour(), 15);
    EXPECT_EQ(t.console.text.cursorRow(), 1);
    EXPECT_EQ(t.console.text.cursorColumn(), 1);
}

TEST(Frame, MarkersBlockTheirBoxesOnly) {
    struct Case {
        Marker marker;
        const char* expected;
    };
    const Case cases[] = {
        {Marker::NewFigure, " ▄▄▄▄▄▄                                                 "},
        {Marker::Solve, "         ▄▄▄▄▄▄                                         "},
        {Marker::SolveTextOrNext, "         ▄▄▄▄▄▄          ▄▄▄▄▄▄                  ▄▄▄▄▄▄ "},
        {Marker::SolvedColour, "                 ▄▄▄▄▄▄                                 "},
        {Marker::SolvedText, "                         ▄▄▄▄▄▄                         "},
    };
    test::TestProgram t;
    drawFrame(t.console.text);
    // No redraw between cases, so a marker must also blank the boxes filled by the one before.
    for (const Case& c : cases) {
        writeMarker(t.console.text, c.marker);
        EXPECT_EQ(t.row(27).substr(0, std::string(c.expected).size()), c.expected);
        // Column 10 is blank for NewFigure, so spaces must take the marker colour too.
        EXPECT_EQ(t.colourAt(27, 10), 10);
    }
}

}  // namespace
}  // namespace kaldo

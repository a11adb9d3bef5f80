#pragma once
// The picture side of the screen: the 16-colour framebuffer drawn in logical coordinates (y grows
// upward) through the window the program set, and the true-colour picture of the 3D screen.
#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/Framebuffer.h"
#include "platform/TextLayer.h"
#include "platform/TrueColourScreen.h"

namespace kaldo {

class Picture {
public:
    // Drawing over text first renders the text's glyphs, so that what is drawn lies on top.
    Picture(Framebuffer& frame, TextLayer& text, TrueColourScreen& trueColour, const Display& display)
        : frame_(frame), text_(text), trueColour_(trueColour), display_(display) {}

    void setGraphicsMode() { text_.clear(); }  // clears the screen
    void setWindow(int x1, int y1, int x2, int y2);

    // Clipped to the screen.
    void line(int x1, int y1, int x2, int y2, int colour);
    void pset(int x, int y, int colour);
    int point(int x, int y);
    // A horizontal run, both ends included.
    void horizontalLine(int x1, int x2, int y, int colour);

    // Logical point to pixel column and row.
    int pixelColumn(int x) const { return x - x1_; }
    int pixelRow(int y) const { return y2_ - y; }

    // The 16-colour picture and its text as they are now, to be put back with restoreScreen.
    struct ScreenCopy {
        std::vector<std::uint8_t> pixels;
        TextLayer::Cells cells;
    };
    ScreenCopy copyScreen();
    // Puts the picture and its text back as they were copied; colour and cursor stay.
    void restoreScreen(const ScreenCopy& copy);

    // The pixels themselves, for the image writers and the views that draw directly. Glyphs
    // written since the text was last rendered are not in them yet.
    Framebuffer& frame() { return frame_; }
    // The pixels with every glyph rendered: the picture as the display shows it.
    const Framebuffer& renderedFrame() {
        text_.render();
        return frame_;
    }
    // The true-colour picture (the 3D screen): shown instead of the 16-colour one while `shown`.
    TrueColourScreen& trueColour() { return trueColour_; }
    // The size at which a true-colour picture fills the display, in its own pixels.
    PixelSize pictureRoom() const { return display_.pictureRoom(); }

private:
    Framebuffer& frame_;
    TextLayer& text_;
    TrueColourScreen& trueColour_;
    const Display& display_;
    int x1_ = 0;
    int y2_ = kScreenHeight - 1;
};

}  // namespace kaldo

#pragma once
// The text side of the screen: where the cursor stands, the colour, and text written at the
// cursor into the 30 x 80 text layer.
#include <string_view>

#include "platform/TextLayer.h"

namespace kaldo {

class TextOutput {
public:
    explicit TextOutput(TextLayer& layer) : layer_(layer) {}

    void clearScreen() { layer_.clear(); }  // the whole screen, picture and text, to colour 0
    void setColour(int colour) { layer_.setColour(colour); }
    int colour() const { return layer_.colour(); }
    void locate(int row, int column) { layer_.locate(row, column); }
    int cursorRow() const { return layer_.row(); }
    int cursorColumn() const { return layer_.column(); }
    void print(std::string_view cp437) { layer_.write(cp437); }
    void printLine(std::string_view cp437 = {}) {
        layer_.write(cp437);
        layer_.endLine();
    }
    // The cells as written, for tests and the screens that read a row back.
    TextLayer& layer() { return layer_; }
    const TextLayer& layer() const { return layer_; }

private:
    TextLayer& layer_;
};

}  // namespace kaldo

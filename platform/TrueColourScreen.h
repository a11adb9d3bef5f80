#pragma once
// The true-colour picture a screen shows instead of the 16-colour one (the 3D screen), at the
// display's own resolution. While it is shown, the display presents it and delivers pointer
// events as keys; the 16-colour picture underneath stays as it was, to be shown again after.
#include <string>
#include <vector>

#include "platform/RgbaPicture.h"

namespace kaldo {

// A size in the display's own pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

struct TrueColourScreen {
    RgbaPicture picture;
    bool shown = false;
    // What the picture says in words, one line each (a key script's shot writes them as its text).
    std::vector<std::string> lines;
    // Counts the pictures drawn, so a display uploads a picture only once.
    unsigned long version = 0;
};

}  // namespace kaldo

#pragma once
// The loaded figure: the figure with its colour and solved flags. Where it came from, and how
// the last search for a figure ended, the open library knows (library/OpenLibrary.h).
#include <cstdint>
#include <string>

#include "model/Figure.h"

namespace kaldo {

struct LoadedFigure : Figure {
    bool singleColour = false;  // every cube in one colour
    bool solved = false;        // the last solve found a solution
};

}  // namespace kaldo

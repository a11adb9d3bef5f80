#pragma once
// The loaded figure: the figure with the library it came from, how the last search for a figure
// ended, and the colour and solved flags.
#include <cstdint>
#include <string>

#include "model/Figure.h"

namespace kaldo {

// How the last search for a figure of the library ended.
enum class FigureLookup : std::uint8_t {
    Found,
    NotFound,    // the library ended before the figure
    RanPastLast  // "next figure" went past the last figure of the library
};

struct LoadedFigure : Figure {
    std::string libraryName;
    FigureLookup lookup = FigureLookup::Found;  // how the last figure search ended
    bool singleColour = false;                  // every cube in one colour
    bool solved = false;                        // the last solve found a solution
};

}  // namespace kaldo

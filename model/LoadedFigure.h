#pragma once
// The loaded figure: the figure with its colour and solved flags. Where it came from, and how
// the last search for a figure ended, the open library knows (library/OpenLibrary.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Figure.h"

namespace kaldo {

// What names a figure made here (drawn after an erase, or one cube moved) until it is saved.
inline constexpr std::string_view kNewFigureName = "New figure (not saved)";

struct LoadedFigure : Figure {
    bool singleColour = false;  // every cube in one colour
    bool solved = false;        // the last solve found a solution
    // Made here and not saved yet: its number is still the one of the figure it was made from,
    // which names it nowhere (the status line, the headings and the 3D screen say kNewFigureName).
    bool notSaved = false;
};

}  // namespace kaldo

#pragma once
#include <string>
#include <string_view>

#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "screen/Frame.h"

namespace kaldo {
class TextOutput;
class DescriptionSink;
struct LibraryParts;
struct LoadedFigure;
// F1: asks for a figure number and loads that figure.
void newFigure(LibraryParts& library);
// F7: loads the figure after where the program stands in the library (the next one).
void nextFigure(LibraryParts& library);
// Reads the library on from where the program stands to a tag "/SOMA" + text and loads the block
// behind it (its description lines to `descriptions` when given); the library stands where the
// reading stopped. Returns how the search ended (Found or NotFound), which the library keeps too.
LibraryStanding findFigure(LibraryParts& library, std::string_view tag, DescriptionSink* descriptions = nullptr);
// Draws the figure, writes the status line and the marker.
void showLoadedFigure(LibraryParts& library, Marker marker);
// The status line at row 20 from column 53: the figure number of `state` and the library's name.
void writeStatusLine(TextOutput& text, const LoadedFigure& state, const std::string& libraryName);
}  // namespace kaldo

#pragma once
#include <string_view>

#include "model/LoadedFigure.h"
#include "screen/Frame.h"

namespace kaldo {
class TextOutput;
class DescriptionSink;
struct LibraryParts;
struct LoadedFigure;
// F1: asks for a figure number and loads that figure.
void newFigure(LibraryParts& library);
// F7: loads the figure after the library cursor (the next one in the library).
void nextFigure(LibraryParts& library);
// Reads the library on from the library cursor to a tag "/SOMA" + text and loads the block behind
// it (its description lines to `descriptions` when given); the cursor moves to where the reading
// stopped. Returns how the search ended and notes it in the loaded figure's `lookup` too, where
// next figure and the image export look.
FigureLookup findFigure(LibraryParts& library, std::string_view tag, DescriptionSink* descriptions = nullptr);
// Draws the figure, writes the status line and the marker.
void showLoadedFigure(LibraryParts& library, Marker marker);
// The status line at row 20 from column 53: the figure number and the library name of `state`.
void writeStatusLine(TextOutput& text, const LoadedFigure& state);
}  // namespace kaldo

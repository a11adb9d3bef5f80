#pragma once
#include <string_view>

#include "screen/Frame.h"

namespace kaldo {
class Console;
class DescriptionSink;
struct Program;
struct SharedState;
// F1: asks for a figure number and loads that figure.
void newFigure(Program& program);
// F7: loads the figure after the current position of the library.
void nextFigure(Program& program);
// Scans file 1 on for a tag "/SOMA" + text and loads its block (its description lines to
// `descriptions` when given); sets the not-found flag.
void figureSearch(Program& program, std::string_view text, DescriptionSink* descriptions = nullptr);
// Draws the figure, writes the status line and the marker.
void showLoadedFigure(Program& program, Marker marker);
// The status line at row 20 from column 53: the figure number and the library name of `state`.
void writeStatusLine(Console& console, const SharedState& state);
}  // namespace kaldo

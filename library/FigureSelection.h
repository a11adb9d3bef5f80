#pragma once
#include <string>
#include <string_view>

#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "screen/FigureScreen.h"
#include "screen/Frame.h"

namespace kaldo {
class TextOutput;
class DescriptionSink;
class Keyboard;
struct FigureScreen;
struct LoadedFigure;
// F1: asks for a figure number and loads that figure.
void newFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure);
// F7: loads the figure after where the program stands in the library (the next one).
void nextFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure);
// Reads the library on from where the program stands to a tag "/SOMA" + text and loads the block
// behind it (its description lines to `descriptions` when given); the library stands where the
// reading stopped. Returns how the search ended (Found or NotFound), which the library keeps too.
LibraryStanding findFigure(TextOutput& text, Keyboard& keys, OpenLibrary& library, LoadedFigure& figure,
                           std::string_view tag, DescriptionSink* descriptions = nullptr);
// Draws the figure, writes the status line (the figure of `libraryName`) and the marker.
void showLoadedFigure(FigureScreen& screen, const std::string& libraryName, LoadedFigure& figure, Marker marker);
// The status line at row 20 from column 53: the figure number of `state` and the library's name,
// or "New figure (not saved)" for a figure made here and not saved yet.
void writeStatusLine(TextOutput& text, const LoadedFigure& state, const std::string& libraryName);
// As writeStatusLine, naming the library by its file name (a save's target, "MINE.HTM").
void writeStatusLineOfFile(TextOutput& text, const LoadedFigure& state, const std::string& fileName);
// The status line written again after the figure changed what it is (made here, or saved), the
// cursor and the colour left as they were.
void rewriteStatusLine(TextOutput& text, const LoadedFigure& state, const std::string& fileName);
}  // namespace kaldo

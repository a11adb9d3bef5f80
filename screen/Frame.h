#pragma once
// The screen frame: the blank work area, the title, the rotate hint and the ten menu boxes; the
// markers written under the boxes; and the message block in colour 12 that failures are shown in.
#include <initializer_list>
#include <string_view>

#include "platform/Picture.h"
#include "platform/TextOutput.h"

namespace kaldo {

inline constexpr int kMessageRow = 10;  // where most failures are shown

// Which menu boxes the marker points at (the keys that make sense next): box 1 (New Figure),
// box 2 (Solve), boxes 2, 4 and 7 (Solve, Solved Text, Next Figure), box 3 (Solved Color), box 4.
enum class Marker { NewFigure, Solve, SolveTextOrNext, SolvedColour, SolvedText };

// The screen every part of the program draws on: graphics mode, cleared, with the logical window
// x from -519 to 120 and y from -299 to 180 (the view rectangle sits at the origin's right).
void setUpScreen(Picture& picture);
// Blanks the work area and redraws title and menu; leaves colour 15 and the cursor at (1, 1).
void drawFrame(TextOutput& text);
// Writes the 56-character marker string at row 27, column 1, in colour 10.
void writeMarker(TextOutput& text, Marker marker);
// Writes `lines` in colour 12 from row `row`, column 1, one a row; leaves colour 12 and the
// cursor under the last line.
void showMessage(TextOutput& text, int row, std::initializer_list<std::string_view> lines);
// Draws the frame, then the message block at kMessageRow: how a failed action ends.
void frameWithMessage(TextOutput& text, std::initializer_list<std::string_view> lines);
// Writes a one-line note in colour 3 at kMessageRow (cut to the work area) on a frame just drawn,
// how a save that went well ends, and leaves colour 15 and the cursor at (1, 1) as the frame does,
// so that what follows is drawn as it always was.
void frameNote(TextOutput& text, std::string_view note);

}  // namespace kaldo

#pragma once
// The screen frame: the blank work area, the title, the rotate hint and the ten menu boxes; and
// the markers written under the boxes.
#include "platform/Console.h"

namespace kaldo {


enum class Marker { Box1, Box2, Next, Box3, Box4 };

// Blanks the work area and redraws title and menu; leaves colour 15 and the cursor at (1, 1).
void drawFrame(Console& console);
// Writes the 56-character marker string at row 27, column 1, in colour 10.
void writeMarker(Console& console, Marker marker);

}  // namespace kaldo

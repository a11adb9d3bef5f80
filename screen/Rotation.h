#pragma once
// The keys Home and End, and normalise: the program's figure turned or moved, then drawn.
#include "model/QuarterTurn.h"  // Turn and turnGrid, which the keys use

namespace kaldo {
class Picture;
class TextOutput;
struct FaceColours;
struct LoadedFigure;
// Quarter turns of `figure` about the vertical axis, then normalise and draw.
void turnHome(TextOutput& text, Picture& picture, LoadedFigure& figure, FaceColours& faces);
void turnEnd(TextOutput& text, Picture& picture, LoadedFigure& figure, FaceColours& faces);
// Moves `figure` into the corner and sets its counts (normalise of model/Figure.h), then draws it.
void normaliseAndDraw(TextOutput& text, Picture& picture, LoadedFigure& figure, FaceColours& faces);
}  // namespace kaldo

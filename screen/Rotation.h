#pragma once
// The keys Home and End, and normalise: the program's figure turned or moved, then drawn.
#include "model/QuarterTurn.h"  // Turn and turnGrid, which the keys use

namespace kaldo {
struct Program;
// Quarter turns about the vertical axis, then normalise and draw.
void turnHome(Program& program);
void turnEnd(Program& program);
// Moves the program's figure into the corner and sets its counts (normalise of model/Figure.h),
// then draws it.
void normaliseAndDraw(Program& program);
}  // namespace kaldo

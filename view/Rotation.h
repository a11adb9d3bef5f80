#pragma once
namespace kaldo {
struct Program;
// Quarter turns about the vertical axis, then normalise and draw.
void turnHome(Program& program);
void turnEnd(Program& program);
// Moves the figure into the corner (level, row, column 1) and sets the counts (model/Figure.h).
void normalise(Program& program);
// normalise, then draw the figure.
void normaliseAndDraw(Program& program);
}  // namespace kaldo

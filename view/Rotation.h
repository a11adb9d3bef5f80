#pragma once
namespace kaldo {
struct Program;
// Quarter turns about the vertical axis, then normalise and draw.
void turnHome(Program& program);
void turnEnd(Program& program);
// Moves the figure into the corner (level, row, column 1), sets the counts and draws it.
void normalise(Program& program);
void normaliseAndDraw(Program& program);
}  // namespace kaldo

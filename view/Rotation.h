#pragma once
namespace kaldo {
struct Grid;
struct Program;
// Which way a quarter turn about the vertical axis goes: the keys Home and End.
enum class Turn { Home, End };
// Turns every level of `grid` a quarter about its centre, and nothing else: the counts stay.
void turnGrid(Grid& grid, Turn turn);
// Quarter turns about the vertical axis, then normalise and draw.
void turnHome(Program& program);
void turnEnd(Program& program);
// Moves the program's figure into the corner and sets its counts (normalise of model/Figure.h),
// then draws it.
void normaliseAndDraw(Program& program);
}  // namespace kaldo

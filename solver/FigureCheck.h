#pragma once
// The figure check: measures the figure, counts its cubes and rejects figures the pieces cannot
// fill (cube count, checkerboard imbalance), writing its message at the text cursor.
namespace kaldo {

struct Program;

// Sets the level, row and column counts, the cube count with its quotient and remainder by 4,
// and the check-failed flag.
void checkFigure(Program& program);

}  // namespace kaldo

#pragma once
namespace kaldo {
struct Program;
// Numbers the figure's cubes 1, 2, ... in storage order into the cell-number grid.
void numberCells(Program& program);
// The solve driver: checks, placements, symmetry cut, preparation, search, report, timings.
void solve(Program& program);
// Writes each cube's piece number back into the figure grid.
void writeBack(Program& program);
}  // namespace kaldo

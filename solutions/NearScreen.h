#pragma once
// Shift+F4, the figures one cube away: counts every figure made from the loaded one by moving one
// cube (on every core), lists the best of the solvable ones (fewest distinct solutions first) and
// loads the one chosen with its digit into the grid in place of the figure; the editor's undo
// (F5, Ctrl+Z) takes it back. Esc goes back with the figure unchanged.
namespace kaldo {

struct Program;

// Returns true when a figure one cube away was loaded.
bool nearFiguresKey(Program& program);

}  // namespace kaldo

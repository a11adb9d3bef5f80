#pragma once
namespace kaldo {
struct Program;
// F5: manual figure entry, level by level. Closes every open file first, the library included;
// writes the figure grid as the keys say and, when it ends, normalises the figure (counts set)
// and draws it. Called by the main loop; waits for keys until Esc.
void editFigure(Program& program);
}  // namespace kaldo

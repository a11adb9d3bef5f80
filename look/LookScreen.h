#pragma once
// The 3D screen (Shift+F3): the figure or solution large, in true colour at the display's own
// resolution, turned by the mouse, touch and keys, with a legend of its pieces, an exploded view
// and the building steps. Esc gives back the screen as it was.
#include <string>

namespace kaldo {

struct Grid;
struct Program;

// Shows `grid` (a solution when `solved` and it holds whole pieces) under `title` until Esc.
// Nothing of the 16-colour picture changes.
void lookScreen(Program& program, const Grid& grid, bool solved, const std::string& title);

// Shift+F3 of the main loop: the loaded figure (or its solution after F2).
void lookKey(Program& program);

}  // namespace kaldo

#pragma once
namespace kaldo {
class Console;
struct Program;

// The fixed view rectangle in logical coordinates.
inline constexpr int kViewLeft = -105;
inline constexpr int kViewRight = 120;
inline constexpr int kViewBottom = -120;
inline constexpr int kViewTop = 137;

// Clears the view rectangle to white (the border is not drawn).
void clearViewRectangle(Console& console);
// Draws the figure grid as shaded cubes in the view rectangle.
void drawFigure(Program& program);
}  // namespace kaldo

#pragma once
// The three-dimensional view: the figure grid as shaded cubes in a fixed rectangle at the right
// of the screen, which the frame never erases.
namespace kaldo {
class Picture;
class TextOutput;
struct Grid;
struct FaceColours;
struct LoadedFigure;

// The fixed view rectangle in logical coordinates.
inline constexpr int kViewLeft = -105;
inline constexpr int kViewRight = 120;
inline constexpr int kViewBottom = -120;
inline constexpr int kViewTop = 137;

// Clears the view rectangle to white (the border is not drawn).
void clearViewRectangle(TextOutput& text, Picture& picture);
// Draws `grid` as shaded cubes in the view rectangle with its border: a cube's value picks its
// colours (9 the figure's, 1 to 7 the pieces'), any other value keeps the colours of the cube
// before it, carried in `faces` from drawing to drawing; `singleColour` draws every cube in the
// figure's colours. Reads nothing else.
void drawFigure(TextOutput& text, Picture& picture, const Grid& grid, bool singleColour, FaceColours& faces);
// The loaded figure's grid, with its single-colour flag.
void drawFigure(TextOutput& text, Picture& picture, const LoadedFigure& figure, FaceColours& faces);
}  // namespace kaldo

#pragma once
// A building step's picture: the finished figure as a faint outline behind the pieces placed so
// far, so that the place of every piece still to come, the first among them, shows from the first
// step. Pure: meshes and scene in, pixels out.
#include "mesh/FigureMesh.h"
#include "platform/RgbaPicture.h"
#include "render/FigureRenderer.h"

namespace kaldo {

// How much of the outline's own colour is left over the background: a faint shade.
inline constexpr float kOutlineStrength = 0.22f;

// Draws `whole` (the finished figure, every piece in place) faintly into the scene's area, then
// the scene's pieces of `pieces` over it as renderFigure draws them (the outline never hides a
// piece: the pieces are drawn after it, each in front of it).
void renderWithOutline(const FigureMesh& whole, const FigureMesh& pieces, const FigureScene& scene, RgbaPicture& picture,
                       RenderWorkspace& workspace);

}  // namespace kaldo

#pragma once
// The figure picture: a figure's mesh as seen by a camera, in true colour. Pure: mesh, camera,
// light and picture size in, RGBA pixels out; nothing here knows a window or a file.
#include <array>
#include <cstdint>
#include <vector>

#include "mesh/FigureMesh.h"
#include "model/PieceSet.h"
#include "platform/RgbaPicture.h"
#include "render/Camera.h"

namespace kaldo {

// How one piece is shown: moved by `offset` (figure units), hidden, or dimmed behind the others.
struct PieceLook {
    std::array<double, 3> offset{};
    bool shown = true;
    bool dimmed = false;
};

// A light fixed to the viewer: `direction` toward the light in screen terms (right, up, toward
// the viewer), and the share of light every face gets.
struct Light {
    std::array<double, 3> direction{-0.35, 0.6, 0.72};
    double ambient = 0.38;
    double diffuse = 0.68;
};

// A rectangle of the picture, in pixels.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct FigureScene {
    Camera camera;
    Light light;
    ByPiece<PieceLook> pieces{};  // by the faces' piece value: 0 (a figure not solved), 1 to 7
    PixelRect area;                     // where the figure is centred and drawn; empty: the whole picture
    bool fillBackground = true;         // false: the figure is drawn over what the area shows
};

// The buffers one picture is drawn with, kept from frame to frame so a frame allocates nothing.
struct ProjectedFace {
    std::array<float, 4> x{}, y{};           // corners in sample units
    std::array<float, 4> a{}, b{}, c{};      // edges: a x + b y + c is the distance inside, in samples
    std::array<float, 4> band{};             // how far in from each edge the edge's dark line reaches
    std::array<bool, 4> bold{};              // the edge's line is a bold one (pieces meet there)
    float depthX = 0, depthY = 0, depthC = 0;  // depth (larger is nearer) as a plane over x, y
    float key = 0;                           // depth of the centre, for the order front to back
    std::uint32_t shade = 0, line = 0, boldLine = 0;  // colours of the face and of its two lines
};

struct RenderWorkspace {
    std::vector<float> depth;
    std::vector<std::uint32_t> colour;
    std::vector<ProjectedFace> faces;
};

// The colour of a piece (1 to 7; 0 the colour of a figure not yet solved), as 0xRRGGBB.
std::uint32_t pieceColour(int piece);
// The background at row y of a picture `height` high, as 0xRRGGBB.
std::uint32_t backgroundColour(int y, int height);

// Draws the mesh into `picture` (of the size it has) as `scene` says: background, shaded faces
// with a light from above front, thin dark edges between cubes of one piece and bold ones where
// pieces meet, supersampled. The scale comes from the mesh's box before any piece is moved, so
// an exploded view keeps the figure's size.
void renderFigure(const FigureMesh& mesh, const FigureScene& scene, RgbaPicture& picture, RenderWorkspace& workspace);

// The plain form for files and pictures: the whole mesh, every piece shown, width x height pixels.
RgbaPicture renderFigure(const FigureMesh& mesh, const Camera& camera, int width, int height);

}  // namespace kaldo

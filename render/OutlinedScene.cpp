/*
 * Composes one picture from two renderFigure passes over the same picture and workspace: the
 * finished figure with its background, then the placed pieces with the background left alone.
 * Between them the area's pixels are pulled toward the background in place, so that fade has to
 * come before the second pass, or the pieces would pale too.
 */
#include "render/OutlinedScene.h"

#include <algorithm>

namespace kaldo {

void renderWithOutline(const FigureMesh& whole, const FigureMesh& pieces, const FigureScene& scene, RgbaPicture& picture,
                       RenderWorkspace& workspace) {
    FigureScene outline = scene;
    for (PieceLook& look : outline.pieces) look = PieceLook{{0, 0, 0}, true, false};
    outline.fillBackground = true;
    renderFigure(whole, outline, picture, workspace);

    // Faded toward the background, row by row, over the area drawn in.
    PixelRect area = scene.area;
    if (area.width <= 0 || area.height <= 0) area = {0, 0, picture.width, picture.height};
    const int left = std::clamp(area.left, 0, picture.width), top = std::clamp(area.top, 0, picture.height);
    // The lower bound is `left`, so an area off the picture gives an empty loop: left 700 in a
    // width of 640 makes both 640.
    const int right = std::clamp(area.left + area.width, left, picture.width);
    const int bottom = std::clamp(area.top + area.height, top, picture.height);
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t back = backgroundColour(y, picture.height);
        // Background 100 and pixel 200 give 100 + 100 * 0.22 = 122.
        const float channels[3] = {static_cast<float>((back >> 16) & 255u), static_cast<float>((back >> 8) & 255u),
                                   static_cast<float>(back & 255u)};
        std::uint8_t* pixel = picture.at(left, y);
        for (int x = left; x < right; ++x, pixel += 4)
            for (int k = 0; k < 3; ++k)
                pixel[k] = static_cast<std::uint8_t>(channels[k] + (pixel[k] - channels[k]) * kOutlineStrength + 0.5f);
    }

    FigureScene over = scene;
    over.fillBackground = false;
    renderFigure(pieces, over, picture, workspace);
}

}  // namespace kaldo

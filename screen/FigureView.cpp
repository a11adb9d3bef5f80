#include "screen/FigureView.h"

#include <array>
#include <cstdint>

#include "model/LoadedFigure.h"
#include "model/PieceSet.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/FaceColours.h"

namespace kaldo {

namespace {

// What a sprite pixel shows: the outline (colour 0) or one of the three faces.
enum class Role : std::uint8_t { Outline, Top, Left, Right };

struct Segment {
    std::int8_t first;  // dx of the first pixel
    std::int8_t last;   // dx of the last pixel, included
    Role role;
};

struct SpriteRow {
    std::int8_t dy;
    std::int8_t count;
    std::array<Segment, 7> segments;
};

constexpr Role O = Role::Outline;
constexpr Role T = Role::Top;
constexpr Role L = Role::Left;
constexpr Role R = Role::Right;

// The cube sprite, 15 pixels wide (dx 0-14) and 17 high (dy 0-16), drawn from the top row down and
// within a row segment by segment in this order. Pixels not listed keep what the screen shows.
//
//   dy 16  .......o.......
//   dy 15  .....ooToo.....
//   dy 14  ...ooTTTTToo...
//   dy 13  .ooTTTTTTTTToo.
//   dy 12  oTTTTTTTTTTTTTo
//   dy 11  oooTTTTTTTTTooo
//   dy 10  oLLooTTTTTooRRo
//   dy  9  oLLLLooTooRRRRo
//   dy 8-4 oLLLLLLoRRRRRRo
//   dy  3  .ooLLLLoRRRRoo.
//   dy  2  ...ooLLoRRoo...
//   dy  1  .....ooooo.....
//   dy  0  .......o.......
constexpr SpriteRow kSideRow{0, 5, {{{0, 0, O}, {1, 6, L}, {7, 7, O}, {8, 13, R}, {14, 14, O}}}};
constexpr std::array<SpriteRow, 17> kSprite{{
    {16, 1, {{{7, 7, O}}}},
    {15, 3, {{{5, 6, O}, {7, 7, T}, {8, 9, O}}}},
    {14, 3, {{{3, 4, O}, {5, 9, T}, {10, 11, O}}}},
    {13, 3, {{{1, 2, O}, {3, 11, T}, {12, 13, O}}}},
    {12, 3, {{{0, 0, O}, {1, 13, T}, {14, 14, O}}}},
    {11, 3, {{{0, 2, O}, {3, 11, T}, {12, 14, O}}}},
    {10, 7, {{{0, 0, O}, {1, 2, L}, {3, 4, O}, {5, 9, T}, {10, 11, O}, {12, 13, R}, {14, 14, O}}}},
    {9, 7, {{{0, 0, O}, {1, 4, L}, {5, 6, O}, {7, 7, T}, {8, 9, O}, {10, 13, R}, {14, 14, O}}}},
    {8, kSideRow.count, kSideRow.segments},
    {7, kSideRow.count, kSideRow.segments},
    {6, kSideRow.count, kSideRow.segments},
    {5, kSideRow.count, kSideRow.segments},
    {4, kSideRow.count, kSideRow.segments},
    {3, 5, {{{1, 2, O}, {3, 6, L}, {7, 7, O}, {8, 11, R}, {12, 13, O}}}},
    {2, 5, {{{3, 4, O}, {5, 6, L}, {7, 7, O}, {8, 9, R}, {10, 11, O}}}},
    {1, 1, {{{5, 9, O}}}},
    {0, 1, {{{7, 7, O}}}},
}};

// Face colours (top, left, right) by cell value; only 1-7 and 9 have colours of their own.
constexpr FaceColours kFigureCube{14, 12, 4};
constexpr ByPiece<FaceColours> kPieceColours{{
    {0, 0, 0},     // unused
    {13, 13, 5},   // 1 magenta
    {12, 12, 4},   // 2 red
    {14, 14, 6},   // 3 yellow / brown
    {9, 9, 1},     // 4 blue
    {10, 10, 2},   // 5 green
    {7, 7, 8},     // 6 grey
    {11, 11, 3},   // 7 cyan
}};

// Draws one cube sprite with its base point at pixel (column, row): the pixel (dx, dy) of the
// sprite lands on (column + dx, row - dy). A single pixel is a pixel set, a longer segment a
// horizontal run; both clip to the screen exactly as the console's pset and line do.
void drawCube(Framebuffer& frame, int column, int row, const FaceColours& faces) {
    const std::array<std::uint8_t, 4> colourOf{0, faces.top, faces.left, faces.right};
    for (const SpriteRow& spriteRow : kSprite) {
        const int y = row - spriteRow.dy;
        for (int k = 0; k < spriteRow.count; ++k) {
            const Segment& s = spriteRow.segments[static_cast<std::size_t>(k)];
            const std::uint8_t colour = colourOf[static_cast<std::size_t>(s.role)];
            if (s.first == s.last) {
                frame.set(column + s.first, y, colour);
            } else {
                frame.horizontal(column + s.first, column + s.last, y, colour);
            }
        }
    }
}

}  // namespace

void clearViewRectangle(TextOutput& text, Picture& picture) {
    // Pending text is rendered first, as every console drawing call does, so the rectangle is drawn
    // over it; then each logical line from the bottom to the top in white.
    text.layer().render();
    Framebuffer& frame = picture.frame();
    const int left = picture.pixelColumn(kViewLeft);
    const int right = picture.pixelColumn(kViewRight);
    for (int y = kViewBottom; y <= kViewTop; ++y) frame.horizontal(left, right, picture.pixelRow(y), 15);
}

void drawFigure(TextOutput& text, Picture& picture, const LoadedFigure& figure, FaceColours& faces) {
    drawFigure(text, picture, figure.grid, figure.singleColour, faces);
}

void drawFigure(TextOutput& text, Picture& picture, const Grid& grid, bool single, FaceColours& faces) {
    clearViewRectangle(text, picture);

    // The border one pixel outside the rectangle; the right side and the right ends of the top and
    // bottom lie beyond the screen's last column and are clipped.
    picture.line(kViewLeft - 1, kViewBottom - 1, kViewRight + 1, kViewBottom - 1, 14);
    picture.line(kViewLeft - 1, kViewTop + 1, kViewRight + 1, kViewTop + 1, 14);
    picture.line(kViewLeft - 1, kViewBottom - 1, kViewLeft - 1, kViewTop + 1, 14);
    picture.line(kViewRight + 1, kViewBottom - 1, kViewRight + 1, kViewTop + 1, 14);

    // Painter's order: lower levels first, within a level the rows and columns farther back first.
    Framebuffer& frame = picture.frame();
    forEachCube(grid, [&](int l, int r, int c, int v) {
        const int x = 7 * (c - r);
        const int y = 8 * l - 4 * r - 4 * c;
        if (v == 9) {
            faces = kFigureCube;
        } else if (isPieceNumber(v)) {
            faces = kPieceColours[static_cast<std::size_t>(v)];
        }
        // Any other value keeps the colours of the cube drawn before it.
        if (single) faces = kFigureCube;
        drawCube(frame, picture.pixelColumn(x), picture.pixelRow(y), faces);
    });
}

}  // namespace kaldo

// The figure picture, read back pixel by pixel: where the cubes land for each view (never
// mirrored), which cube hides which, the lines between cubes and pieces, the blended edges, and
// what hiding, dimming and moving a piece do.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TestSupport.h"
#include "mesh/FigureMesh.h"
#include "render/FigureRenderer.h"

namespace kaldo::test {
namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

Rgb pixelAt(const RgbaPicture& p, int x, int y) {
    const std::uint8_t* px = p.at(x, y);
    return {px[0], px[1], px[2]};
}

Rgb rgbOf(std::uint32_t c) {
    return {static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255)};
}

// Which of the test's pieces (2 red, 4 blue, 5 green) a pixel shows, by its strongest channel;
// 0 for the background (dark and grey).
int pieceSeen(Rgb c) {
    const int top = std::max({c.r, c.g, c.b});
    if (top < 70 || top - std::min({c.r, c.g, c.b}) < 40) return 0;
    if (top == c.r) return 2;
    if (top == c.b) return 4;
    return 5;
}

FigureMesh meshOf(const std::vector<std::vector<std::string>>& levels, MeshScope scope = MeshScope::EachPiece) {
    Figure f;
    setFigure(f, levels);
    return buildMesh(f.grid, scope);
}

RgbaPicture draw(const FigureMesh& mesh, const FigureScene& scene, int w = 200, int h = 200) {
    RgbaPicture picture(w, h);
    RenderWorkspace workspace;
    renderFigure(mesh, scene, picture, workspace);
    return picture;
}

FigureScene sceneFor(StandardView view) {
    FigureScene scene;
    scene.camera = standardCamera(view);
    return scene;
}

// Three cubes of three pieces in an L: column 2 of row 1 is blue, row 2 of column 1 is green. Each
// view puts them in their own places; a mirror image would swap the left and right ones.
TEST(FigureRenderer, EachViewPutsTheCubesWhereTheyAreNotInAMirror) {
    const FigureMesh mesh = meshOf({{"24", "5."}});
    struct Case {
        StandardView view;
        int x, y;   // a point of the picture (200 x 200)
        int piece;  // what it must show
    };
    const std::vector<Case> cases = {
        // From above: row 1 at the top, column 2 to the right.
        {StandardView::Top, 70, 70, 2}, {StandardView::Top, 130, 70, 4}, {StandardView::Top, 70, 130, 5},
        {StandardView::Top, 130, 130, 0},
        // From the front (the last row nearest): green in front of red on the left, blue on the right.
        {StandardView::Front, 70, 100, 5}, {StandardView::Front, 130, 100, 4},
        // From the right: the last row on the left, blue nearest on the right.
        {StandardView::Side, 70, 100, 5}, {StandardView::Side, 130, 100, 4},
        // From below: row 1 at the bottom, column 2 to the right still.
        {StandardView::Bottom, 70, 130, 2}, {StandardView::Bottom, 130, 130, 4}, {StandardView::Bottom, 70, 70, 5},
    };
    for (const Case& c : cases) {
        const RgbaPicture picture = draw(mesh, sceneFor(c.view));
        EXPECT_EQ(pieceSeen(pixelAt(picture, c.x, c.y)), c.piece)
            << "view " << static_cast<int>(c.view) << " at " << c.x << ", " << c.y;
    }
}

TEST(FigureRenderer, TheNearerCubeHidesTheOneBehindIt) {
    // Two cubes in a line toward the viewer of the front view: row 2 is nearer.
    const FigureMesh mesh = meshOf({{"4", "2"}});
    EXPECT_EQ(pieceSeen(pixelAt(draw(mesh, sceneFor(StandardView::Front)), 100, 100)), 2);
    // Hidden, the nearer piece shows the one behind.
    FigureScene scene = sceneFor(StandardView::Front);
    scene.pieces[2].shown = false;
    EXPECT_EQ(pieceSeen(pixelAt(draw(mesh, scene), 100, 100)), 4);
    scene.pieces[4].shown = false;
    EXPECT_EQ(pixelAt(draw(mesh, scene), 100, 100).sum(), rgbOf(backgroundColour(100, 200)).sum());
}

// The seam between two cubes seen from the front, at the middle of the picture: a thin line
// within a piece, a bold darker one where two pieces meet, both darker than the faces.
TEST(FigureRenderer, LinesAreThinWithinAPieceAndBoldBetweenPieces) {
    auto seamAndFace = [](const char* row) {
        const RgbaPicture picture = draw(meshOf({{row}}), sceneFor(StandardView::Front), 240, 120);
        // The seam lies at x = 120, the left cube's face centre some 20 pixels to its left.
        return std::pair{pixelAt(picture, 120, 60).sum(), pixelAt(picture, 100, 60).sum()};
    };
    const auto [sameSeam, sameFace] = seamAndFace("22");
    const auto [otherSeam, otherFace] = seamAndFace("24");
    EXPECT_LT(sameSeam, sameFace);
    EXPECT_LT(otherSeam, sameSeam);
    EXPECT_EQ(sameFace, otherFace);
}

// Drawn without supersampling, one cube over black would have at most ten colours: black, three
// faces and their two lines each. Blended edges give many more.
TEST(FigureRenderer, EdgesAreBlendedNotStaircased) {
    RgbaPicture picture(101, 101);
    FigureScene scene = sceneFor(StandardView::Old);
    scene.fillBackground = false;
    RenderWorkspace workspace;
    renderFigure(meshOf({{"5"}}), scene, picture, workspace);
    std::set<int> colours;
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 101; ++x) {
            const Rgb c = pixelAt(picture, x, y);
            colours.insert((c.r << 16) | (c.g << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 30u);
}

TEST(FigureRenderer, LightFromAboveMakesTheTopTheBrightestFace) {
    // The old view shows the top, the front and the right of one cube.
    const RgbaPicture picture = draw(meshOf({{"6"}}), sceneFor(StandardView::Old), 200, 200);
    const int top = pixelAt(picture, 100, 60).sum();
    const int left = pixelAt(picture, 70, 125).sum();
    const int right = pixelAt(picture, 130, 125).sum();
    EXPECT_GT(top, left);
    EXPECT_GT(top, right);
    EXPECT_NE(left, right);
}

TEST(FigureRenderer, DimmedPiecesFadeAndTheOthersStay) {
    const FigureMesh mesh = meshOf({{"24"}});
    FigureScene scene = sceneFor(StandardView::Front);
    const RgbaPicture plain = draw(mesh, scene);
    scene.pieces[4].dimmed = true;
    const RgbaPicture dimmed = draw(mesh, scene);
    const Rgb blue = pixelAt(plain, 130, 100), faded = pixelAt(dimmed, 130, 100);
    EXPECT_LT(faded.b - std::min(faded.r, faded.g), blue.b - std::min(blue.r, blue.g));
    EXPECT_EQ(pixelAt(dimmed, 70, 100).sum(), pixelAt(plain, 70, 100).sum());
}

// An exploded view moves a piece and keeps the figure's size: the piece that stays is drawn
// exactly where it was.
TEST(FigureRenderer, AMovedPieceLeavesTheScaleAndTheOtherPiecesAlone) {
    const FigureMesh mesh = meshOf({{"24"}});
    FigureScene scene = sceneFor(StandardView::Front);
    const RgbaPicture before = draw(mesh, scene);
    scene.pieces[4].offset = {0, 0, 1.5};
    const RgbaPicture after = draw(mesh, scene);
    for (int y = 0; y < 200; y += 5)
        for (int x = 0; x < 100; x += 5)
            ASSERT_EQ(pixelAt(after, x, y).sum(), pixelAt(before, x, y).sum()) << x << ", " << y;
    // Blue went up: it is no longer at its place and is found higher.
    EXPECT_EQ(pieceSeen(pixelAt(after, 130, 110)), 0);
    int highest = 200;
    for (int y = 0; y < 200; ++y)
        if (pieceSeen(pixelAt(after, 130, y)) == 4) highest = std::min(highest, y);
    EXPECT_LT(highest, 40);
}

TEST(FigureRenderer, DrawnIntoAnAreaLeavesTheRestOfThePictureAsItWas) {
    RgbaPicture picture(120, 60);
    std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{77});
    FigureScene scene = sceneFor(StandardView::Front);
    scene.area = {60, 0, 60, 60};
    RenderWorkspace workspace;
    renderFigure(meshOf({{"5"}}), scene, picture, workspace);
    for (int y = 0; y < 60; y += 3)
        for (int x = 0; x < 60; x += 3) ASSERT_EQ(pixelAt(picture, x, y).sum(), 3 * 77) << x << ", " << y;
    EXPECT_EQ(pieceSeen(pixelAt(picture, 90, 30)), 5);
    // Without its background the area keeps its pixels where the figure is not.
    std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{77});
    scene.fillBackground = false;
    renderFigure(meshOf({{"5"}}), scene, picture, workspace);
    EXPECT_EQ(pixelAt(picture, 62, 2).sum(), 3 * 77);
    EXPECT_EQ(pieceSeen(pixelAt(picture, 90, 30)), 5);
}

TEST(FigureRenderer, AFigureNotSolvedIsDrawnInOneColour) {
    const RgbaPicture picture = draw(meshOf({{"99"}}, MeshScope::WholeFigure), sceneFor(StandardView::Front), 240, 120);
    EXPECT_EQ(pixelAt(picture, 100, 60).sum(), pixelAt(picture, 140, 60).sum());
    const Rgb c = pixelAt(picture, 100, 60);
    EXPECT_GT(c.r, c.b);  // the figure's orange
    EXPECT_EQ(renderFigure(meshOf({{"9"}}), standardCamera(StandardView::Top), 32, 16).width, 32);
}

}  // namespace
}  // namespace kaldo::test

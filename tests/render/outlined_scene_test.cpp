// The building step's picture: the finished figure shows faintly where the pieces still to come
// will stand, and the pieces placed so far are drawn as they are without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "mesh/FigureMesh.h"
#include "render/OutlinedScene.h"

namespace kaldo::test {
namespace {

TEST(OutlinedScene, TheFinishedFigureShowsFaintlyAndThePlacedPieceAsItIs) {
    Figure f;
    setFigure(f, {{"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}});
    const FigureMesh whole = buildMesh(f.grid, MeshScope::WholeFigure);
    const FigureMesh pieces = buildMesh(f.grid, MeshScope::EachPiece);
    FigureScene scene;
    scene.camera = standardCamera(StandardView::Old);
    for (PieceLook& look : scene.pieces) look.shown = false;
    scene.pieces[4].shown = true;  // the first step's piece alone
    RenderWorkspace workspace;
    RgbaPicture plain(160, 120), outlined(160, 120), empty(160, 120);
    renderFigure(pieces, scene, plain, workspace);
    renderWithOutline(whole, pieces, scene, outlined, workspace);
    FigureScene none = scene;
    none.pieces[4].shown = false;
    renderFigure(pieces, none, empty, workspace);

    int outline = 0, strongest = 0, piecePixels = 0, pieceSame = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); i += 4) {
        const bool background = std::memcmp(&plain.pixels[i], &empty.pixels[i], 3) == 0;
        if (background) {
            int most = 0;
            for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(outlined.pixels[i + k] - empty.pixels[i + k]));
            outline += most > 0 ? 1 : 0;
            strongest = std::max(strongest, most);
        } else {
            ++piecePixels;
            pieceSame += std::memcmp(&plain.pixels[i], &outlined.pixels[i], 3) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(outline, 2000) << "the rest of the figure shows where the piece is not";
    EXPECT_LE(strongest, static_cast<int>(255 * kOutlineStrength) + 1) << "faintly";
    ASSERT_GT(piecePixels, 500);
    // Only the piece's edge pixels, shared with what lies behind, may differ.
    EXPECT_GT(pieceSame, piecePixels * 85 / 100);
}

}  // namespace
}  // namespace kaldo::test

// The exploded view at the angle the 3D screen starts with: for the first solution (the solve
// key's) of every figure of the bundled library, no piece's box on the screen overlaps another's,
// so no piece hides behind another, and every piece stays inside the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "library/LibraryFigures.h"
#include "look/LookView.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

namespace kaldo::test {
namespace {

struct PieceBox {
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
};

// The box piece `piece` covers on the screen in the scene, in cubes, projected here from the
// cubes' corners and the scene's offsets.
PieceBox screenBox(const Grid& grid, int piece, const FigureScene& scene) {
    PieceBox box;
    const Rotation3& m = scene.camera.rotation;
    const auto& offset = scene.pieces[static_cast<std::size_t>(piece)].offset;
    forEachCube(grid, [&](int l, int r, int c, int v) {
        if (v != piece) return;
        // The cube spans columns c - 1 to c, rows -r to 1 - r, levels l - 1 to l.
        for (int corner = 0; corner < 8; ++corner) {
            const double at[3] = {c - 1.0 + (corner & 1) + offset[0], -r + ((corner >> 1) & 1) + offset[1],
                                  l - 1.0 + ((corner >> 2) & 1) + offset[2]};
            const double x = m[0][0] * at[0] + m[0][1] * at[1] + m[0][2] * at[2];
            const double y = m[1][0] * at[0] + m[1][1] * at[1] + m[1][2] * at[2];
            box = {std::min(box.left, x), std::max(box.right, x), std::min(box.bottom, y), std::max(box.top, y)};
        }
    });
    return box;
}

bool overlap(const PieceBox& a, const PieceBox& b) {
    return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.top, b.top) > std::max(a.bottom, b.bottom);
}

// What one exploded view at the start angle shows wrong, empty when nothing.
std::string faultsOfExplodedView(const Grid& solved) {
    const LookFigure figure = lookFigure(solved, true, "figure");
    if (!figure.solved) return "not taken as solved";
    LookView view;
    view.exploded = true;
    view.explode = 1;
    const FigureScene scene = lookScene(view, figure);
    ByPiece<PieceBox> boxes{};
    PieceBox whole;
    for (int p = 1; p <= kPieceCount; ++p) {
        if (figure.cubes[static_cast<std::size_t>(p)] == 0) continue;
        boxes[static_cast<std::size_t>(p)] = screenBox(figure.grid, p, scene);
        const PieceBox& b = boxes[static_cast<std::size_t>(p)];
        whole = {std::min(whole.left, b.left), std::max(whole.right, b.right), std::min(whole.bottom, b.bottom),
                 std::max(whole.top, b.top)};
    }
    std::string faults;
    for (int p = 1; p <= kPieceCount; ++p)
        for (int q = p + 1; q <= kPieceCount; ++q)
            if (figure.cubes[static_cast<std::size_t>(p)] && figure.cubes[static_cast<std::size_t>(q)] &&
                overlap(boxes[static_cast<std::size_t>(p)], boxes[static_cast<std::size_t>(q)]))
                faults += " piece " + std::to_string(p) + " overlaps piece " + std::to_string(q) + ";";
    // The renderer fits the unmoved figure's box diagonal times the distance into the shorter
    // side of the picture, centred on the box's centre.
    PieceBox unmoved;
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    forEachCube(figure.grid, [&](int l, int r, int c, int) {
        const double a[3] = {c - 1.0, -1.0 * r, l - 1.0};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], a[k]);
            hi[k] = std::max(hi[k], a[k] + 1);
        }
    });
    double diagonal = 0, middle[3];
    for (int k = 0; k < 3; ++k) {
        diagonal += (hi[k] - lo[k]) * (hi[k] - lo[k]);
        middle[k] = (lo[k] + hi[k]) / 2;
    }
    const double half = std::sqrt(diagonal) * scene.camera.distance / 2;
    const Rotation3& m = scene.camera.rotation;
    const double cx = m[0][0] * middle[0] + m[0][1] * middle[1] + m[0][2] * middle[2];
    const double cy = m[1][0] * middle[0] + m[1][1] * middle[1] + m[1][2] * middle[2];
    if (whole.left < cx - half || whole.right > cx + half || whole.bottom < cy - half || whole.top > cy + half)
        faults += " the pieces go past the picture's edge;";
    return faults;
}

TEST(ExplodedLayout, NoPieceHidesAnotherAtTheStartViewForEveryBundledFigure) {
    LibraryFigures library(std::filesystem::path(KALDO_SOURCE_DIR) / "figures");
    ASSERT_TRUE(library.open("SFIGBASE")) << library.error();
    auto tables = std::make_unique<SolverTables>();
    std::string number;
    Grid grid;
    int solved = 0;
    while (library.next(number, grid)) {
        Figure figure;
        figure.grid = grid;
        SilentObserver quiet;
        if (!solve(figure, *tables, quiet).solved()) continue;
        writeSolution(figure, *tables);
        ++solved;
        EXPECT_EQ(faultsOfExplodedView(figure.grid), "") << "figure " << number;
    }
    EXPECT_GT(solved, 150);
}

// The cube as the person sees it exploded: each piece shows whole, none covered by another.
TEST(ExplodedLayout, EveryPieceOfTheCubeShowsInTheExplodedPicture) {
    Figure f;
    setFigure(f, {{"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}});
    const LookFigure figure = lookFigure(f.grid, true, "Figure 1");
    LookView view;
    view.exploded = true;
    view.explode = 1;
    FigureScene scene = lookScene(view, figure);
    RgbaPicture all(320, 240);
    RenderWorkspace workspace;
    renderFigure(figure.eachPiece, scene, all, workspace);
    // Each piece drawn alone covers about as many pixels as it covers among the others.
    for (int p = 1; p <= kPieceCount; ++p) {
        FigureScene alone = scene;
        for (int q = 1; q <= kPieceCount; ++q) alone.pieces[static_cast<std::size_t>(q)].shown = q == p;
        RgbaPicture one(320, 240);
        renderFigure(figure.eachPiece, alone, one, workspace);
        const RgbaPicture background = [&] {
            FigureScene none = scene;
            for (PieceLook& look : none.pieces) look.shown = false;
            RgbaPicture empty(320, 240);
            renderFigure(figure.eachPiece, none, empty, workspace);
            return empty;
        }();
        int covered = 0, same = 0;
        for (std::size_t i = 0; i < one.pixels.size(); i += 4) {
            const bool mine = std::memcmp(&one.pixels[i], &background.pixels[i], 3) != 0;
            if (!mine) continue;
            ++covered;
            same += std::memcmp(&one.pixels[i], &all.pixels[i], 3) == 0 ? 1 : 0;
        }
        ASSERT_GT(covered, 0) << "piece " << p;
        EXPECT_GT(same, covered * 95 / 100) << "piece " << p;
    }
}

}  // namespace
}  // namespace kaldo::test

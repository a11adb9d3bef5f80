// A frame of the 3D screen: the solved 3 x 3 x 3 cube (27 cubes) drawn at 1920 x 1080 and at
// other sizes, whole and exploded, on one core. The goal is a frame in under 8 ms at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <memory>

#include "mesh/FigureMesh.h"
#include "model/Figure.h"
#include "render/FigureRenderer.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

namespace kaldo {
namespace {

Grid solvedCube() {
    Figure figure;
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) figure.grid.at(l, r, c) = 9;
    auto tables = std::make_unique<SolverTables>();
    SilentObserver observer;
    solve(figure, *tables, observer);
    writeSolution(figure, *tables);
    return figure.grid;
}

// range(0) x range(1) pixels; range(2): 0 the whole figure, 1 each piece moved out (exploded).
void BM_CubeFrame(benchmark::State& state) {
    const Grid grid = solvedCube();
    const bool exploded = state.range(2) != 0;
    const FigureMesh mesh = buildMesh(grid, exploded ? MeshScope::EachPiece : MeshScope::WholeFigure);
    FigureScene scene;
    scene.camera = turnedAboutVertical(standardCamera(StandardView::Old), 20);
    if (exploded) {
        // Each piece out from the centre by half its own centre's distance.
        std::array<std::array<double, 3>, 8> sum{};
        std::array<int, 8> count{};
        for (const MeshFace& f : mesh.faces) {
            for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(f.piece)][static_cast<std::size_t>(k)] += f.corners[0][static_cast<std::size_t>(k)];
            ++count[static_cast<std::size_t>(f.piece)];
        }
        for (std::size_t p = 1; p < 8; ++p)
            for (std::size_t k = 0; k < 3; ++k)
                if (count[p]) scene.pieces[p].offset[k] = 0.6 * (sum[p][k] / count[p] - (k == 1 ? -1.5 : 1.5));
    }
    RgbaPicture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RenderWorkspace workspace;
    for (auto _ : state) {
        renderFigure(mesh, scene, picture, workspace);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.SetLabel(std::to_string(mesh.faces.size()) + " faces");
}
BENCHMARK(BM_CubeFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1280, 720, 0})
    ->Args({640, 480, 0})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaldo

BENCHMARK_MAIN();

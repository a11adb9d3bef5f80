// The whole solve (numbering to write-back) of a few figures, with the search's progress lines on
// the screen and without them, and the time per accepted placement.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "shell/Frame.h"
#include "shell/Program.h"
#include "solver/SolveDriver.h"

namespace kaldo {
namespace {

// Levels lowest first, rows of "#" for cubes.
using Drawing = std::vector<std::vector<std::string>>;

Drawing box(int levels, int rows, int columns) {
    return Drawing(static_cast<std::size_t>(levels),
                   std::vector<std::string>(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '#')));
}

// The 27-cube figure without a solution that passes the parity check.
const Drawing kNoSolution = {{"###", "###", "###", "..."},
                             {"#.#", "##.", "###", ".#."},
                             {"###", "###", "###", "..."},
                             {"...", ".#.", "...", "..."}};

struct Bench {
    explicit Bench(const Drawing& drawing, bool output) : display(KeyScript{}), console(display), program(console) {
        console.setGraphicsMode();
        console.setWindow(-519, -299, 120, 180);
        SharedState& s = program.state;
        for (std::size_t l = 0; l < drawing.size(); ++l)
            for (std::size_t r = 0; r < drawing[l].size(); ++r)
                for (std::size_t c = 0; c < drawing[l][r].size(); ++c)
                    s.grid.at(static_cast<int>(l) + 1, static_cast<int>(r) + 1, static_cast<int>(c) + 1) =
                        drawing[l][r][c] == '#' ? 1 : 0;
        s.levelCount = static_cast<std::int16_t>(drawing.size());
        s.rowCount = static_cast<std::int16_t>(drawing[0].size());
        s.columnCount = static_cast<std::int16_t>(drawing[0][0].size());
        program.solver->progressOutput = output;
        drawFrame(console);
    }
    void solveOnce() {
        numberCells(program);
        solve(program);
        if (program.state.solved == 1) writeBack(program);
    }
    ScriptDisplay display;
    Console console;
    Program program;
};

void runSolve(benchmark::State& state, const Drawing& drawing, bool output) {
    Bench b(drawing, output);
    for (auto _ : state) {
        b.solveOnce();
        benchmark::DoNotOptimize(b.program.state.grid.cells[1][1][1]);
    }
    const double placements = static_cast<double>(b.program.solver->acceptedPlacements);
    state.counters["placements"] = placements;
    state.counters["per_placement"] =
        benchmark::Counter(placements * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Cube(benchmark::State& s) { runSolve(s, box(3, 3, 3), true); }
void BM_CubeQuiet(benchmark::State& s) { runSolve(s, box(3, 3, 3), false); }
void BM_Box2x3x4(benchmark::State& s) { runSolve(s, box(2, 3, 4), true); }
void BM_Slab1x3x9(benchmark::State& s) { runSolve(s, box(1, 3, 9), true); }
void BM_NoSolution27(benchmark::State& s) { runSolve(s, kNoSolution, true); }
void BM_NoSolution27Quiet(benchmark::State& s) { runSolve(s, kNoSolution, false); }

BENCHMARK(BM_Cube)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CubeQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2x3x4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Slab1x3x9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoSolution27)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoSolution27Quiet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kaldo

BENCHMARK_MAIN();

// Batch solving and image writing: a generated library of 2,000 solvable figures of 4 to 27 cubes
// through `kaldo --batch` and through F6 headless (whole processes), the batch in-process with and
// without drawing, and one BMP image.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/BatchSolve.h"
#include "bmp/BmpWriter.h"
#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/SolverScreen.h"
#include "shell/Program.h"
#include "solver/Solve.h"

namespace {

using namespace kaldo;

constexpr int kFigures = 2000;
constexpr const char* kLibraryName = "BENCH";

struct Cell {
    int x, y, z;  // column, row, level
};
using Piece = std::vector<Cell>;

// The seven pieces by their cubes: the three-cube corner, then the six of four cubes. Kept apart
// from the program's own table (solver/Pieces.h) on purpose: the generated library must stay the
// same figure for figure from one version of the program to the next, so that timings compare.
const std::array<Piece, 7> kPieces = {{
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}},
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
}};

// The 24 turns of space: axis permutations with signs whose determinant is +1.
std::vector<std::array<int, 9>> properRotations() {
    std::vector<std::array<int, 9>> out;
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int parity[6] = {1, -1, -1, 1, 1, -1};
    for (int p = 0; p < 6; ++p)
        for (int signs = 0; signs < 8; ++signs) {
            const int sx = signs & 1 ? -1 : 1, sy = signs & 2 ? -1 : 1, sz = signs & 4 ? -1 : 1;
            if (parity[p] * sx * sy * sz != 1) continue;
            std::array<int, 9> m{};
            m[0 * 3 + perms[p][0]] = sx;
            m[1 * 3 + perms[p][1]] = sy;
            m[2 * 3 + perms[p][2]] = sz;
            out.push_back(m);
        }
    return out;
}

constexpr int kSpace = 9;  // figures are built inside a 9 x 9 x 9 box

struct Figure {
    std::array<std::array<std::array<bool, kSpace>, kSpace>, kSpace> cells{};  // [z][y][x]
    bool at(const Cell& c) const { return cells[c.z][c.y][c.x]; }
};

bool inside(const Cell& c) { return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < kSpace && c.y < kSpace && c.z < kSpace; }

// A connected figure made of `count` cubes' worth of different pieces, each touching the ones
// placed before it. Empty when the pieces found no room.
bool buildFigure(int count, std::mt19937& rng, Figure& figure) {
    static const auto rotations = properRotations();
    std::vector<int> pieces;
    if (count % 4 == 3) pieces.push_back(0);
    std::vector<int> four = {1, 2, 3, 4, 5, 6};
    std::shuffle(four.begin(), four.end(), rng);
    pieces.insert(pieces.end(), four.begin(), four.begin() + count / 4);
    std::shuffle(pieces.begin(), pieces.end(), rng);

    figure = Figure{};
    std::vector<Cell> placed;
    const Cell dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const int p : pieces) {
        bool done = false;
        for (int attempt = 0; attempt < 500 && !done; ++attempt) {
            const auto& m = rotations[rng() % rotations.size()];
            Piece turned;
            for (const Cell& c : kPieces[static_cast<std::size_t>(p)])
                turned.push_back({m[0] * c.x + m[1] * c.y + m[2] * c.z, m[3] * c.x + m[4] * c.y + m[5] * c.z,
                                  m[6] * c.x + m[7] * c.y + m[8] * c.z});
            Cell target{kSpace / 2, kSpace / 2, kSpace / 2};
            if (!placed.empty()) {
                const Cell& base = placed[rng() % placed.size()];
                const Cell& d = dirs[rng() % 6];
                target = {base.x + d.x, base.y + d.y, base.z + d.z};
            }
            const Cell& pin = turned[rng() % turned.size()];
            std::vector<Cell> cells;
            bool fits = true;
            for (const Cell& c : turned) {
                const Cell at{target.x + c.x - pin.x, target.y + c.y - pin.y, target.z + c.z - pin.z};
                if (!inside(at) || figure.at(at)) {
                    fits = false;
                    break;
                }
                cells.push_back(at);
            }
            if (!fits) continue;
            for (const Cell& c : cells) {
                figure.cells[c.z][c.y][c.x] = true;
                placed.push_back(c);
            }
            done = true;
        }
        if (!done) return false;
    }
    return true;
}

// The figure's block as the library format writes it, moved to level, row and column 1.
std::string block(const Figure& f, int number) {
    int lo[3] = {kSpace, kSpace, kSpace}, hi[3] = {-1, -1, -1};
    for (int z = 0; z < kSpace; ++z)
        for (int y = 0; y < kSpace; ++y)
            for (int x = 0; x < kSpace; ++x)
                if (f.cells[z][y][x]) {
                    const int v[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a) {
                        lo[a] = std::min(lo[a], v[a]);
                        hi[a] = std::max(hi[a], v[a]);
                    }
                }
    std::string text = "/SOMA" + std::to_string(number) + "\r\n";
    for (int y = lo[1]; y <= hi[1]; ++y) {
        for (int z = hi[2]; z >= lo[2]; --z) {
            text += '/';
            for (int x = lo[0]; x <= hi[0]; ++x) text += f.cells[z][y][x] ? '1' : '.';
        }
        text += "\r\n";
    }
    return text + "---\r\n";
}

// Loads the figure into a program's grid and solves it.
bool solvable(Program& program, const Figure& f) {
    LoadedFigure& figure = program.figure;
    figure.grid.clear();
    int levels = 0, rows = 0, columns = 0;
    // Moved to start at 1 on each axis, as the reader would load it.
    int lo[3] = {kSpace, kSpace, kSpace};
    for (int z = 0; z < kSpace; ++z)
        for (int y = 0; y < kSpace; ++y)
            for (int x = 0; x < kSpace; ++x)
                if (f.cells[z][y][x]) {
                    lo[0] = std::min(lo[0], x);
                    lo[1] = std::min(lo[1], y);
                    lo[2] = std::min(lo[2], z);
                }
    for (int z = 0; z < kSpace; ++z)
        for (int y = 0; y < kSpace; ++y)
            for (int x = 0; x < kSpace; ++x)
                if (f.cells[z][y][x]) {
                    const int l = z - lo[2] + 1, r = y - lo[1] + 1, c = x - lo[0] + 1;
                    figure.grid.at(l, r, c) = 1;
                    levels = std::max(levels, l);
                    rows = std::max(rows, r);
                    columns = std::max(columns, c);
                }
    figure.levelCount = static_cast<std::int16_t>(levels);
    figure.rowCount = static_cast<std::int16_t>(rows);
    figure.columnCount = static_cast<std::int16_t>(columns);
    return solveOnScreen(program.text, program.keys, figure, *program.solverTables, WriteSolution::Never).solved();
}

// A scratch folder holding BENCH.HTM, made once.
const std::filesystem::path& benchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaldo-bench-XXXXXX").string();
        const std::filesystem::path dir = mkdtemp(pattern.data());
        ScriptDisplay display{KeyScript{}};
        Console console(display, dir);
        Program program(console);
        setUpScreen(console.picture);
        std::mt19937 rng(20240607);
        const int counts[] = {4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 27};
        std::string library = "Generated figures for the batch benchmark\r\n\r\n";
        int made = 0;
        while (made < kFigures) {
            Figure f;
            const int count = counts[static_cast<std::size_t>(made) % std::size(counts)];
            if (!buildFigure(count, rng, f) || !solvable(program, f)) continue;
            library += block(f, ++made);
        }
        library += "/SOMAEND\r\n";
        std::ofstream(dir / "BENCH.HTM", std::ios::binary) << library;
        return dir;
    }();
    return folder;
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_HeadlessBatchProcess(benchmark::State& state) {
    const std::string command =
        "cd '" + benchFolder().string() + "' && '" KALDO_BINARY "' --batch " + kLibraryName + " 2>/dev/null";
    for (auto _ : state)
        if (run(command) != 0) state.SkipWithError("kaldo --batch failed");
    state.counters["figures/s"] = benchmark::Counter(kFigures, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_KeyedBatchProcess(benchmark::State& state) {
    std::ofstream(benchFolder() / "keys.txt") << kLibraryName << "{Enter}{F6}" << kLibraryName << "{Enter}";
    const std::string command = "cd '" + benchFolder().string() + "' && '" KALDO_BINARY "' --script keys.txt";
    for (auto _ : state)
        if (run(command) != 0) state.SkipWithError("kaldo --script failed");
    state.counters["figures/s"] = benchmark::Counter(kFigures, benchmark::Counter::kIsIterationInvariantRate);
}

// The batch loop alone, in this process: with the two drawings per figure and without.
void BM_BatchInProcess(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    ScriptDisplay display{KeyScript{}};
    Console console(display, benchFolder());
    Program program(console);
    setUpScreen(console.picture);
    BatchOptions options;
    options.drawFigures = draw;
    FigureScreen screen = program.screen();
    for (auto _ : state) {
        program.library.open(kLibraryName);
        const BatchResult result = runBatch(screen, program.files, program.library, program.figure, *program.solverTables, options);
        if (!result.complete() || result.figures != kFigures || result.unsolved != 0)
            state.SkipWithError("the batch did not solve every figure");
    }
    state.SetLabel(draw ? "drawing each figure twice" : "without drawing");
    state.counters["figures/s"] = benchmark::Counter(kFigures, benchmark::Counter::kIsIterationInvariantRate);
}

// The screen set up and a 3 x 3 x 3 figure of piece numbers in the grid.
void showColouredCube(Picture& picture, Program& program) {
    setUpScreen(picture);
    LoadedFigure& figure = program.figure;
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) figure.grid.at(l, r, c) = static_cast<std::int16_t>(1 + (l + r + c) % 7);
    figure.levelCount = figure.rowCount = figure.columnCount = 3;
}

void BM_WriteImage(benchmark::State& state) {
    ScriptDisplay display{KeyScript{}};
    Console console(display, benchFolder());
    Program program(console);
    showColouredCube(console.picture, program);
    drawFigure(program.text, program.picture, program.figure, program.faceColours);
    for (auto _ : state)
        if (writeImage(program.text, program.picture, program.keys, program.files, "BENCH.BMP") != ImageWrite::Written) state.SkipWithError("the image was not written");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBmpFileSize));
}

// One drawing of a 27-cube figure, and the frame with it (the batch draws the frame before each
// figure; drawing renders the text written since).
void BM_DrawFigure(benchmark::State& state) {
    ScriptDisplay display{KeyScript{}};
    Console console(display, benchFolder());
    Program program(console);
    showColouredCube(console.picture, program);
    const bool withFrame = state.range(0) != 0;
    for (auto _ : state) {
        if (withFrame) drawFrame(console.text);
        drawFigure(program.text, program.picture, program.figure, program.faceColours);
    }
    state.SetLabel(withFrame ? "frame and figure" : "figure");
}

BENCHMARK(BM_DrawFigure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessBatchProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_KeyedBatchProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BatchInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchFolder();  // the library is generated before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(benchFolder(), ec);
    return 0;
}

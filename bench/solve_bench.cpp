// The whole solve (numbering to write-back) of a few figures, with the search's progress lines on
// the screen and without them, and the time per accepted placement.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "screen/Frame.h"
#include "shell/Program.h"
#include "screen/SolverScreen.h"
#include "solver/Solve.h"

namespace kaldo {
namespace {

// Levels lowest first, rows of "#" for cubes.
using Drawing = std::vector<std::vector<std::string>>;

// box(2, 3, 4) gives two levels of three "####" rows, 24 cubes.
Drawing box(int levels, int rows, int columns) {
    return Drawing(static_cast<std::size_t>(levels),
                   std::vector<std::string>(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '#')));
}

// The 27-cube figure without a solution that passes the parity check.
const Drawing kNoSolution = {{"###", "###", "###", "..."},
                             {"#.#", "##.", "###", ".#."},
                             {"###", "###", "###", "..."},
                             {"...", ".#.", "...", "..."}};

// The figures of a library file (rows highest level first), as drawings.
std::vector<Drawing> libraryFigures(const std::string& path) {
    // A file that cannot be opened yields no lines, so the result is an empty list.
    std::ifstream in(path);
    std::vector<Drawing> figures;
    std::string line;
    bool inRows = false;
    std::vector<std::string> rows;
    // Turns the rows collected so far into one Drawing and clears them for the next figure. With
    // no rows it does nothing, so it can be called at every possible end of a figure, and a
    // heading without rows adds no empty Drawing.
    auto finish = [&]() {
        if (rows.empty()) return;
        Drawing d;
        for (const std::string& row : rows) {
            std::vector<std::string> segments;
            std::string current;
            // Text before the first slash is skipped. The loop runs one step past the last
            // character so that the end of the row closes the last segment just as a slash does:
            // "/111/1.1" gives "111" and "1.1".
            for (std::size_t i = row.find('/') + 1; i <= row.size(); ++i) {
                if (i == row.size() || row[i] == '/') {
                    segments.push_back(current);
                    current.clear();
                } else if (row[i] != '\r') {
                    // Digits 1 to 9 count as cubes; other characters, 0 among them, become empty
                    // cells. The carriage return of a CRLF line is dropped before this, or it
                    // would add a column to the last segment.
                    current += row[i] >= '1' && row[i] <= '9' ? '#' : '.';
                }
            }
            // The first row fixes the number of levels; further segments in later rows are
            // ignored.
            if (d.empty()) d.resize(segments.size());
            // The file puts the highest level first and a Drawing the lowest, so the order is
            // reversed: with two levels, segment 0 goes to d[1] and segment 1 to d[0].
            for (std::size_t l = 0; l < segments.size() && l < d.size(); ++l)
                d[d.size() - 1 - l].push_back(segments[l]);
        }
        figures.push_back(d);
        rows.clear();
    };
    while (std::getline(in, line)) {
        // Must come before the next test, since "/SOMAEND" also contains "/SOMA" and would
        // otherwise open another figure.
        if (line.find("/SOMAEND") != std::string::npos) break;
        if (line.find("/SOMA") != std::string::npos) {
            // Closes a figure that runs straight into the next heading without a separator line.
            finish();
            inRows = true;
            continue;
        }
        // Skips whatever stands outside a figure, and description lines within one, which do not
        // end it.
        if (!inRows || line.find(';') != std::string::npos) continue;
        // A line without a slash, such as "---" or an empty one, ends the figure. Rows that get
        // past this test hold a slash, which finish() relies on when it looks for the first one.
        if (line.find('/') == std::string::npos) {
            finish();
            inRows = false;
            continue;
        }
        rows.push_back(line);
    }
    // Takes in the last figure when the file stops, or /SOMAEND comes, with no separator after its
    // rows.
    finish();
    return figures;
}

// A whole program on a scripted display with an empty key script, holding one figure. Callers
// build it before their timed loop, so setting up the screen is not measured.
struct Bench {
    explicit Bench(const Drawing& drawing, bool output) : display(KeyScript{}), console(display), program(console) {
        setUpScreen(console.picture);
        LoadedFigure& figure = program.figure;
        // Drawings count from 0 and the grid from 1, so drawing[0][0][0] lands in at(1, 1, 1).
        for (std::size_t l = 0; l < drawing.size(); ++l)
            for (std::size_t r = 0; r < drawing[l].size(); ++r)
                for (std::size_t c = 0; c < drawing[l][r].size(); ++c)
                    figure.grid.at(static_cast<int>(l) + 1, static_cast<int>(r) + 1, static_cast<int>(c) + 1) =
                        drawing[l][r][c] == '#' ? 1 : 0;
        // The sizes come from the first level and its first row, so the drawing needs at least one
        // row there and should be a full box.
        figure.levelCount = static_cast<std::int16_t>(drawing.size());
        figure.rowCount = static_cast<std::int16_t>(drawing[0].size());
        figure.columnCount = static_cast<std::int16_t>(drawing[0][0].size());
        options.recordProgress = output;
        drawFrame(console.text);
    }
    // Puts a figure loaded earlier in place of the program's own, as loading it would.
    void load(const LoadedFigure& figure) {
        program.figure.grid = figure.grid;
        program.figure.levelCount = figure.levelCount;
        program.figure.rowCount = figure.rowCount;
        program.figure.columnCount = figure.columnCount;
    }
    void solveOnce() {
        solveOnScreen(program.text, program.keys, program.figure, *program.solverTables, WriteSolution::WhenSolved, options);
    }
    // The order of these members matters: console is built from display and program from console,
    // and members are constructed in the order they are declared.
    ScriptDisplay display;
    Console console;
    Program program;
    SolveOptions options;
};

// Solves one figure over and over. It is not loaded again between iterations, so each later solve
// starts from the grid as the previous one left it.
void runSolve(benchmark::State& state, const Drawing& drawing, bool output) {
    Bench b(drawing, output);
    for (auto _ : state) {
        b.solveOnce();
        benchmark::DoNotOptimize(b.program.figure.grid.cells[1][1][1]);
    }
    // This is the count of the last solve, taken to stand for each iteration.
    const double placements = static_cast<double>(b.program.solverTables->acceptedPlacements);
    state.counters["placements"] = placements;
    // A rate, inverted, is time divided by count: 500 placements in each of 1,000 iterations
    // taking 0.25 s in all show as 500 ns.
    state.counters["per_placement"] =
        benchmark::Counter(placements * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every figure of a shipped library solved in turn by one program, as the batch solve does.
void runLibrary(benchmark::State& state, const char* name, bool output) {
    const std::vector<Drawing> figures = libraryFigures(std::string(KALDO_SOURCE_DIR) + "/figures/" + name);
    std::vector<LoadedFigure> loaded;
    // A temporary Bench converts each drawing once, ahead of the timing; only its LoadedFigure is
    // kept.
    for (const Drawing& d : figures) loaded.push_back(Bench(d, output).program.figure);
    // The single cube is a placeholder that load() replaces before the first solve.
    Bench b(box(1, 1, 1), output);
    long placements = 0;
    for (auto _ : state) {
        // Reset on each pass, so that after the loop it holds the sum of one pass over the
        // library.
        placements = 0;
        for (const LoadedFigure& figure : loaded) {
            // Solving may write to the program's figure, so each solve gets a fresh copy from
            // `loaded`. The copying is part of the measured time here.
            b.load(figure);
            b.solveOnce();
            placements += b.program.solverTables->acceptedPlacements;
        }
    }
    state.counters["figures"] = static_cast<double>(figures.size());
    state.counters["placements"] = static_cast<double>(placements);
    state.counters["per_placement"] =
        benchmark::Counter(static_cast<double>(placements) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The cost of a solve as a fixed part and a part per accepted placement: every figure of the
// libraries solved in turn by one program, each solve timed, and a least-squares line through the
// mean times against the figures' placements.
void costPerPlacement(benchmark::State& state, std::initializer_list<const char*> libraries) {
    std::vector<LoadedFigure> loaded;
    for (const char* name : libraries)
        for (const Drawing& d : libraryFigures(std::string(KALDO_SOURCE_DIR) + "/figures/" + name))
            loaded.push_back(Bench(d, true).program.figure);
    Bench b(box(1, 1, 1), true);
    std::vector<double> seconds(loaded.size(), 0.0);
    std::vector<double> placements(loaded.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            b.load(loaded[i]);
            // The clock starts after load(), which keeps the copying out of the fitted cost. Times
            // add up over the iterations, while placements keep the latest count.
            const auto start = std::chrono::steady_clock::now();
            b.solveOnce();
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            placements[i] = static_cast<double>(b.program.solverTables->acceptedPlacements);
        }
    }
    const double n = static_cast<double>(loaded.size());
    double meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        meanX += placements[i] / n;
        meanY += seconds[i] / static_cast<double>(state.iterations()) / n;
    }
    // Example: figures with 100 and 300 placements taking 30 and 70 us have means of 200 and 50
    // us, and a slope of 4000 / 20000 = 0.2 us, so 200 ns per placement and 50 - 0.2 * 200 = 10 us
    // fixed. The fit needs figures that differ in placements, or sxx is 0.
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const double dx = placements[i] - meanX;
        sxy += dx * (seconds[i] / static_cast<double>(state.iterations()) - meanY);
        sxx += dx * dx;
    }
    const double slope = sxy / sxx;
    state.counters["figures"] = n;
    state.counters["ns_per_placement"] = slope * 1e9;
    state.counters["fixed_us"] = (meanY - slope * meanX) * 1e6;
}
// The result is in the counters; the time the benchmark itself reports is for a full pass, with
// loading and clock reads included.
void BM_CostPerPlacement(benchmark::State& s) { costPerPlacement(s, {"SFIGBASE.HTM", "NOSOL.HTM"}); }
void BM_CostPerPlacementSfigbase(benchmark::State& s) { costPerPlacement(s, {"SFIGBASE.HTM"}); }
void BM_CostPerPlacementNosol(benchmark::State& s) { costPerPlacement(s, {"NOSOL.HTM"}); }
BENCHMARK(BM_CostPerPlacement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostPerPlacementSfigbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostPerPlacementNosol)->Unit(benchmark::kMillisecond);

void BM_LibrarySfigbase(benchmark::State& s) { runLibrary(s, "SFIGBASE.HTM", true); }
void BM_LibraryNosol(benchmark::State& s) { runLibrary(s, "NOSOL.HTM", true); }
// The same work as BM_LibraryNosol with recordProgress off, so the difference between the two is
// the cost of the progress output.
void BM_LibraryNosolQuiet(benchmark::State& s) { runLibrary(s, "NOSOL.HTM", false); }

void BM_Cube(benchmark::State& s) { runSolve(s, box(3, 3, 3), true); }
void BM_CubeQuiet(benchmark::State& s) { runSolve(s, box(3, 3, 3), false); }
void BM_Box2x3x4(benchmark::State& s) { runSolve(s, box(2, 3, 4), true); }
// 27 cubes like BM_Cube, but laid out flat in one level.
void BM_Slab1x3x9(benchmark::State& s) { runSolve(s, box(1, 3, 9), true); }
void BM_NoSolution27(benchmark::State& s) { runSolve(s, kNoSolution, true); }
void BM_NoSolution27Quiet(benchmark::State& s) { runSolve(s, kNoSolution, false); }

BENCHMARK(BM_Cube)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CubeQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2x3x4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Slab1x3x9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoSolution27)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoSolution27Quiet)->Unit(benchmark::kMicrosecond);
// The time shown for the library runs is for one pass over all figures, not for one solve.
BENCHMARK(BM_LibrarySfigbase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryNosol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryNosolQuiet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kaldo

BENCHMARK_MAIN();

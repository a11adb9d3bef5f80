// The all-solutions count: every solution of the 3 x 3 x 3 cube and of the 2 x 3 x 4 box counted
// both ways (in the process, Google Benchmark), every figure of SFIGBASE.HTM and of NOSOL.HTM counted
// in turn.
//
//     solutions_bench                       the benchmarks
//     solutions_bench --threads PLOT.png    `kaldo --count` as whole processes over the cube alone,
//                                           a generated library of 2,000 cheap figures, 2,000 large
//                                           figures that the check refuses, SFIGBASE.HTM and 1,000
//                                           cubes (0.5 ms each) with 1, 2, 4, 8, every thread and
//                                           the default: a table on standard output (median of 7
//                                           runs, peak resident memory), the goals as ratios, and
//                                           the plot, drawn by the program's own screen and PNG code
//     solutions_bench --library FILE        writes the generated library of 2,000 figures
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/LibraryFigures.h"
#include "platform/Console.h"
#include "platform/ScreenDump.h"
#include "platform/ScriptDisplay.h"
#include "solver/AllSolutions.h"

extern char** environ;

namespace {

using namespace kaldo;

Grid box(int levels, int rows, int columns) {
    Grid g;
    for (int l = 1; l <= levels; ++l)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) g.cells[l][r][c] = 1;
    return g;
}

void countBox(benchmark::State& state, const Grid& figure, std::uint64_t solutions, std::uint64_t distinct) {
    auto workspace = makeAllSolutionsWorkspace();
    for (auto _ : state) {
        const SolutionCount count = countAllSolutions(figure, *workspace);
        if (count.solutions != solutions || count.distinct != distinct) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(count);
    }
    state.counters["solutions/s"] =
        benchmark::Counter(static_cast<double>(solutions), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CountCube(benchmark::State& state) { countBox(state, box(3, 3, 3), 11520, 240); }
void BM_CountBox(benchmark::State& state) { countBox(state, box(2, 3, 4), 488, 61); }

// Every figure of the bundled library NAME.HTM, read once into `figures`. False when it is missing.
bool readBundled(const char* name, std::vector<Grid>& figures) {
    LibraryFigures library(KALDO_SOURCE_DIR "/figures");
    if (!library.open(name)) return false;
    std::string number;
    Grid g;
    while (library.next(number, g)) figures.push_back(g);
    return true;
}

// Every figure of SFIGBASE.HTM, read once, counted in turn on one thread.
void BM_CountSfigbase(benchmark::State& state) {
    std::vector<Grid> figures;
    if (!readBundled("SFIGBASE", figures)) {
        state.SkipWithError("SFIGBASE.HTM not found");
        return;
    }
    auto workspace = makeAllSolutionsWorkspace();
    std::uint64_t solutions = 0;
    for (auto _ : state)
        for (const Grid& f : figures) solutions += countAllSolutions(f, *workspace).solutions;
    benchmark::DoNotOptimize(solutions);
    state.counters["figures"] = static_cast<double>(figures.size());
}

// Every figure of NOSOL.HTM in turn: searches that find nothing, then the reason why.
void BM_CountNosol(benchmark::State& state) {
    std::vector<Grid> figures;
    if (!readBundled("NOSOL", figures)) {
        state.SkipWithError("NOSOL.HTM not found");
        return;
    }
    auto workspace = makeAllSolutionsWorkspace();
    std::uint64_t solutions = 0;
    for (auto _ : state)
        for (const Grid& f : figures) solutions += countAllSolutions(f, *workspace).solutions;
    if (solutions != 0) state.SkipWithError("a solution of a figure without one");
    state.counters["figures"] = static_cast<double>(figures.size());
}

BENCHMARK(BM_CountCube)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountNosol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountSfigbase)->Unit(benchmark::kMillisecond);

// ---- Whole processes with 1 to every thread ----

using Cell = std::array<int, 3>;  // level, row, column

// A figure built by piling pieces (so it has a solution): piece 1 when the count calls for it and
// then random four-cube pieces, each turned at random and put where it touches the pile.
std::set<Cell> piledFigure(std::mt19937& random, int cubes) {
    // Kept apart from the program's own table (solver/Pieces.h) on purpose: the generated figures
    // must stay the same from one version of the program to the next, so that timings compare.
    static const std::vector<std::vector<Cell>> pieces = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 1}},
        {{0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    };
    std::vector<int> chosen = {1, 2, 3, 4, 5, 6};
    std::shuffle(chosen.begin(), chosen.end(), random);
    chosen.resize(static_cast<std::size_t>(cubes / 4));
    if (cubes % 4 == 3) chosen.insert(chosen.begin(), 0);
    std::set<Cell> figure;
    for (int k : chosen) {
        for (int attempt = 0;; ++attempt) {
            // A random turn: a permutation of the axes with signs (mirror images are turned back by
            // the pieces' own mirror pair, so the shape is always one of the seven).
            int perm[3] = {0, 1, 2};
            std::shuffle(perm, perm + 3, random);
            int sign[3];
            for (int& s : sign) s = random() % 2 ? 1 : -1;
            const bool oddPerm = !((perm[0] == 0 && perm[1] == 1) || (perm[0] == 1 && perm[1] == 2) ||
                                   (perm[0] == 2 && perm[1] == 0));
            if ((sign[0] * sign[1] * sign[2] < 0) != oddPerm) sign[0] = -sign[0];  // a proper rotation
            std::vector<Cell> shape;
            for (const Cell& c : pieces[static_cast<std::size_t>(k)]) {
                Cell t;
                for (int a = 0; a < 3; ++a) t[a] = sign[a] * c[static_cast<std::size_t>(perm[a])];
                shape.push_back(t);
            }
            Cell at = {8, 8, 8};
            if (!figure.empty()) {
                auto it = figure.begin();
                std::advance(it, random() % figure.size());
                at = *it;
                at[random() % 3] += random() % 2 ? 1 : -1;
            }
            const Cell anchor = shape[random() % shape.size()];
            bool fits = true;
            std::vector<Cell> placed;
            for (const Cell& s : shape) {
                const Cell c = {at[0] + s[0] - anchor[0], at[1] + s[1] - anchor[1], at[2] + s[2] - anchor[2]};
                for (int v : c) fits = fits && v >= 1 && v <= 16;
                fits = fits && !figure.count(c);
                placed.push_back(c);
            }
            if (!fits && attempt < 1000) continue;
            if (fits) figure.insert(placed.begin(), placed.end());
            break;
        }
    }
    return figure;
}

std::string blockOf(const std::set<Cell>& figure, int number) {
    Cell low = {99, 99, 99}, high = {0, 0, 0};
    for (const Cell& c : figure)
        for (int a = 0; a < 3; ++a) {
            low[static_cast<std::size_t>(a)] = std::min(low[static_cast<std::size_t>(a)], c[static_cast<std::size_t>(a)]);
            high[static_cast<std::size_t>(a)] = std::max(high[static_cast<std::size_t>(a)], c[static_cast<std::size_t>(a)]);
        }
    std::string text = "/SOMA" + std::to_string(number) + "\r\n";
    for (int r = low[1]; r <= high[1]; ++r) {
        for (int l = high[0]; l >= low[0]; --l) {
            text += '/';
            for (int c = low[2]; c <= high[2]; ++c) text += figure.count({l, r, c}) ? '1' : '.';
        }
        text += "\r\n";
    }
    return text + "---\r\n";
}

void writeGeneratedLibrary(const std::filesystem::path& path, int figures) {
    std::mt19937 random(20261223);
    const int counts[] = {4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 27};
    std::string library = "Generated figures for the count benchmark\r\n\r\n";
    for (int i = 1; i <= figures; ++i)
        library += blockOf(piledFigure(random, counts[random() % std::size(counts)]), i);
    library += "/SOMAEND\r\n";
    std::ofstream(path, std::ios::binary) << library;
}

struct Run {
    double seconds;
    long peakKilobytes;
};

// One `kaldo --count NAME --jobs N` in the folder (N 0: no --jobs, the default), its output thrown
// away.
Run countProcess(const std::filesystem::path& folder, const std::string& library, int jobs) {
    const std::string command = "cd '" + folder.string() + "' && exec '" KALDO_BINARY "' --count " + library +
                                (jobs > 0 ? " --jobs " + std::to_string(jobs) : std::string()) + " >/dev/null";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return {-1, 0};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
    return {seconds, usage.ru_maxrss};
}

// The plot: time against threads for both libraries, on the program's own 640 x 480 screen.
void drawPlot(const std::vector<int>& threads, const std::vector<std::vector<double>>& times,
              const std::vector<std::string>& names, const std::string& png) {
    ScriptDisplay display{KeyScript{}};
    Console console(display);
    console.picture.setGraphicsMode();
    console.picture.setWindow(0, 0, 639, 479);
    const int left = 80, right = 600, bottom = 80, top = 420;
    double most = 0;
    for (const auto& series : times)
        for (double t : series) most = std::max(most, t);
    const double scale = most > 0 ? (top - bottom) / (most * 1.1) : 1;
    const int maxThreads = threads.back();
    auto xOf = [&](int n) { return left + (right - left) * (n - 1) / std::max(1, maxThreads - 1); };
    auto yOf = [&](double t) { return bottom + static_cast<int>(t * scale); };
    // Light lines and text on the screen's black, as the program's own screens are.
    console.picture.line(left, bottom, right, bottom, 7);
    console.picture.line(left, bottom, left, top, 7);
    const int colours[] = {12, 11, 10, 13, 14};
    for (std::size_t s = 0; s < times.size(); ++s) {
        const int colour = colours[s % 5];
        for (std::size_t i = 0; i < threads.size(); ++i) {
            const int x = xOf(threads[i]), y = yOf(times[s][i]);
            for (int d = -2; d <= 2; ++d) console.picture.horizontalLine(x - 2, x + 2, y + d, colour);
            if (i > 0) {
                const int px = xOf(threads[i - 1]), py = yOf(times[s][i - 1]);
                console.picture.line(px, py, x, y, colour);
                console.picture.line(px, py + 1, x, y + 1, colour);
            }
        }
        console.text.setColour(colour);
        console.text.locate(2 + static_cast<int>(s), 50);
        console.text.print(names[s]);
    }
    console.text.setColour(15);
    console.text.locate(1, 11);
    console.text.print("kaldo --count: seconds (whole process) by threads");
    for (int n : threads) {
        const std::string label = std::to_string(n);
        console.text.locate(26, std::max(1, (xOf(n) / 8) + 1 - static_cast<int>(label.size()) / 2));
        console.text.print(label);
    }
    console.text.locate(27, 36);
    console.text.print("threads (--jobs)");
    for (int i = 0; i <= 4; ++i) {
        const double t = most * 1.1 * i / 4;
        char label[16];
        std::snprintf(label, sizeof label, "%6.3f", t);
        const int row = 30 - (yOf(t) + 8) / 16;
        console.text.locate(std::clamp(row, 2, 26), 2);
        console.text.print(label);
        console.picture.line(left - 4, yOf(t), left, yOf(t), 7);
    }
    std::ofstream(png, std::ios::binary) << encodePng(console.renderedFrame());
}

// A library of `copies` of one block.
void writeCopies(const std::filesystem::path& path, const std::string& rows, int copies) {
    std::string library = "Copies\r\n\r\n";
    for (int i = 1; i <= copies; ++i) library += "/SOMA" + std::to_string(i) + "\r\n" + rows + "---\r\n";
    library += "/SOMAEND\r\n";
    std::ofstream(path, std::ios::binary) << library;
}

int threadsTable(const std::string& png) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaldo-count-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    std::filesystem::copy_file(KALDO_SOURCE_DIR "/figures/SFIGBASE.HTM", folder / "SFIGBASE.HTM");
    writeGeneratedLibrary(folder / "GEN2000.HTM", 2000);
    const std::string cube = "/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n";
    writeCopies(folder / "CUBE.HTM", cube, 1);
    writeCopies(folder / "CUBES.HTM", cube, 1000);  // about 0.5 ms a figure
    // Large figures that the reader must read whole and the check refuses: reading is the work.
    std::string wall;
    for (int r = 0; r < 16; ++r) wall += "/1111111111111111/1111111111111111/1111111111111111\r\n";
    writeCopies(folder / "HBIG.HTM", wall, 2000);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> threads = {1, 2, 4, 8};
    if (cores > 8) threads.push_back(cores);
    const std::vector<std::string> names = {"CUBE", "GEN2000", "HBIG", "SFIGBASE", "CUBES"};
    const std::vector<std::string> titles = {"the cube alone", "2,000 generated", "2,000 large (HBIG-like)",
                                             "SFIGBASE.HTM (209)", "1,000 cubes"};
    std::vector<std::vector<double>> times(names.size());
    std::cout << "| threads";
    for (const std::string& t : titles) std::cout << " | " << t;
    std::cout << " |\n|---";
    for (std::size_t i = 0; i < titles.size(); ++i) std::cout << "|---";
    std::cout << "|\n";
    long peak = 0;
    std::vector<int> rows = threads;
    rows.push_back(0);  // the default
    for (int n : rows) {
        std::cout << "| " << (n == 0 ? std::string("default") : std::to_string(n));
        for (std::size_t s = 0; s < names.size(); ++s) {
            std::vector<double> runs;
            for (int i = 0; i < 7; ++i) {
                const Run run = countProcess(folder, names[s], n);
                if (run.seconds < 0) {
                    std::cerr << "kaldo --count " << names[s] << " failed\n";
                    return 1;
                }
                runs.push_back(run.seconds);
                peak = std::max(peak, run.peakKilobytes);
            }
            std::sort(runs.begin(), runs.end());
            times[s].push_back(runs[3]);
            char cell[32];
            std::snprintf(cell, sizeof cell, "%.1f ms", runs[3] * 1000);
            std::cout << " | " << cell;
        }
        std::cout << " |\n";
    }
    std::cout << "\npeak resident memory of any run: " << peak / 1024.0 << " MB\n";
    // The goals, as ratios of this one run.
    for (std::size_t s = 0; s < names.size(); ++s) {
        const double best = *std::min_element(times[s].begin(), times[s].end() - 1);
        std::printf("%s: the default takes %.2f of the best job count's time\n", titles[s].c_str(), times[s].back() / best);
    }
    const std::vector<double>& dear = times.back();
    for (std::size_t i = 0; i < threads.size(); ++i)
        if (threads[i] >= 8)
            std::printf("%s: speed-up at %d threads %.1fx\n", titles.back().c_str(), threads[i], dear[0] / dear[i]);
    std::vector<std::vector<double>> plotted;
    for (const auto& series : times) plotted.emplace_back(series.begin(), series.end() - 1);
    drawPlot(threads, plotted, titles, png);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--threads") return threadsTable(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--library") {
        writeGeneratedLibrary(argv[2], 2000);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

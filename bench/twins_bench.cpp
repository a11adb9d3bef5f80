// Twins: the canonical forms of 100,000 figures of 27 cubes hashed and grouped in one pass (in
// the process, Google Benchmark), and `kaldo --twins` over a library of them as a whole process.
//
//     twins_bench                    the benchmarks
//     twins_bench --library FILE     writes the library of 100,000 figures (every tenth a turned
//                                    or mirrored copy of an earlier one)
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/FigureShape.h"

namespace {

using namespace kaldo;
using Cell = std::array<int, 3>;

constexpr int kFigures = 100000;

// A figure grown cube by cube on free faces from one cube, inside a 6 x 6 x 6 box.
std::vector<Cell> grownFigure(std::mt19937& random, int cubes) {
    std::set<Cell> figure = {{2, 2, 2}};
    std::vector<Cell> order = {{2, 2, 2}};
    while (static_cast<int>(figure.size()) < cubes) {
        Cell at = order[random() % order.size()];
        at[random() % 3] += random() % 2 ? 1 : -1;
        bool inside = true;
        for (int v : at) inside = inside && v >= 0 && v < 6;
        if (inside && figure.insert(at).second) order.push_back(at);
    }
    return order;
}

// Every tenth figure a copy of an earlier one, its axes swapped and reversed at random.
std::vector<std::vector<Cell>> makeFigures() {
    std::mt19937 random(20261226);
    std::vector<std::vector<Cell>> figures;
    for (int i = 0; i < kFigures; ++i) {
        if (i % 10 == 9) {
            std::vector<Cell> copy = figures[random() % figures.size()];
            std::array<int, 3> from = {0, 1, 2};
            std::shuffle(from.begin(), from.end(), random);
            std::array<int, 3> sign;
            for (int& s : sign) s = random() % 2 ? 1 : -1;
            Cell low = {99, 99, 99};
            for (Cell& c : copy) {
                const Cell old = c;
                for (std::size_t a = 0; a < 3; ++a) c[a] = sign[a] * old[static_cast<std::size_t>(from[a])];
                for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]);
            }
            for (Cell& c : copy)  // back into the corner
                for (std::size_t a = 0; a < 3; ++a) c[a] -= low[a];
            figures.push_back(copy);
        } else {
            figures.push_back(grownFigure(random, 27));
        }
    }
    return figures;
}

std::vector<std::vector<ShapeCell>> asShapeCells(const std::vector<std::vector<Cell>>& figures) {
    std::vector<std::vector<ShapeCell>> out;
    for (const auto& f : figures) {
        std::vector<ShapeCell> cells;
        for (const Cell& c : f)
            cells.push_back({static_cast<std::uint8_t>(c[0] + 1), static_cast<std::uint8_t>(c[1] + 1),
                             static_cast<std::uint8_t>(c[2] + 1)});
        out.push_back(cells);
    }
    return out;
}

void BM_Twins100k(benchmark::State& state) {
    const auto figures = asShapeCells(makeFigures());
    std::size_t twins = 0;
    for (auto _ : state) {
        ShapeGroups groups;
        twins = 0;
        for (const auto& f : figures) twins += groups.add(f) != groups.count() - 1;
        benchmark::DoNotOptimize(twins);
    }
    state.counters["twins"] = static_cast<double>(twins);
    state.counters["figures/s"] =
        benchmark::Counter(static_cast<double>(figures.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Twins100k)->Unit(benchmark::kMillisecond);

void writeLibrary(const std::filesystem::path& path) {
    std::string text = "Figures for the twins benchmark\r\n\r\n";
    int number = 0;
    for (const auto& f : makeFigures()) {
        const std::set<Cell> in(f.begin(), f.end());
        Cell low = {99, 99, 99}, high = {0, 0, 0};
        for (const Cell& c : f)
            for (std::size_t a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], c[a]);
                high[a] = std::max(high[a], c[a]);
            }
        text += "/SOMA" + std::to_string(++number) + "\r\n";
        for (int r = low[1]; r <= high[1]; ++r) {
            for (int l = high[0]; l >= low[0]; --l) {
                text += '/';
                for (int c = low[2]; c <= high[2]; ++c) text += in.count({l, r, c}) ? '1' : '.';
            }
            text += "\r\n";
        }
        text += "---\r\n";
    }
    text += "/SOMAEND\r\n";
    std::ofstream(path, std::ios::binary) << text;
}

// `kaldo --twins` over the library, as a whole process (median of 5).
void BM_TwinsProcess100k(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaldo-twins-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    writeLibrary(folder / "TWINS.HTM");
    const std::string command = "cd '" + folder.string() + "' && '" KALDO_BINARY "' --twins TWINS >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("kaldo --twins failed");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TwinsProcess100k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--library") {
        writeLibrary(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

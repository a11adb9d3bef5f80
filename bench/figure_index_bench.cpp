// The figure index on libraries of 100,000 figures: reading the index, finding it unchanged,
// the rows of a page, a jump by digits, and Shift+F1 from the key to the first page in full.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "library/FigureIndexFile.h"
#include "library/FigureIndex.h"
#include "library/FigureIndexPage.h"
#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "shell/Program.h"

namespace {

using namespace kaldo;

constexpr int kFigures = 100000;

// A library in a scratch folder, written once per kind: small figures of 4 cubes without a
// description (2.3 MB), or 27-cube blocks with a description line (7.8 MB).
const std::filesystem::path& library(bool large) {
    static const auto folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("kaldo-index-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    static const std::filesystem::path paths[2] = {folder / "SMALL.HTM", folder / "LARGE.HTM"};
    const std::filesystem::path& path = paths[large ? 1 : 0];
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out << "A library of " << kFigures << " figures\r\n";
        for (int i = 1; i <= kFigures; ++i) {
            if (large) {
                out << "/SOMA" << i << " cube\r\n; The cube, number " << i << " of the generated library.\r\n";
                for (int r = 0; r < 3; ++r) out << "/111/111/111\r\n";
            } else {
                out << "/SOMA" << i << "\r\n/11/11\r\n";
            }
            out << "---\r\n";
        }
    }
    return path;
}

void BM_ReadIndex(benchmark::State& state) {
    const auto& path = library(state.range(0) != 0);
    std::vector<FigureIndexEntry> entries;
    for (auto _ : state) {
        readFigureIndex(path, entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetLabel(state.range(0) ? "27-cube figures with descriptions" : "4-cube figures");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["figures"] = static_cast<double>(entries.size());
    state.counters["index bytes"] = static_cast<double>(entries.size() * sizeof(FigureIndexEntry));
}

void BM_RefreshUnchanged(benchmark::State& state) {
    FigureIndex index;
    refreshFigureIndex(index, library(true));
    for (auto _ : state) benchmark::DoNotOptimize(refreshFigureIndex(index, library(true)));
}

void BM_PageDescriptions(benchmark::State& state) {
    FigureIndex index;
    refreshFigureIndex(index, library(true));
    for (auto _ : state) benchmark::DoNotOptimize(figureDescriptions(index, kFigures - kIndexPageRows, kIndexPageRows, 34));
}

void BM_JumpByDigits(benchmark::State& state) {
    FigureIndex index;
    refreshFigureIndex(index, library(true));
    for (auto _ : state) benchmark::DoNotOptimize(index.firstStartingWith("99999"));
}

// Shift+F1 on a library not indexed yet, up to the first page on the screen (then Esc).
void BM_IndexPageFirstOpen(benchmark::State& state) {
    const auto& path = library(true);
    for (auto _ : state) {
        ScriptError error;
        ScriptDisplay display{*parseKeyScript("{Esc}", error)};
        Console console(display, path.parent_path());
        Program program(console);
        program.library.open("LARGE");
        console.picture.setGraphicsMode();
        FigureScreen screen = program.screen();
        figureIndexPage(screen, program.library, program.figure);
        benchmark::DoNotOptimize(program.library.index().size());
    }
}

BENCHMARK(BM_ReadIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDescriptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpByDigits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexPageFirstOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

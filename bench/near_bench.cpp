// The figures one cube away: `kaldo --near SFIGBASE NUMBER` as a whole process (some 1,400
// moves and up to 1,600 different variants of a 27-cube figure, each counted), and the moves
// alone in the process.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "library/LibraryFigures.h"
#include "modes/NearMode.h"

namespace {

using namespace kaldo;

void BM_NearProcess(benchmark::State& state) {
    const std::string command = "cd '" KALDO_SOURCE_DIR "/figures' && '" KALDO_BINARY "' --near SFIGBASE " +
                                std::to_string(state.range(0)) + " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("kaldo --near failed");
}
BENCHMARK(BM_NearProcess)->Arg(2)->Arg(5)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NearMoves(benchmark::State& state) {
    LibraryFigures library(KALDO_SOURCE_DIR "/figures");
    Grid figure;
    if (!library.open("SFIGBASE") || !library.find(std::to_string(state.range(0)), figure)) {
        state.SkipWithError("SFIGBASE.HTM not found");
        return;
    }
    std::size_t moves = 0, variants = 0;
    for (auto _ : state) variants = nearVariants(figure, moves).size();
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["variants"] = static_cast<double>(variants);
}
BENCHMARK(BM_NearMoves)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

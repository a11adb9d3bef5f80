#pragma once
// Counts the solutions of a stream of figures on many threads and hands the rows back in the
// order the figures came. The calling thread reads the figures and takes the rows; the workers
// only count. The figures wait in a window of fixed size (memory stays bounded however many
// there are), the workers take them in chunks sized from the measured cost of the figures done
// so far, a worker is started only when figures are waiting for one (never more threads than
// figures, nor more than help), and nothing in a worker allocates or calls the system per figure.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "model/Figure.h"
#include "solver/AllSolutions.h"

namespace kaldo {

// What the count's checks say of a figure, before any search.
enum class CountCheck : std::uint8_t { Ok, CubeCount, Parity, TooLarge };

// The word of the table's check column: "ok", "cube-count", "parity", "too-large".
const char* countCheckWord(CountCheck check);

// One figure of the run: filled in by the reader, counted by a worker, taken back in order. The
// figure is kept as the places of its cubes, so that a window of many rows costs little memory.
struct CountRow {
    std::string number;       // the figure number, as the library gives it
    std::string description;  // what the reader keeps beside it (the table's description)
    int cubes = 0;            // every cube of the figure
    CountCheck check = CountCheck::Ok;
    std::uint8_t places[kAllPieceCubes][3] = {};  // (level, row, column) of the first 27 cubes
    SolutionCount count;
    double seconds = 0;  // the count's own time

    // Keeps the places of the figure's cubes, its cube count and its check.
    void keep(const Grid& figure);
    // The figure back as a grid (cleared first).
    void restore(Grid& figure) const;
};

// Where the figures come from: the next one into `row` (number, description, then keep()).
class CountFeed {
public:
    // False at the end of the figures.
    virtual bool next(CountRow& row) = 0;

protected:
    ~CountFeed() = default;
};

// Where the rows go, in the order of the figures, on the calling thread.
class CountSink {
public:
    // False stops the run at once (a table that cannot be written).
    virtual bool take(const CountRow& row) = 0;

protected:
    ~CountSink() = default;
};

struct CountRunOptions {
    int jobs = 1;                 // the most threads to count on
    std::size_t window = 4096;    // the most figures between reading and taking back
    // Asked between rows: a signal that asks the run to stop (0: go on). Empty: never stops.
    std::function<int()> stopSignal;
    // Starts a worker; throws std::system_error when the system refuses a thread (tests put a
    // starter here that refuses). Null: std::thread.
    std::function<std::thread(std::function<void()>)> startThread;
};

struct CountRunReport {
    std::size_t rows = 0;     // rows the sink took
    std::size_t counted = 0;  // figures passing the checks whose count ran (to its end or stopped)
    int threads = 0;          // workers started; 0 when none could start and the caller counted
    bool threadRefused = false;  // a thread could not start (no more were tried after it)
    std::string refusal;         // the system's reason, then
    int stopSignal = 0;       // the signal that stopped the run, or 0
    bool sinkFailed = false;  // the sink refused a row
};

// Reads every figure of `feed`, counts them and hands the rows to `sink` in order.
CountRunReport runCounts(CountFeed& feed, CountSink& sink, const CountRunOptions& options);

}  // namespace kaldo

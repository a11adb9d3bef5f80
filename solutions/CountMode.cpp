#include "solutions/CountMode.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "library/LibraryName.h"
#include "platform/Cp437.h"
#include "platform/TerminalProgress.h"
#include "solutions/LibraryFigures.h"
#include "solutions/SolutionsLibrary.h"
#include "solver/AllSolutions.h"

namespace kaldo {

namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// One figure of the table: read by the main thread, counted by a worker, written in order. The
// figure is kept as the places of its cubes, so that many rows cost little memory.
struct Row {
    std::string number;
    int cubes = 0;  // every cube of the figure
    std::uint8_t places[kSolutionCells][3] = {};  // (level, row, column) of the first 27 cubes
    SolutionCount count;
    double seconds = 0;
    bool done = false;
};

void keepPlaces(const Grid& figure, Row& row) {
    row.cubes = 0;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (figure.cells[l][r][c] != 0) {
                    if (row.cubes < kSolutionCells) {
                        std::uint8_t* p = row.places[row.cubes];
                        p[0] = static_cast<std::uint8_t>(l);
                        p[1] = static_cast<std::uint8_t>(r);
                        p[2] = static_cast<std::uint8_t>(c);
                    }
                    ++row.cubes;
                }
}

// The rows between reading and writing: at most `limit` at a time, so a library of any length
// holds only a few thousand small rows in memory. Workers take the rows in order, one at a time
// (a long count never holds up the rows behind it); the main thread writes them in order as they
// are done.
class RowQueue {
public:
    explicit RowQueue(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}

    // Main thread: adds a row (after making room when full()).
    void add(Row row) {
        std::lock_guard lock(mutex_);
        rows_.push_back(std::move(row));
        if (idle_ > 0) work_.notify_one();
    }
    bool full() {
        std::lock_guard lock(mutex_);
        return rows_.size() >= limit_;
    }
    // Main thread: the first row once it is done (false when there is none); `wait` waits for it.
    bool takeFirstDone(Row& out, bool wait) {
        std::unique_lock lock(mutex_);
        if (wait) frontDone_.wait(lock, [&] { return rows_.empty() || rows_.front().done; });
        if (rows_.empty() || !rows_.front().done) return false;
        out = std::move(rows_.front());
        rows_.pop_front();
        --started_;
        return true;
    }
    // Main thread: every row is added.
    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        work_.notify_all();
    }
    // Workers: the next row not yet started, or null when everything is read and started.
    Row* start() {
        std::unique_lock lock(mutex_);
        ++idle_;
        work_.wait(lock, [&] { return started_ < rows_.size() || finished_; });
        --idle_;
        if (started_ >= rows_.size()) return nullptr;
        return &rows_[started_++];  // a deque keeps its elements in place as it grows and shrinks
    }
    void done(Row& row) {
        std::lock_guard lock(mutex_);
        row.done = true;
        if (&row == &rows_.front()) frontDone_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable work_, frontDone_;
    std::deque<Row> rows_;
    std::size_t started_ = 0;  // rows_[0 .. started_) have been handed to a worker
    std::size_t limit_;
    std::size_t idle_ = 0;  // workers waiting for a row
    bool finished_ = false;
};

void countRows(RowQueue& queue) {
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    Grid figure;
    while (Row* row = queue.start()) {
        const SteadyClock::time_point start = SteadyClock::now();
        // More than 27 cubes fails the checks: 0 and 0.
        if (row->cubes <= kSolutionCells) {
            figure.clear();
            for (int e = 0; e < row->cubes; ++e)
                figure.cells[row->places[e][0]][row->places[e][1]][row->places[e][2]] = 1;
            row->count = countAllSolutions(figure, *workspace);
        }
        row->seconds = secondsSince(start);
        queue.done(*row);
    }
}

bool writeRow(std::ostream& table, const Row& row) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", row.seconds);
    const SolutionCount& count = row.count;
    table << toUtf8(row.number) << '\t' << row.cubes << '\t' << count.solutions << '\t' << count.distinct << '\t'
          << seconds << '\t' << count.rotationClasses << '\t' << count.symmetries << '\t' << count.rotations << '\n';
    return static_cast<bool>(table);
}

}  // namespace

bool parseJobCount(const std::string& text, int& jobs) {
    // At most four digits keep the value at 9999 or below, so the sum in the loop cannot overflow.
    if (text.empty() || text.size() > 4) return false;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > 4096) return false;
    // Written only on success; after a false return the caller's value is unchanged.
    jobs = value;
    return true;
}

int defaultJobCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

int runCountMode(const std::string& libraryName, int jobs, std::ostream& table, std::ostream& progress,
                 bool showProgressBar) {
    const SteadyClock::time_point start = SteadyClock::now();
    LibraryFigures library;
    if (!library.open(libraryName)) {
        progress << "kaldo: " << library.error() << "\n";
        return 2;
    }
    // Figures done of the total, elapsed time, the figure last finished.
    TerminalProgress bar(progress, showProgressBar, start);
    const int total = library.figureCount();
    bar.draw(0, total, "counted", "", true);
    RowQueue queue(static_cast<std::size_t>(jobs) * 64);
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(jobs));
    for (int i = 0; i < jobs; ++i) workers.emplace_back(countRows, std::ref(queue));

    // The first five columns as they always were, the newer ones after them.
    table << "number\tcubes\tsolutions\tdistinct\tseconds\trotation_classes\tsymmetries\trotations\n";
    bool written = static_cast<bool>(table);
    int done = 0;
    Row row;
    // Writes the rows done at the front; `wait`: waits for the first of them.
    auto writeDone = [&](bool wait) {
        for (bool first = true; queue.takeFirstDone(row, wait && first); first = false) {
            written = writeRow(table, row) && written;
            bar.draw(++done, total, "counted", toUtf8(row.number), false);
        }
    };
    Grid figure;
    for (;;) {
        Row next;
        if (!library.next(next.number, figure)) break;
        keepPlaces(figure, next);
        writeDone(false);
        while (queue.full()) writeDone(true);
        queue.add(std::move(next));
    }
    queue.finish();
    while (queue.takeFirstDone(row, true)) {
        written = writeRow(table, row) && written;
        bar.draw(++done, total, "counted", toUtf8(row.number), false);
    }
    for (std::thread& worker : workers) worker.join();
    table.flush();
    written = written && static_cast<bool>(table);
    bar.erase();
    if (!written) {
        progress << "kaldo: cannot write the table of " << library.name() << ".HTM\n";
        return 1;
    }
    return 0;
}

std::string solutionsFileName(const std::string& libraryName, const std::string& figureNumber) {
    // The library's name (its folder included) is a file that exists; the figure number comes from
    // the file's content and must not lead anywhere else.
    std::string number = figureNumber;
    for (char& ch : number) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || u < 32 || u == 127) ch = '_';
    }
    return libraryBaseName(libraryName) + "-" + number + ".HTM";
}

int runSolutionsMode(const std::string& libraryName, const std::string& typedNumber, std::ostream& messages) {
    // Figure numbers are typed case-blind, as at the new-figure prompt.
    std::string figureNumber = typedNumber;
    for (char& ch : figureNumber)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    LibraryFigures library;
    if (!library.open(libraryName)) {
        messages << "kaldo: " << library.error() << "\n";
        return 2;
    }
    Grid figure;
    if (figureNumber.empty() || !library.find(figureNumber, figure)) {
        messages << "kaldo: there is no figure " << toUtf8(figureNumber) << " in " << library.name() << ".HTM\n";
        return 2;
    }
    if (const std::optional<CheckFailure> failure = checkFigureForCount(figure)) {
        messages << "kaldo: figure " << toUtf8(figureNumber) << " of " << library.name()
                 << ".HTM cannot be solved: " << checkFailureMessage(*failure) << "\n";
        return 1;
    }
    SolutionsLibrary solutions(figure);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    const SolutionCount count = countAllSolutions(figure, *workspace, &solutions);
    if (count.solutions == 0) {
        messages << "kaldo: figure " << toUtf8(figureNumber) << " of " << library.name()
                 << ".HTM has no solution; nothing was written\n";
        return 1;
    }
    // Beside the library, in the library's own case, as --batch puts its report.
    const std::string fileName = solutionsFileName(library.name(), figureNumber);
    std::string reason;
    if (!solutions.write(fileName, library.name(), figureNumber, count, reason)) {
        messages << "kaldo: cannot write " << toUtf8(fileName) << ": " << reason << "\n";
        return 1;
    }
    messages << "kaldo: " << toUtf8(fileName) << " is ready: " << count.distinct << " distinct solution"
             << (count.distinct == 1 ? "" : "s") << " of " << count.solutions << "\n";
    return 0;
}

}  // namespace kaldo

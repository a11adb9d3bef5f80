#include "modes/CountRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "solver/FigureCheck.h"

namespace kaldo {

const char* countCheckWord(CountCheck check) {
    switch (check) {
        case CountCheck::Ok: return "ok";
        case CountCheck::CubeCount: return "cube-count";
        case CountCheck::Parity: return "parity";
        case CountCheck::TooLarge: return "too-large";
    }
    return "ok";
}

void CountRow::keep(const Grid& figure) {
    CubeTally tally;
    forEachCube(figure, [&](int l, int r, int c, int) {
        if (tally.cubes < kAllPieceCubes) {
            std::uint8_t* p = places[tally.cubes];
            p[0] = static_cast<std::uint8_t>(l);
            p[1] = static_cast<std::uint8_t>(r);
            p[2] = static_cast<std::uint8_t>(c);
        }
        tally.add(l, r, c);
    });
    cubes = tally.cubes;
    // The solve key's rule (a figure of more than 27 cubes fails it too).
    const std::optional<CheckFailure> failure = cubeCountFailure(tally);
    check = !failure ? CountCheck::Ok : *failure == CheckFailure::CubeCount ? CountCheck::CubeCount : CountCheck::Parity;
    count = SolutionCount{};
    seconds = 0;
}

void CountRow::restore(Grid& figure) const {
    figure.clear();
    for (int e = 0; e < cubes && e < kAllPieceCubes; ++e) figure.cells[places[e][0]][places[e][1]][places[e][2]] = 1;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Each worker aims at chunks of about this much counting: long enough that taking a chunk costs
// nothing beside it, short enough that the last chunks spread over every thread.
constexpr double kChunkSeconds = 0.0005;
constexpr std::size_t kLargestChunk = 64;

// A count stopped from outside: the observer of every worker's count.
class StopWatch final : public CountObserver {
public:
    explicit StopWatch(const std::atomic<bool>& stop) : stop_(stop) {}
    bool keepGoing(const SolutionCount&) override { return !stop_.load(std::memory_order_relaxed); }
    void distinctSolution(const PieceLabels&) override {}

private:
    const std::atomic<bool>& stop_;
};

// The rows between reading and taking back, numbered from 0 in the order of the figures; row i
// lives in slot i % window. The reader fills rows [taken, taken + window), the workers claim them
// in order, chunk by chunk, and the reader takes them back in order once they are done. The
// window's memory is reserved whole but a slot is made only when the reading first reaches it, so
// a library of a few figures touches the memory of a few rows.
class CountWindow {
public:
    explicit CountWindow(std::size_t window)
        : size_(std::max<std::size_t>(window, 1)), slots_(std::allocator<Slot>().allocate(size_)) {}
    ~CountWindow() {
        std::destroy_n(slots_, made_);
        std::allocator<Slot>().deallocate(slots_, size_);
    }
    CountWindow(const CountWindow&) = delete;
    CountWindow& operator=(const CountWindow&) = delete;

    std::size_t size() const { return size_; }
    CountRow& row(std::size_t i) { return slots_[i % size_].row; }
    bool done(std::size_t i) const { return slots_[i % size_].done.load(std::memory_order_acquire); }
    // Reader: the row `filled()`, to be filled in (its slot made when first reached).
    CountRow& nextRow() {
        const std::size_t i = filled_.load(std::memory_order_relaxed) % size_;
        if (i == made_) {
            std::construct_at(slots_ + i);
            ++made_;
        }
        return slots_[i].row;
    }

    // Reader: row `filled()` is filled in; the workers may take it.
    void publish() {
        Slot& slot = slots_[filled_ % size_];
        slot.countsBefore = counts_;
        counts_ += slot.row.check == CountCheck::Ok;
        slot.done.store(false, std::memory_order_relaxed);
        filled_.store(filled_.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
        wakeWorkers(false);
    }
    std::size_t filled() const { return filled_.load(std::memory_order_acquire); }
    // Rows filled in that no worker has claimed yet.
    std::size_t waiting() const {
        const std::size_t claimed = claimed_.load(std::memory_order_acquire);
        const std::size_t filled = filled_.load(std::memory_order_acquire);
        return filled > claimed ? filled - claimed : 0;
    }
    // Reader: rows filled in and not claimed that need a count (that pass the checks); the others
    // take a worker no time.
    std::size_t countsWaiting() const {
        const std::size_t claimed = claimed_.load(std::memory_order_acquire);
        if (claimed >= filled_.load(std::memory_order_acquire)) return 0;
        return counts_ - slots_[claimed % size_].countsBefore;
    }
    // Reader: no more rows will come (the end of the figures, or a stop).
    void finish() {
        finished_.store(true, std::memory_order_seq_cst);
        wakeWorkers(true);
    }

    // Worker (or the reader counting itself): claims up to `most` rows; [first, first + count).
    // With `wait`, sleeps until rows come; false when none will.
    bool claim(std::size_t most, bool wait, std::size_t& first, std::size_t& count) {
        int spins = 0;
        for (;;) {
            std::size_t claimed = claimed_.load(std::memory_order_acquire);
            const std::size_t filled = filled_.load(std::memory_order_seq_cst);
            if (claimed < filled) {
                const std::size_t n = std::min(most, filled - claimed);
                if (claimed_.compare_exchange_weak(claimed, claimed + n, std::memory_order_acq_rel)) {
                    first = claimed;
                    count = n;
                    return true;
                }
                continue;
            }
            if (finished_.load(std::memory_order_seq_cst) || !wait) return false;
            // A spin first (a millisecond or two): rows often come within microseconds, and a
            // worker that sleeps costs two calls to the system and a wake-up; with cheap figures
            // short spins put every worker to sleep and back many times a run.
            if (spins++ < kSpins) {
                pause();
                continue;
            }
            spins = 0;
            std::unique_lock lock(mutex_);
            sleepingWorkers_.fetch_add(1, std::memory_order_seq_cst);
            rowsCame_.wait(lock, [&] {
                return claimed_.load(std::memory_order_seq_cst) < filled_.load(std::memory_order_seq_cst) ||
                       finished_.load(std::memory_order_seq_cst);
            });
            sleepingWorkers_.fetch_sub(1, std::memory_order_seq_cst);
        }
    }
    // Worker: rows [first, first + count) are counted.
    void markDone(std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i)
            slots_[i % size_].done.store(true, std::memory_order_release);
        // Either the reader sees the rows done or this thread sees the reader asleep.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (readerSleeping_.load(std::memory_order_seq_cst)) {
            std::lock_guard lock(mutex_);
            rowDone_.notify_one();
        }
    }
    // Reader: sleeps until row i is done or a while has passed (so that a stop is seen).
    void awaitDone(std::size_t i) {
        std::unique_lock lock(mutex_);
        readerSleeping_.store(true, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        rowDone_.wait_for(lock, std::chrono::milliseconds(50), [&] { return done(i); });
        readerSleeping_.store(false, std::memory_order_seq_cst);
    }

private:
    static constexpr int kSpins = 50000;
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    struct Slot {
        CountRow row;
        std::size_t countsBefore = 0;  // rows before this one that need a count
        std::atomic<bool> done{false};
    };

    void wakeWorkers(bool all) {
        if (sleepingWorkers_.load(std::memory_order_seq_cst) == 0) return;  // no call to the system
        std::lock_guard lock(mutex_);
        if (all)
            rowsCame_.notify_all();
        else
            rowsCame_.notify_one();
    }

    std::size_t size_;
    Slot* slots_;            // size_ of them, the first made_ made
    std::size_t made_ = 0;  // by the reader only
    std::size_t counts_ = 0;  // reader: rows filled in that need a count
    std::atomic<std::size_t> filled_{0};
    std::atomic<std::size_t> claimed_{0};
    std::atomic<bool> finished_{false};
    std::atomic<int> sleepingWorkers_{0};
    std::atomic<bool> readerSleeping_{false};
    std::mutex mutex_;
    std::condition_variable rowsCame_, rowDone_;
};

// The measured cost of the figures counted so far, which sizes the chunks.
class ChunkSizer {
public:
    // Rows to claim at once: about kChunkSeconds of counting, and no more than an equal share of
    // what is waiting among `threads`.
    std::size_t next(std::size_t waiting, int threads) const {
        const std::uint64_t figures = figures_.load(std::memory_order_relaxed);
        const std::uint64_t nanoseconds = nanoseconds_.load(std::memory_order_relaxed);
        std::size_t size = 1;
        if (figures > 0 && nanoseconds > 0) {
            const double each = static_cast<double>(nanoseconds) * 1e-9 / static_cast<double>(figures);
            size = static_cast<std::size_t>(std::clamp(kChunkSeconds / each, 1.0, static_cast<double>(kLargestChunk)));
        }
        const std::size_t share = std::max<std::size_t>(1, waiting / static_cast<std::size_t>(std::max(threads, 1)));
        return std::min(size, share);
    }
    void add(std::size_t figures, double seconds) {
        figures_.fetch_add(figures, std::memory_order_relaxed);
        nanoseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
    }

private:
    std::atomic<std::uint64_t> figures_{0};
    std::atomic<std::uint64_t> nanoseconds_{0};
};

// What every counting thread shares.
struct CountShared {
    CountWindow window;
    ChunkSizer sizer;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> counted{0};
    std::atomic<int> threads{0};

    explicit CountShared(std::size_t size) : window(size) {}
};

// Counts rows [first, first + count): the thread's own grid and workspace, nothing allocated.
void countChunk(CountShared& shared, AllSolutionsWorkspace& workspace, Grid& figure, std::size_t first,
                std::size_t count) {
    StopWatch watch(shared.stop);
    const SteadyClock::time_point chunkStart = SteadyClock::now();
    SteadyClock::time_point start = chunkStart;
    std::size_t counted = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        CountRow& row = shared.window.row(i);
        if (row.check == CountCheck::Ok && !shared.stop.load(std::memory_order_relaxed)) {
            row.restore(figure);
            row.count = countAllSolutions(figure, workspace, &watch);
            ++counted;
        }
        const SteadyClock::time_point end = SteadyClock::now();
        row.seconds = std::chrono::duration<double>(end - start).count();
        start = end;
    }
    shared.sizer.add(count, std::chrono::duration<double>(start - chunkStart).count());
    shared.counted.fetch_add(counted, std::memory_order_relaxed);
    shared.window.markDone(first, count);
}

void worker(CountShared& shared, AllSolutionsWorkspace& workspace) {
    auto figure = std::make_unique<Grid>();
    std::size_t first = 0, count = 0;
    for (;;) {
        const std::size_t most =
            shared.sizer.next(shared.window.waiting(), shared.threads.load(std::memory_order_relaxed));
        if (!shared.window.claim(most, true, first, count)) return;
        countChunk(shared, workspace, *figure, first, count);
    }
}

}  // namespace

CountRunReport runCounts(CountFeed& feed, CountSink& sink, const CountRunOptions& options) {
    CountRunReport report;
    CountShared shared(options.window);
    CountWindow& window = shared.window;
    const int most = std::max(options.jobs, 1);
    // The workers' workspaces, made by this thread as each worker starts.
    std::vector<AllSolutionsWorkspacePtr> workspaces;
    std::vector<std::thread> workers;
    workspaces.reserve(static_cast<std::size_t>(most));
    workers.reserve(static_cast<std::size_t>(most));
    bool mayStart = true;
    auto startWorker = [&] {
        workspaces.push_back(makeAllSolutionsWorkspace());
        AllSolutionsWorkspace& workspace = *workspaces.back();
        std::function<void()> body = [&shared, &workspace] { worker(shared, workspace); };
        try {
            workers.push_back(options.startThread ? options.startThread(std::move(body)) : std::thread(std::move(body)));
            shared.threads.fetch_add(1, std::memory_order_relaxed);
        } catch (const std::system_error& error) {
            workspaces.pop_back();
            report.threadRefused = true;
            report.refusal = error.what();
            mayStart = false;
        }
    };
    // This thread counts itself only when no worker could start.
    AllSolutionsWorkspacePtr ownWorkspace;
    std::unique_ptr<Grid> ownFigure;
    auto countHere = [&] {
        if (!ownWorkspace) {
            ownWorkspace = makeAllSolutionsWorkspace();
            ownFigure = std::make_unique<Grid>();
        }
        std::size_t first = 0, count = 0;
        if (window.claim(shared.sizer.next(window.waiting(), 1), false, first, count))
            countChunk(shared, *ownWorkspace, *ownFigure, first, count);
    };

    std::size_t taken = 0;
    bool ended = false;
    for (;;) {
        bool moved = false;
        // Read while the window has room, a few rows at a time so that done rows go out soon.
        for (int k = 0; k < 16 && !ended && window.filled() < taken + window.size(); ++k) {
            if (!feed.next(window.nextRow())) {
                ended = true;
                window.finish();
                break;
            }
            window.publish();
            moved = true;
            // Another worker when counts wait for one: a count for every worker and this one too.
            const int threads = shared.threads.load(std::memory_order_relaxed);
            if (mayStart && threads < most && window.countsWaiting() > static_cast<std::size_t>(threads)) startWorker();
        }
        if (shared.threads.load(std::memory_order_relaxed) == 0 && window.waiting() > 0) {
            countHere();
            moved = true;
        }
        // Take back the done rows at the front.
        while (taken < window.filled() && window.done(taken)) {
            if (!sink.take(window.row(taken))) {
                report.sinkFailed = true;
                break;
            }
            ++taken;
            moved = true;
            if (options.stopSignal && (report.stopSignal = options.stopSignal()) != 0) break;
        }
        if (report.sinkFailed || report.stopSignal != 0) break;
        if (options.stopSignal && (report.stopSignal = options.stopSignal()) != 0) break;
        if (ended && taken == window.filled()) break;
        if (!moved) window.awaitDone(taken);
    }
    shared.stop.store(true, std::memory_order_relaxed);
    window.finish();
    for (std::thread& thread : workers) thread.join();
    report.rows = taken;
    report.counted = shared.counted.load();
    report.threads = shared.threads.load();
    return report;
}

}  // namespace kaldo

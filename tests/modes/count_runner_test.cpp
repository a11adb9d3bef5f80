// The count on many threads: rows back in library order whatever the threads, the window and the
// chunks; threads only as many as there are figures; a thread that cannot start, a stop and a
// sink that refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstring>
#include <csignal>
#include <string>
#include <system_error>
#include <vector>

#include "TestSupport.h"
#include "modes/CountMode.h"
#include "modes/CountRunner.h"
#include "library/LibraryFigures.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

// The figures of a list, each numbered by its place.
class GridFeed final : public CountFeed {
public:
    explicit GridFeed(std::vector<Grid> figures) : figures_(std::move(figures)) {}
    bool next(CountRow& row) override {
        if (at_ >= figures_.size()) return false;
        row.number = std::to_string(at_ + 1);
        row.description = "figure " + row.number;
        row.keep(figures_[at_++]);
        return true;
    }
    std::size_t read() const { return at_; }

private:
    std::vector<Grid> figures_;
    std::size_t at_ = 0;
};

struct Taken {
    std::string number, description;
    int cubes;
    CountCheck check;
    std::uint64_t solutions, distinct;
    friend bool operator==(const Taken&, const Taken&) = default;
};

// Keeps the rows; refuses the row after `room` of them.
class ListSink final : public CountSink {
public:
    explicit ListSink(std::size_t room = static_cast<std::size_t>(-1)) : room_(room) {}
    bool take(const CountRow& row) override {
        if (rows.size() >= room_) return false;
        rows.push_back({row.number, row.description, row.cubes, row.check, row.count.solutions, row.count.distinct});
        return true;
    }
    std::vector<Taken> rows;

private:
    std::size_t room_;
};

std::vector<Grid> countsFigures() {
    LibraryFigures library(KALDO_SOURCE_DIR "/tests/figures");
    EXPECT_TRUE(library.open("COUNTS"));
    std::vector<Grid> figures;
    std::string number;
    Grid g;
    while (library.next(number, g)) figures.push_back(g);
    return figures;
}

// The test figures a few times over: cheap ones and dearer ones mixed.
std::vector<Grid> manyFigures(int times) {
    const std::vector<Grid> one = countsFigures();
    std::vector<Grid> figures;
    for (int i = 0; i < times; ++i) figures.insert(figures.end(), one.begin(), one.end());
    return figures;
}

std::vector<Taken> reference(const std::vector<Grid>& figures) {
    GridFeed feed(figures);
    ListSink sink;
    CountRunOptions options;
    options.jobs = 1;
    runCounts(feed, sink, options);
    return sink.rows;
}

TEST(CountRunner, RowsComeBackInOrderForAnyThreadsAndWindow) {
    const std::vector<Grid> figures = manyFigures(6);
    const std::vector<Taken> expected = reference(figures);
    ASSERT_EQ(expected.size(), figures.size());
    EXPECT_EQ(expected[0].solutions, 11520u);
    EXPECT_EQ(expected[0].distinct, 240u);
    EXPECT_EQ(expected[1].description, "figure 2");
    struct Case {
        int jobs;
        std::size_t window;
    };
    for (const Case c : {Case{2, 1}, Case{3, 2}, Case{4, 7}, Case{8, 64}, Case{15, 4096}}) {
        GridFeed feed(figures);
        ListSink sink;
        CountRunOptions options;
        options.jobs = c.jobs;
        options.window = c.window;
        const CountRunReport report = runCounts(feed, sink, options);
        EXPECT_EQ(sink.rows, expected) << c.jobs << " threads, window " << c.window;
        EXPECT_EQ(report.rows, figures.size());
        EXPECT_LE(report.threads, c.jobs);
        EXPECT_GE(report.threads, 1);
        EXPECT_FALSE(report.sinkFailed);
    }
}

TEST(CountRunner, NeverMoreThreadsThanFigures) {
    const std::vector<Grid> all = countsFigures();
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        GridFeed feed(std::vector<Grid>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)));
        ListSink sink;
        CountRunOptions options;
        options.jobs = 15;
        const CountRunReport report = runCounts(feed, sink, options);
        EXPECT_LE(report.threads, static_cast<int>(n)) << n << " figures";
        EXPECT_EQ(sink.rows.size(), n);
    }
}

// Figures that fail the checks need no count: no thread is started for them, and a thread starts
// for the first figure that needs one.
TEST(CountRunner, FiguresFailingTheChecksTakeNoThread) {
    Grid two;
    two.cells[1][1][1] = two.cells[1][1][2] = 1;
    std::vector<Grid> figures(500, two);
    {
        GridFeed feed(figures);
        ListSink sink;
        CountRunOptions options;
        options.jobs = 8;
        const CountRunReport report = runCounts(feed, sink, options);
        EXPECT_EQ(report.threads, 0);
        EXPECT_FALSE(report.threadRefused);
        ASSERT_EQ(sink.rows.size(), 500u);
        EXPECT_EQ(sink.rows.back().check, CountCheck::CubeCount);
    }
    figures.push_back(countsFigures().front());  // the cube
    GridFeed feed(figures);
    ListSink sink;
    CountRunOptions options;
    options.jobs = 8;
    const CountRunReport report = runCounts(feed, sink, options);
    EXPECT_EQ(report.threads, 1);
    ASSERT_EQ(sink.rows.size(), 501u);
    EXPECT_EQ(sink.rows.back().solutions, 11520u);
}

// The system refuses a thread after `allowed` of them: the count goes on with those (or on the
// calling thread) and gives the same rows.
TEST(CountRunner, AThreadThatCannotStartLeavesTheCountToTheOthers) {
    const std::vector<Grid> figures = manyFigures(4);
    const std::vector<Taken> expected = reference(figures);
    for (int allowed : {0, 1, 3}) {
        GridFeed feed(figures);
        ListSink sink;
        CountRunOptions options;
        options.jobs = 8;
        int started = 0;
        options.startThread = [&](std::function<void()> body) {
            if (started == allowed) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(body));
        };
        const CountRunReport report = runCounts(feed, sink, options);
        EXPECT_EQ(sink.rows, expected) << allowed;
        EXPECT_TRUE(report.threadRefused) << allowed;
        EXPECT_EQ(report.threads, allowed);
        EXPECT_FALSE(report.refusal.empty());
    }
}

// A stop asked for after three rows: three whole rows, and no figure read beyond the window.
TEST(CountRunner, AStopEndsBehindARow) {
    const std::vector<Grid> figures = manyFigures(20);
    for (int jobs : {1, 4}) {
        GridFeed feed(figures);
        ListSink sink;
        CountRunOptions options;
        options.jobs = jobs;
        options.window = 16;
        options.stopSignal = [&] { return sink.rows.size() >= 3 ? SIGINT : 0; };
        const CountRunReport report = runCounts(feed, sink, options);
        EXPECT_EQ(report.stopSignal, SIGINT);
        EXPECT_EQ(report.rows, 3u);
        EXPECT_EQ(sink.rows.size(), 3u);
        EXPECT_LE(feed.read(), 3u + 16u) << jobs;
    }
}

// A sink that refuses a row ends the run there: the figures behind the window are never read or
// counted.
TEST(CountRunner, ARefusedRowStopsTheCountAtOnce) {
    const std::vector<Grid> figures = manyFigures(40);
    for (std::size_t room : {std::size_t{0}, std::size_t{5}}) {
        GridFeed feed(figures);
        ListSink sink(room);
        CountRunOptions options;
        options.jobs = 4;
        options.window = 8;
        const CountRunReport report = runCounts(feed, sink, options);
        EXPECT_TRUE(report.sinkFailed);
        EXPECT_EQ(report.rows, room);
        EXPECT_LE(feed.read(), room + 1 + 8) << room;
        EXPECT_LE(report.counted, room + 1 + 8) << room;
    }
}

TEST(CountRunner, TheCheckOfEachFigure) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> cubes;
        CountCheck check;
    };
    const Case cases[] = {
        {"the three-cube piece", {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}}, CountCheck::Ok},
        {"no cube", {}, CountCheck::CubeCount},
        {"two cubes", {{1, 1, 1}, {1, 1, 2}}, CountCheck::CubeCount},
        // Eight cells of one colour of a checkerboard: more than two pieces can cover.
        {"a checkerboard's one colour",
         {{1, 1, 1}, {1, 1, 3}, {1, 2, 2}, {1, 2, 4}, {1, 3, 1}, {1, 3, 3}, {1, 4, 2}, {1, 4, 4}},
         CountCheck::Parity},
        {"more than 27 cubes", {}, CountCheck::CubeCount},
    };
    for (Case c : cases) {
        if (std::string(c.name) == "more than 27 cubes")
            for (int i = 1; i <= 28; ++i) c.cubes.push_back({1, 1 + i / 16, 1 + i % 16});
        Grid g;
        for (const auto& at : c.cubes) g.cells[at[0]][at[1]][at[2]] = 1;
        CountRow row;
        row.keep(g);
        EXPECT_EQ(row.check, c.check) << c.name;
        EXPECT_EQ(row.cubes, static_cast<int>(c.cubes.size())) << c.name;
        if (c.cubes.size() <= static_cast<std::size_t>(kAllPieceCubes)) {
            Grid back;
            row.restore(back);
            EXPECT_EQ(std::memcmp(&back, &g, sizeof g), 0) << c.name;
        }
    }
    EXPECT_STREQ(countCheckWord(CountCheck::Ok), "ok");
    EXPECT_STREQ(countCheckWord(CountCheck::CubeCount), "cube-count");
    EXPECT_STREQ(countCheckWord(CountCheck::Parity), "parity");
    EXPECT_STREQ(countCheckWord(CountCheck::TooLarge), "too-large");
}

}  // namespace
}  // namespace kaldo

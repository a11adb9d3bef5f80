/*
 * Lists the figures reached by moving one cube of a given figure, counts the solutions of each and
 * prints the solvable ones as a table. runNearMode loads the figure, gives up early when the cube
 * count alone decides, and otherwise passes the result of nearVariants to countNearVariants and
 * the counts to solvableFewestFirst. The link between these steps is position: count i belongs to
 * variant i, so the feed, the sink and the sorted indices all depend on the variants keeping their
 * order.
 */
#include "modes/NearMode.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

#include "base/Cp437.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "modes/CountMode.h"
#include "modes/CountRunner.h"
#include "library/LibraryFigures.h"
#include "solver/FigureCheck.h"

namespace kaldo {

namespace {

// Steps in (level, row, column) to the six cells that share a face. Cubes that touch only along an
// edge or at a corner therefore do not count as joined.
constexpr int kSteps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// True when the cubes marked in `grid` (cells 0 to 17) that are listed in `cells` form one piece.
bool inOnePiece(const Grid& grid, const std::vector<ShapeCell>& cells, std::vector<ShapeCell>& queue, Grid& seen) {
    if (cells.empty()) return false;
    // Clearing the listed cells is enough: `seen` is read only where `grid` has a cube, so marks
    // left elsewhere by an earlier call do no harm.
    for (const ShapeCell& c : cells) seen.cells[c.level][c.row][c.column] = 0;
    queue.assign(1, cells.front());
    seen.cells[cells.front().level][cells.front().row][cells.front().column] = 1;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // A copy, not a reference, since the push_back below may move the queue's storage.
        const ShapeCell c = queue[i];
        for (const auto& d : kSteps) {
            const int l = c.level + d[0], r = c.row + d[1], k = c.column + d[2];
            if (l < 0 || r < 0 || k < 0 || l >= kGridSize || r >= kGridSize || k >= kGridSize) continue;
            if (grid.cells[l][r][k] == 0 || seen.cells[l][r][k] != 0) continue;
            seen.cells[l][r][k] = 1;
            queue.push_back({static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k)});
        }
    }
    return queue.size() == cells.size();
}

// The variants for the runner, each as a grid.
class VariantFeed final : public CountFeed {
public:
    explicit VariantFeed(const std::vector<NearVariant>& variants) : variants_(variants), grid_(std::make_unique<Grid>()) {}
    bool next(CountRow& row) override {
        if (at_ >= variants_.size()) return false;
        grid_->clear();
        for (const ShapeCell& c : variants_[at_].cells) grid_->cells[c.level][c.row][c.column] = 1;
        // Numbers count from 0, so a row's number is its index in `variants_`.
        row.number = std::to_string(at_++);
        row.description.clear();
        row.keep(*grid_);
        return true;
    }

private:
    // Borrowed, so the vector must outlive the feed.
    const std::vector<NearVariant>& variants_;
    std::unique_ptr<Grid> grid_;
    std::size_t at_ = 0;
};

// Keeps the counts in order and tells how many are done; refuses the next row once told to stop.
class CountsSink final : public CountSink {
public:
    CountsSink(std::vector<SolutionCount>& counts, const std::function<bool(std::size_t)>& counted)
        : counts_(counts), counted_(counted) {}
    bool take(const CountRow& row) override {
        // The count is stored before `counted_` is called, so the number reported includes this
        // row: the third row reports 3. With no callback the sink takes every row.
        counts_.push_back(row.count);
        return !counted_ || counted_(counts_.size());
    }

private:
    std::vector<SolutionCount>& counts_;
    // A reference to the caller's function object. It stays valid through countNearVariants even
    // for the default empty one, which lives until the call's full expression ends.
    const std::function<bool(std::size_t)>& counted_;
};

std::string place(int level, int row, int column) {
    return std::to_string(level) + "," + std::to_string(row) + "," + std::to_string(column);
}

}  // namespace

bool nearFiguresRuledOut(int cubes) {
    // Half of the cubes on odd cells: the count alone decides.
    CubeTally tally;
    tally.cubes = cubes;
    tally.odd = cubes / 2;
    // Only a CubeCount failure settles the matter for every variant; another failure returned for
    // this made-up tally rules out nothing.
    return cubeCountFailure(tally) == CheckFailure::CubeCount;
}

// When `counted` stops the run, the result is shorter than `variants`, but entry i still belongs
// to variant i.
std::vector<SolutionCount> countNearVariants(const std::vector<NearVariant>& variants, int jobs,
                                             const std::function<bool(std::size_t)>& counted) {
    std::vector<SolutionCount> counts;
    counts.reserve(variants.size());
    VariantFeed feed(variants);
    CountsSink sink(counts, counted);
    CountRunOptions options;
    // More threads than usable cores are not started, whatever `jobs` asks for.
    options.jobs = std::min(jobs, usableCores());
    runCounts(feed, sink, options);
    return counts;
}

std::vector<std::size_t> solvableFewestFirst(const std::vector<SolutionCount>& counts) {
    std::vector<std::size_t> solvable;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i].solutions > 0) solvable.push_back(i);
    // Counts of (distinct, solutions) = (2, 5), (1, 9), (1, 4) give the indices 2, 1, 0. The
    // stable sort leaves full ties in variant order, which keeps the table the same from run to
    // run.
    std::stable_sort(solvable.begin(), solvable.end(), [&](std::size_t a, std::size_t b) {
        if (counts[a].distinct != counts[b].distinct) return counts[a].distinct < counts[b].distinct;
        return counts[a].solutions < counts[b].solutions;
    });
    return solvable;
}

// Lifts each cube in turn out of `occupied` and tries the free cells on the faces of the others. A
// place must pass the side limit and, when the rest fell apart, the test that the new cube joins
// it. `moves` is raised before shapes are compared, so it can exceed the number of variants
// returned.
std::vector<NearVariant> nearVariants(const Grid& figure, std::size_t& moves) {
    moves = 0;
    std::vector<NearVariant> variants;
    const std::vector<ShapeCell> cells = shapeCells(figure);
    if (cells.empty()) return variants;
    auto occupied = std::make_unique<Grid>();
    auto seen = std::make_unique<Grid>();
    auto tried = std::make_unique<Grid>();  // the places tried for the cube taken now: its number + 1
    for (const ShapeCell& c : cells) occupied->cells[c.level][c.row][c.column] = 1;
    ShapeGroups shapes;
    shapes.add(cells);  // the figure itself: a move that gives it back is no variant
    std::vector<ShapeCell> rest, moved, queue;
    for (std::size_t x = 0; x < cells.size(); ++x) {
        const ShapeCell taken = cells[x];
        occupied->cells[taken.level][taken.row][taken.column] = 0;
        rest.clear();
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (i != x) rest.push_back(cells[i]);
        // Without the cube the rest is one piece or not; one piece stays one with any cube put on
        // its faces, the other needs the new cube to join it.
        const bool restInOnePiece = inOnePiece(*occupied, rest, queue, *seen);
        // Stamps start at 1 because a fresh grid holds 0. A new stamp for each cube makes the old
        // marks stale, so `tried` needs no clearing between cubes; even 16 x 16 x 16 = 4096 cubes
        // fit the 16-bit type.
        const auto stamp = static_cast<std::int16_t>(x + 1);
        for (const ShapeCell& c : rest)
            for (const auto& d : kSteps) {
                // There is no bounds test here: the figure's cells must lie in 1 to 16, so that a
                // neighbour is at worst 0 or 17, still inside the grid.
                const int l = c.level + d[0], r = c.row + d[1], k = c.column + d[2];
                if (occupied->cells[l][r][k] != 0 || tried->cells[l][r][k] == stamp) continue;
                tried->cells[l][r][k] = stamp;
                if (l == taken.level && r == taken.row && k == taken.column) continue;  // put back
                const ShapeCell added{static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k)};
                moved = rest;
                moved.push_back(added);
                // Start values outside the possible range: any coordinate from 0 to 17 lowers 99,
                // and none is below 0.
                int low[3] = {99, 99, 99}, high[3] = {0, 0, 0};
                for (const ShapeCell& m : moved) {
                    const int at[3] = {m.level, m.row, m.column};
                    for (int a = 0; a < 3; ++a) {
                        low[a] = std::min(low[a], at[a]);
                        high[a] = std::max(high[a], at[a]);
                    }
                }
                bool fits = true;
                // Both ends are cells of the figure, so a difference of 15 means 16 cubes and
                // still fits, while cubes at 0 and 16 span 17 and do not.
                for (int a = 0; a < 3; ++a) fits = fits && high[a] - low[a] < kGridMax;
                if (!fits) continue;
                if (!restInOnePiece) {
                    // The new cube is marked just for this test and taken away again before the
                    // result is looked at, since the following places are tried on the same grid.
                    occupied->cells[l][r][k] = 1;
                    const bool joined = inOnePiece(*occupied, moved, queue, *seen);
                    occupied->cells[l][r][k] = 0;
                    if (!joined) continue;
                }
                ++moves;
                // Shifts the figure so that its lowest cell on each axis is 1: levels 0 to 2
                // become 1 to 3. The cells in `added` and `taken` keep the old coordinates, which
                // is what the table needs.
                for (ShapeCell& m : moved) {
                    m.level = static_cast<std::uint8_t>(m.level - low[0] + 1);
                    m.row = static_cast<std::uint8_t>(m.row - low[1] + 1);
                    m.column = static_cast<std::uint8_t>(m.column - low[2] + 1);
                }
                if (shapes.add(moved) != shapes.count() - 1) continue;  // a shape met before
                variants.push_back({taken, {l, r, k}, moved});
            }
        // Puts the cube back, so that the next round starts from the full figure again.
        occupied->cells[taken.level][taken.row][taken.column] = 1;
    }
    return variants;
}

int runNearMode(const std::string& libraryName, const std::string& typedNumber, int jobs, std::ostream& table,
                std::ostream& messages, bool showProgressBar) {
    const auto start = std::chrono::steady_clock::now();
    std::string number;
    LibraryFigures library;
    auto figure = std::make_unique<Grid>();
    if (!findGivenFigure(library, libraryName, typedNumber, number, *figure, messages)) return 2;
    const int cubes = tallyCubes(*figure).cubes;
    if (cubes == 0) {
        messages << "kaldo: " << figureOfLibrary(number, library)
                 << " has no cube that can move (no cubes, or too large to load)\n";
        return 1;
    }
    // Every move keeps the cube count: a count the pieces cannot make up rules out every variant,
    // however many there are, before one is made.
    if (nearFiguresRuledOut(cubes)) {
        messages << "kaldo: " << figureOfLibrary(number, library) << " has " << cubes
                 << (cubes == 1 ? " cube" : " cubes")
                 << ", a count the pieces cannot make up: no figure one cube away has a solution\n";
        return 1;
    }
    std::size_t moves = 0;
    const std::vector<NearVariant> variants = nearVariants(*figure, moves);
    // `moves` is counted before shapes are compared, so zero means that no cube had anywhere to
    // go.
    if (moves == 0) {
        messages << "kaldo: " << figureOfLibrary(number, library)
                 << " has no cube that can move and keep the figure in one piece within 16 on each side\n";
        return 1;
    }

    TerminalProgress bar(messages, showProgressBar, start);
    const int total = static_cast<int>(variants.size());
    bar.draw(0, total, "counted", "", true);
    const std::vector<SolutionCount> counts = countNearVariants(
        variants, jobs, [&](std::size_t done) {
            // This callback never asks to stop, since the loop over the solvable variants looks up
            // counts and variants by the same index.
            bar.draw(static_cast<int>(done), total, "counted", "", false);
            return true;
        });
    // The bar goes before the first row is printed, so that the two do not mix when both streams
    // show on one terminal.
    bar.erase();

    const std::vector<std::size_t> solvable = solvableFewestFirst(counts);
    // Places in the figure's box, from 1 (an added cube outside it has 0 or the side + 1).
    const Box box = boundingBox(*figure);
    table << "removed\tadded\tsolutions\tdistinct\tunique\n";
    std::size_t unique = 0;
    for (std::size_t i : solvable) {
        const NearVariant& v = variants[i];
        const bool one = counts[i].distinct == 1;
        unique += one;
        // Both places are measured from the original figure's box: with lowLevel 3, a cube taken
        // from level 3 shows as 1 and one added at level 2 as 0.
        table << place(v.removed.level - box.lowLevel + 1, v.removed.row - box.lowRow + 1, v.removed.column - box.lowColumn + 1)
              << '\t' << place(v.added[0] - box.lowLevel + 1, v.added[1] - box.lowRow + 1, v.added[2] - box.lowColumn + 1)
              << '\t' << counts[i].solutions << '\t' << counts[i].distinct << '\t' << (one ? "unique" : "") << '\n'
              << std::flush;  // row by row: a signal that ends the program cuts no row
    }
    table.flush();
    // A stream keeps its failed state, so this one test after the flush also catches a row that
    // failed earlier in the loop.
    if (!table) {
        messages << "kaldo: cannot write the table of figure " << shownName(toUtf8(number)) << "'s neighbours\n";
        return 1;
    }
    messages << "kaldo: " << moves << (moves == 1 ? " move" : " moves") << " of one cube, " << variants.size()
             << " different figures, " << solvable.size() << " solvable, " << unique
             << " with one distinct solution\n";
    return 0;
}

}  // namespace kaldo

// The solver core on its own: a figure and a workspace, no console, no program. An observer that
// records the events shows what a front end is told, and a plain search over the same tables is
// the reference for the result and the progress lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCount.h"
#include "SolverTestSupport.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

namespace kaldo {
namespace {

// Every event as a line; the progress lines flushed, in order, as (piece, index).
class RecordingObserver final : public SolveObserver {
public:
    std::vector<std::string> events;
    std::vector<std::pair<int, int>> lines;
    std::vector<int> placementCounts;  // by piece 1 to 7, at placementsGenerated
    // The tables being solved, when given: the lengths of their placement lists at
    // placementsGenerated, by piece 1 to 7.
    const SolverTables* tables = nullptr;
    std::vector<int> listLengths;
    SolutionRecord record;  // at searchEnded
    int progressEvents = 0;

    void started() override { events.push_back("started"); }
    void checkFailed(CheckFailure failure) override {
        events.push_back(failure == CheckFailure::CubeCount ? "check failed: cube count" : "check failed: parity");
    }
    void placementsGenerated(const PlacementCounts& counts) override {
        events.push_back("placements");
        for (int k = 1; k <= kPieceCount; ++k) {
            placementCounts.push_back(counts.perPiece[k]);
            if (tables != nullptr) listLengths.push_back(test::listLength(*tables, k));
        }
    }
    void symmetryTested(const SymmetryTest& s) override {
        std::string line = s.axis == MirrorAxis::X ? "symmetry X" : "symmetry Y";
        if (s.mirrored) line += " removed " + std::to_string(s.removed) + " of " + std::to_string(s.examined);
        else line += " none";
        events.push_back(line);
    }
    void progress(ProgressLines& recorded) override {
        ++progressEvents;
        take(recorded);
    }
    void searchEnded(ProgressLines& recorded, bool solved, const SolutionRecord& solution) override {
        take(recorded);
        record = solution;
        events.push_back(solved ? "search: solved" : "search: no solution");
    }
    void finished(const SolveResult& result) override {
        events.push_back(result.outcome == SolveOutcome::Solved       ? "finished: solved"
                         : result.outcome == SolveOutcome::NoSolution ? "finished: no solution"
                                                                      : "finished: check failed");
    }

private:
    void take(ProgressLines& recorded) {
        recorded.flush([this](int piece, int index) { lines.emplace_back(piece, index); });
    }
};

struct CoreCase {
    const char* name;
    std::vector<std::vector<std::string>> levels;
    std::vector<std::string> events;  // without the progress events
};

void PrintTo(const CoreCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kFull3 = {"###", "###", "###"};

const CoreCase kCases[] = {
    {"cube",
     {kFull3, kFull3, kFull3},
     {"started", "placements", "symmetry X removed 40 of 144", "symmetry Y removed 29 of 104", "search: solved",
      "finished: solved"}},
    {"no solution",
     {{"###", "###", "###", "..."}, {"#.#", "##.", "###", ".#."}, {"###", "###", "###", "..."},
      {"...", ".#.", "...", "..."}},
     {"started", "placements", "symmetry X none", "symmetry Y none", "search: no solution",
      "finished: no solution"}},
    {"five cubes", {{"#####"}}, {"started", "check failed: cube count", "finished: check failed"}},
    // Seven cubes, all of one colour.
    {"parity", {{"#.#.#", ".#.#.", "#.#.."}}, {"started", "check failed: parity", "finished: check failed"}},
};

class SolveCore : public ::testing::TestWithParam<CoreCase> {};

TEST_P(SolveCore, TellsTheObserverEachStepAndAgreesWithThePlainSearch) {
    const CoreCase& c = GetParam();
    LoadedFigure figure;  // the figure alone: nothing here knows a console
    test::setFigure(figure, c.levels);
    auto tables = std::make_unique<SolverTables>();
    RecordingObserver observer;
    observer.tables = tables.get();
    const SolveResult result = solve(figure, *tables, observer);
    EXPECT_EQ(observer.events, c.events);
    EXPECT_EQ(result.acceptedPlacements / kPlacementsPerProgress, observer.progressEvents);
    if (result.outcome == SolveOutcome::CheckFailed) {
        EXPECT_EQ(observer.lines.size(), 0u);
        return;
    }
    EXPECT_EQ(observer.placementCounts.size(), 7u);
    // The counts handed out are the lists the tables hold then; the record is the tables'.
    EXPECT_EQ(observer.placementCounts, observer.listLengths);
    EXPECT_EQ(observer.record.cubeCount, tables->cubeCount);
    for (int k = 1; k <= kPieceCount; ++k)
        for (int cube = 1; cube <= 4; ++cube) EXPECT_EQ(observer.record.cells[k][cube], tables->solution[k][cube]) << k;

    // The reference: the same figure through the program's phases and the plain search.
    test::TestProgram reference;
    test::setFigure(reference.program.figure, c.levels);
    test::runPhases(reference.program, test::Phase::Preparation);
    const test::PlainSearch plain(*reference.program.solverTables, reference.program.solverTables->cubeCount);
    EXPECT_EQ(result.solved(), plain.solved);
    EXPECT_EQ(result.acceptedPlacements, static_cast<long>(plain.lines.size()));
    // The lines handed out leave the progress rows as one line per accepted placement would.
    EXPECT_EQ(test::progressRows(observer.lines), test::progressRows(plain.lines));
    for (int k = 1; k <= kPieceCount; ++k) {
        EXPECT_EQ(tables->placementIndex[k], plain.index[k]) << k;
        for (int cube = 1; cube <= 4; ++cube) EXPECT_EQ(tables->solution[k][cube], plain.sol[cube][k]) << k;
    }
    EXPECT_GE(result.solveSeconds, result.symmetrySeconds);
    EXPECT_GE(result.symmetrySeconds, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Figures, SolveCore, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CoreCase>& param) {
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// The write-back leaves every cube of the cube holding its piece: piece 1 three times, the others
// four times each.
TEST(SolveCore, WriteBackFillsTheCubeWithThePieces) {
    LoadedFigure figure;
    test::setFigure(figure, {kFull3, kFull3, kFull3});
    auto tables = std::make_unique<SolverTables>();
    SilentObserver quiet;
    ASSERT_TRUE(solve(figure, *tables, quiet).solved());
    writeSolution(figure, *tables);
    int counts[8] = {};
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int col = 1; col <= 3; ++col) {
                const int piece = figure.grid.at(l, r, col);
                ASSERT_GE(piece, 1);
                ASSERT_LE(piece, 7);
                ++counts[piece];
            }
    EXPECT_EQ(counts[1], 3);
    for (int k = 2; k <= 7; ++k) EXPECT_EQ(counts[k], 4) << k;
}

// One workspace serves solve after solve, and a solve allocates nothing: a figure of fewer cubes
// after a full one, and the full one again, give what fresh workspaces give.
TEST(SolveCore, ReusesItsWorkspaceAndAllocatesNothing) {
    const std::vector<std::vector<std::vector<std::string>>> figures = {
        {kFull3, kFull3, kFull3}, {{"####", "####", "####"}, {"####", "####", "####"}}, {kFull3, kFull3, kFull3}};
    {
        // The count sees an allocation when there is one. The operator is called by name and its
        // pointer kept in a volatile: an optimiser may leave out the allocation of a new
        // expression whose pointer nobody reads (clang does), never this one.
        test::AllocationCount probe;
        void* volatile kept = ::operator new(sizeof(int));
        EXPECT_EQ(probe.stop(), 1);
        ::operator delete(kept);
    }
    auto shared = std::make_unique<SolverTables>();
    SilentObserver quiet;
    for (const auto& levels : figures) {
        LoadedFigure reused, fresh;
        test::setFigure(reused, levels);
        test::setFigure(fresh, levels);
        test::AllocationCount count;
        const SolveResult a = solve(reused, *shared, quiet);
        EXPECT_EQ(count.stop(), 0);
        auto own = std::make_unique<SolverTables>();
        const SolveResult b = solve(fresh, *own, quiet);
        EXPECT_EQ(a.outcome, b.outcome);
        EXPECT_EQ(a.acceptedPlacements, b.acceptedPlacements);
        for (int k = 1; k <= kPieceCount; ++k)
            for (int cube = 1; cube <= 4; ++cube) EXPECT_EQ(shared->solution[k][cube], own->solution[k][cube]);
    }
}

}  // namespace
}  // namespace kaldo

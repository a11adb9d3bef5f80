#pragma once
// What the solve tells the one who watches it, and what it returns. The solve decides; an
// observer only watches: the F2 and batch screens write the solver's lines from these events, a
// test records them, a benchmark ignores them (SilentObserver). Every event has an empty default.
// (A count of every solution is watched by its own CountObserver, solver/AllSolutions.h.)
#include <cstdint>

#include "model/PieceSet.h"
#include "solver/ProgressLines.h"

namespace kaldo {

// Why the figure check rejected a figure.
enum class CheckFailure : std::uint8_t { CubeCount, Parity };

// The mirror the symmetry cut tests: across the middle of the columns (X) or of the rows (Y).
enum class MirrorAxis : std::uint8_t { X, Y };

struct SymmetryTest {
    MirrorAxis axis = MirrorAxis::X;
    bool mirrored = false;  // the figure is its own mirror image; the cut ran
    int removed = 0;        // entries of piece 1 the cut removed
    int examined = 0;       // entries of piece 1 it looked at
};

// How many placements the generation found inside the figure: perPiece[k] for piece k (1 to 7).
struct PlacementCounts {
    std::int16_t perPiece[kPieceCount + 1]{};
};

// The solution record as the search left it: cells[k][c] is cell number c (1 to 4) of the
// placement piece k holds, 0 where none; a cell number above cubeCount is a virtual cell (the
// piece fills the room a figure of fewer cubes leaves).
struct SolutionRecord {
    std::int16_t cells[kPieceCount + 1][5]{};
    std::int16_t cubeCount = 0;
};

enum class SolveOutcome : std::uint8_t { CheckFailed, Solved, NoSolution };

struct SolveResult {
    SolveOutcome outcome = SolveOutcome::CheckFailed;
    CheckFailure failure = CheckFailure::CubeCount;  // when the check failed
    long acceptedPlacements = 0;                     // placements the search accepted
    double solveSeconds = 0;                         // from the check to the end of the search
    double symmetrySeconds = 0;                      // the symmetry cut alone

    bool solved() const { return outcome == SolveOutcome::Solved; }
};

// Options of one solve. The defaults are what the program uses.
struct SolveOptions {
    // Record the search's progress lines (benchmarks switch it off to measure what they cost).
    bool recordProgress = true;
    // Fold boxes of more than 64 cells into one word (tests switch it off to run the cell-by-cell
    // region check on any figure).
    bool foldLargeBoxes = true;
};

// Accepted placements between two progress events: some 10 ms of search.
inline constexpr long kPlacementsPerProgress = 256;

class SolveObserver {
public:
    // Before the check; the cells are numbered.
    virtual void started() {}
    // The figure check rejected the figure; nothing else follows but finished().
    virtual void checkFailed(CheckFailure) {}
    // The placement table is filled: how many placements each piece has.
    virtual void placementsGenerated(const PlacementCounts&) {}
    // Once for X, then once for Y.
    virtual void symmetryTested(const SymmetryTest&) {}
    // Every kPlacementsPerProgress accepted placements: the progress lines recorded since the last one.
    virtual void progress(ProgressLines&) {}
    // The search ended: the lines recorded since the last progress event, and the solution record
    // (what it means when the search succeeded).
    virtual void searchEnded(ProgressLines&, bool /*solved*/, const SolutionRecord&) {}
    // Last of all, with the result and the timings.
    virtual void finished(const SolveResult&) {}

protected:
    ~SolveObserver() = default;
};

// An observer that watches nothing.
class SilentObserver final : public SolveObserver {};

}  // namespace kaldo

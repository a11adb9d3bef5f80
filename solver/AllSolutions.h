#pragma once
// Every solution of a figure: how many there are, and how many of them are different once the
// figure's own symmetries are taken into account. Pure computation on a figure grid: no console,
// no allocation while it runs; the caller watches through an observer and may stop it.
//
// A solution puts distinct pieces on the cubes, every cube covered once, with the pieces the cube
// count calls for (4k + 3 cubes: piece 1 and k four-cube pieces; 4k cubes: k four-cube pieces).
// Two solutions are the same when every cube gets the same piece. The distinct solutions are the
// classes of solutions under the rotations and mirror images (of the 48 of the cube) that carry
// the figure onto itself; a mirror image turns piece 5 into piece 6 and piece 6 into piece 5. The
// rotation classes are the classes under those of them that are rotations only.
#include <cstdint>
#include <memory>
#include <optional>

#include "model/CubeSymmetries.h"
#include "model/Figure.h"
#include "solver/NoSolutionReason.h"
#include "solver/Pieces.h"
#include "solver/PlacedPieces.h"
#include "solver/SolveObserver.h"

namespace kaldo {

inline constexpr int kFigureSymmetries = kCubeSymmetryCount;

// The message the solve key shows for a failed check.
const char* checkFailureMessage(CheckFailure failure);

// One solution: piece[e] is the piece (1 to 7) on cube e, the cubes numbered 1 to cubes in
// storage order (level outermost, column innermost) as the solver numbers them.
struct PieceLabels {
    std::uint8_t cubes = 0;
    std::uint8_t piece[kAllPieceCubes + 1] = {};
    friend bool operator==(const PieceLabels&, const PieceLabels&) = default;
};

// What a count found. A figure that fails the check has 0 everywhere (symmetries and rotations
// too: it was never read).
struct SolutionCount {
    std::uint64_t solutions = 0;        // every solution
    std::uint64_t distinct = 0;         // classes under the figure's symmetries, mirror images among them
    std::uint64_t rotationClasses = 0;  // classes under the rotations among them
    int symmetries = 0;                 // the order of the figure's symmetry group (1 to 48)
    int rotations = 0;                  // the order of its rotation subgroup (1 to 24)
    std::uint64_t placementsTried = 0;  // placements the search put down, the starts among them
    bool complete = true;               // false: counts so far, or the observer stopped the count: lower bounds
    // Why there is none, for a figure that passes the check and whose whole count found no
    // solution; NoSolutionKind::None otherwise.
    NoSolutionReason why;
};

// Watches a count of every solution (a solve for the first one has its SolveObserver). Both calls
// come from the counting thread.
class CountObserver {
public:
    // Every 4,096 steps of the search (well under a millisecond) with the counts so far (not
    // complete); returning false stops the count. Once more at the end of a count that ran to its
    // end, with the final counts (complete; the answer is then ignored).
    virtual bool keepGoing(const SolutionCount& soFar) = 0;
    // Each distinct solution once, as the count meets it (one solution of each class).
    virtual void distinctSolution(const PieceLabels& solution) = 0;

protected:
    ~CountObserver() = default;
};

struct AllSolutionsWorkspace;  // the count's tables, about 70 KB; one per thread

// Workspaces are large: made on the heap, reused from count to count.
struct AllSolutionsWorkspaceDeleter {
    void operator()(AllSolutionsWorkspace* workspace) const;
};
using AllSolutionsWorkspacePtr = std::unique_ptr<AllSolutionsWorkspace, AllSolutionsWorkspaceDeleter>;
AllSolutionsWorkspacePtr makeAllSolutionsWorkspace();

// The figure check of the solve key on the cubes of the grid (cells 1 to 16 on each axis): the
// same tests in the same order, without the solver's tables. Empty when the figure passes.
std::optional<CheckFailure> checkFigureForCount(const Grid& figure);

// Counts every solution of the figure; 0 and 0 when it fails the check. The observer may be null.
// With pieces placed (checked by checkPlacements), counts the completions: the solutions that
// hold every placed piece where it is. Their classes are then taken under the figure's
// symmetries that keep the placed pieces in place (a mirror among them carries a placed 5 onto a
// placed 6), and `symmetries` and `rotations` are the orders of that group: with nothing placed,
// the plain count.
SolutionCount countAllSolutions(const Grid& figure, AllSolutionsWorkspace& workspace,
                                CountObserver* observer = nullptr, const PlacedPieces* placed = nullptr);

// Writes a solution into a figure grid holding the same cubes: each cube takes its piece number.
void writeSolution(Grid& figure, const PieceLabels& solution);

// The figure's own symmetries (1 to 48, the identity among them), for tests and reports.
int figureSymmetryCount(const Grid& figure);

}  // namespace kaldo

#pragma once
// The mirror-symmetry cut: a figure that is its own mirror image across the middle of its columns
// (X) or of its rows (Y) keeps only the placements of piece 1 that lie mostly in the low half.
namespace kaldo {

struct Figure;
struct SolverTables;
class SolveObserver;

// Tests X, then Y, on the cell-number grid within the figure's counts; cuts piece 1's list in the
// placement table for each mirror that holds, leaving the half marks of the last test; tells the
// observer each test's result.
void reduceBySymmetry(const Figure& figure, SolverTables& tables, SolveObserver& observer);

}  // namespace kaldo

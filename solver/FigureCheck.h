#pragma once
// The figure check: measures the figure, counts its cubes and rejects figures the pieces cannot
// fill (cube count, checkerboard imbalance).
#include <optional>
#include <string>
#include <vector>

#include "solver/SolveObserver.h"

namespace kaldo {

struct CubeTally;
struct Figure;
struct SolverTables;

// The rule itself, for a figure of `tally.cubes` cubes of which `tally.odd` stand on odd cells: a
// count the pieces cannot make up (a remainder of 1 or 2 by 4, none, more than 27), or more cubes
// of one colour than the pieces can cover.
std::optional<CheckFailure> cubeCountFailure(const CubeTally& tally);

// The numbers behind a failed check, in two lines of at most 50 characters: the cube count and the
// counts the pieces make, or the two colours' counts and the difference the pieces can cover.
std::vector<std::string> checkFailureNumbers(CheckFailure failure, const CubeTally& tally);

// Reads the cell-number grid (numbered by numberCells). Sets the figure's level, row and column
// counts to the box of its cubes, the tables' cube count with its quotient and remainder by 4 and
// the check-failed flag; tells the observer, and returns, why the figure is rejected.
std::optional<CheckFailure> checkFigure(Figure& figure, SolverTables& tables, SolveObserver& observer);

}  // namespace kaldo

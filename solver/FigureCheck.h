#pragma once
// The figure check: measures the figure, counts its cubes and rejects figures the pieces cannot
// fill (cube count, checkerboard imbalance).
#include <optional>

#include "solver/SolveObserver.h"

namespace kaldo {

struct Figure;
struct SolverTables;

// Reads the cell-number grid (numbered by numberCells). Sets the figure's level, row and column
// counts to the box of its cubes, the tables' cube count with its quotient and remainder by 4 and
// the check-failed flag; tells the observer, and returns, why the figure is rejected.
std::optional<CheckFailure> checkFigure(Figure& figure, SolverTables& tables, SolveObserver& observer);

}  // namespace kaldo

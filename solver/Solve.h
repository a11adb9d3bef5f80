#pragma once
// The solver core: a figure in, a result out, no console. The F2 key, the batch and any count of
// solutions run this one sequence; an observer watches it (solver/SolveObserver.h). One
// SolverTables per solve that runs at the same time; nothing is allocated while it runs.
#include "solver/SolveObserver.h"

namespace kaldo {

struct Figure;
struct SolverTables;

// The solve: numbers the cells, then the figure check (which sets the figure's counts), the
// placements, the symmetry cut, the search preparation and the search. Leaves the solution record
// in the tables; the figure grid itself is changed only by the move into the corner.
SolveResult solve(Figure& figure, SolverTables& tables, SolveObserver& observer, const SolveOptions& options = {});

// Writes each cube's piece number into the figure grid from the solution record of a solve that
// found one.
void writeSolution(Figure& figure, SolverTables& tables);

}  // namespace kaldo

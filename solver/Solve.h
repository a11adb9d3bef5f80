#pragma once
// The solver core: a figure in, its first solution out, no console. The F2 key and the batch run
// this one sequence; an observer watches it (solver/SolveObserver.h). One SolverTables per solve
// that runs at the same time; nothing is allocated while it runs. The count of every solution
// (solver/AllSolutions.h) does not run it: it shares the figure check's rule and the pieces, and
// searches on its own tables.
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

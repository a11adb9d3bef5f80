#pragma once
// The solver core: a figure in, a result out, no console. The F2 key, the batch and any count of
// solutions run this one sequence; an observer watches it (solver/SolveObserver.h). One
// SolverTables per solve that runs at the same time; nothing is allocated while it runs.
#include "solver/SolveObserver.h"

namespace kaldo {

struct Figure;
struct SolverTables;

// Moves the figure into the corner when it is not there (as the quarter turns do) and numbers its
// cubes 1, 2, ... in storage order into the tables' cell-number grid.
void numberCells(Figure& figure, SolverTables& tables);

// The solve: numbers the cells, then the figure check (which sets the figure's counts), the
// placements, the symmetry cut, the search preparation and the search. Leaves the solution record
// in the tables; the figure grid itself is changed only by the move into the corner.
SolveResult solve(Figure& figure, SolverTables& tables, SolveObserver& observer, const SolveOptions& options = {});

// Writes each cube's piece number back into the figure grid from the solution record.
void writeBack(Figure& figure, SolverTables& tables);

}  // namespace kaldo

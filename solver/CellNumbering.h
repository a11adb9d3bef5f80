#pragma once
// The cell numbers the solver works with: each cube of the figure gets one, 1, 2, ... in storage
// order.
namespace kaldo {

struct Figure;
struct SolverTables;

// Moves the figure into the corner when it is not there (as the quarter turns do) and numbers its
// cubes 1, 2, ... in storage order into the tables' cell-number grid.
void numberCells(Figure& figure, SolverTables& tables);

}  // namespace kaldo

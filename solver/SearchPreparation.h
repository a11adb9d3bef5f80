#pragma once
// Search preparation: the neighbour table, the cell colours and the colour target, and for a
// figure of fewer than 27 cubes the virtual placements put in front of the lists.
namespace kaldo {

struct Figure;
struct SolverTables;

// Reads the cell-number grid, the figure's counts and the placement table; writes the neighbour
// table, the cell colours and, for a smaller figure, the virtual placements.
void prepareSearch(const Figure& figure, SolverTables& tables);

}  // namespace kaldo

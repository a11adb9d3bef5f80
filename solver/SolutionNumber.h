#pragma once
// Which of a figure's distinct solutions a solution is: its number in the order the count of
// every solution meets them (the numbering of the all-solutions screen and of a solution asked
// for by number), found by comparing it with each under the figure's symmetries. Pure.
#include <cstdint>

#include "model/Figure.h"
#include "solver/AllSolutions.h"

namespace kaldo {

struct SolutionNumber {
    std::uint64_t number = 0;  // 1 to `of`; 0 when the grid holds no solution of its figure
    std::uint64_t of = 0;      // the figure's distinct solutions
};

// `solved`: a figure whose cubes hold pieces 1 to 7 (as the solve key leaves it).
SolutionNumber distinctSolutionNumber(const Grid& solved, AllSolutionsWorkspace& workspace);

// Whether two solutions of one figure (piece labels over its cubes in storage order) are the
// same distinct solution: a symmetry of the figure carries one onto the other, a mirror image
// turning piece 5 into piece 6 and piece 6 into piece 5.
bool sameDistinctSolution(const Grid& figure, const PieceLabels& a, const PieceLabels& b);

}  // namespace kaldo

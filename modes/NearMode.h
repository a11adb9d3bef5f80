#pragma once
// The figures one cube away from a figure: every way to take one cube off and put it on a free
// face of the rest, the figure staying in one piece. `kaldo --near NAME NUMBER` counts them all
// and lists the solvable ones.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/Figure.h"
#include "model/FigureShape.h"
#include "solver/AllSolutions.h"

namespace kaldo {

// One figure one cube away: the cube taken off and the place it goes to, both as (level, row,
// column) of the grid (the place may lie one step outside the figure's box, 0 or 17 at most),
// and the new figure's cubes in the grid, moved into the corner.
struct NearVariant {
    ShapeCell removed;
    std::array<int, 3> added{};
    std::vector<ShapeCell> cells;
};

// Every move of one cube that keeps the figure in one piece and within 16 on each side, in the
// order of the cube taken (storage order) and then of the place; `moves` gets their number.
// Moves that give the same shape as an earlier one (or as the figure itself) are listed once:
// the first of them.
std::vector<NearVariant> nearVariants(const Grid& figure, std::size_t& moves);

// Whether a figure of `cubes` cubes has no figure one cube away that could be solved: its cube
// count is one the pieces cannot make up (none, more than they have, 1 or 2 more than a multiple
// of 4), and every move keeps the count. Such a figure is refused before any variant is made.
bool nearFiguresRuledOut(int cubes);

// Counts every variant on at most `jobs` threads; the counts come in the order of `variants`, and
// `counted` (when given) is told how many are done after each one: when it returns false the
// count stops there, the counts so far (of the first variants) returned.
std::vector<SolutionCount> countNearVariants(const std::vector<NearVariant>& variants, int jobs,
                                             const std::function<bool(std::size_t done)>& counted = {});
// The variants with a solution, as indices into `counts`: fewest distinct solutions first (one
// distinct solution at the top), then fewest solutions, else in their order.
std::vector<std::size_t> solvableFewestFirst(const std::vector<SolutionCount>& counts);

// Runs the mode: the table "removed added solutions distinct unique" of the solvable variants,
// fewest distinct solutions first, on at most `jobs` threads, a summary line and (when
// `showProgressBar`) a progress bar to `messages`. Returns 0, 2 when the library or the figure
// cannot be found, 1 when the figure has no cube, a cube count that rules out every variant
// (nearFiguresRuledOut: said at once) or no cube that can move, or the table cannot be written.
int runNearMode(const std::string& libraryName, const std::string& figureNumber, int jobs, std::ostream& table,
                std::ostream& messages, bool showProgressBar);

}  // namespace kaldo

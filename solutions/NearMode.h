#pragma once
// The figures one cube away from a figure: every way to take one cube off and put it on a free
// face of the rest, the figure staying in one piece. `kaldo --near NAME NUMBER` counts them all
// and lists the solvable ones.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/Figure.h"
#include "model/FigureShape.h"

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

// Runs the mode: the table "removed added solutions distinct unique" of the solvable variants,
// fewest distinct solutions first, on at most `jobs` threads, a summary line and (when
// `showProgressBar`) a progress bar to `messages`. Returns 0, 2 when the library or the figure
// cannot be found, 1 when the figure has no cube or the table cannot be written.
int runNearMode(const std::string& libraryName, const std::string& figureNumber, int jobs, std::ostream& table,
                std::ostream& messages, bool showProgressBar);

}  // namespace kaldo

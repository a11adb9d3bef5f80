#pragma once
// The mesh the pictures show of a figure: its pieces in their colours when it is solved, else
// its cubes in the one colour of a figure not yet solved.
#include "mesh/FigureMesh.h"
#include "model/Figure.h"

namespace kaldo {

// The grid as the pictures show it: a figure not solved in one colour (its cubes of no piece).
Grid shownGrid(const Grid& grid, bool solved);

FigureMesh meshFor(const Grid& grid, bool solved);

}  // namespace kaldo

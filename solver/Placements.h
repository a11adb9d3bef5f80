#pragma once
// The seven pieces as lines of masks over a small window, and the generation of every placement
// of every piece inside the figure into the placement table.
#include "solver/Pieces.h"  // kPieceData, the masks the placements are made from
#include "solver/SolveObserver.h"  // PlacementCounts

namespace kaldo {

struct Figure;
struct SolverTables;

// Fills the placement table from the cell-number grid and the figure's counts (after the figure
// check); clears what the last solve left in it. Returns how many placements each piece got.
PlacementCounts generatePlacements(const Figure& figure, SolverTables& tables);

}  // namespace kaldo

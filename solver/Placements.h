#pragma once
// The seven pieces as lines of masks over a small window, and the generation of every placement
// of every piece inside the figure into the placement table.
namespace kaldo {

struct Figure;
struct SolverTables;

// The built-in piece data: one line of comma-separated decimal masks per piece, pieces 1 to 7.
extern const char* const kPieceData[7];

// Fills the placement table from the cell-number grid and the figure's counts (after the figure
// check); clears what the last solve left in it.
void generatePlacements(const Figure& figure, SolverTables& tables);

}  // namespace kaldo

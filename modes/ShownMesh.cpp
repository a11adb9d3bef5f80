/*
 * Sets an unsolved figure's filled cells to 9 in a copy and meshes it whole; a solved grid keeps
 * its numbers, meshed by piece.
 */
#include "modes/ShownMesh.h"

namespace kaldo {

Grid shownGrid(const Grid& grid, bool solved) {
    if (solved) return grid;
    Grid shown = grid;
    for (auto& plane : shown.cells)
        for (auto& row : plane)
            for (auto& cell : row)
                if (cell != 0) cell = 9;
    return shown;
}

FigureMesh meshFor(const Grid& grid, bool solved) {
    return buildMesh(shownGrid(grid, solved), solved ? MeshScope::EachPiece : MeshScope::WholeFigure);
}

}  // namespace kaldo

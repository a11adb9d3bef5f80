/*
 * Turns a numbered figure and its placement lists into the form the search reads. The neighbour
 * and colour tables are filled from the grid first; with fewer than kCellCount cubes the placement
 * lists are then edited in place, so that seven pieces still cover all cell numbers. The lists
 * must be built beforehand, and a second run on the same tables could insert the virtual entries
 * again.
 */
#include "solver/SearchPreparation.h"

#include <algorithm>
#include <cstring>

#include "solver/SolverTables.h"

namespace kaldo {

namespace {

void setEntry(std::int16_t* entry, int v, int cubes) {
    for (int c = 1; c <= cubes; ++c) entry[c] = static_cast<std::int16_t>(v - (c - 1));
}

// A list ends at the first entry whose first cell is 0, so entries left standing would still be
// tried.
void emptyEntries(SolverTables& t, int k, int from) {
    for (int j = from; j <= t.placementHighWater[k]; ++j)
        for (int c = 1; c <= 4; ++c) t.placements[k][j][c] = 0;
}

// Virtual cells are the numbers above the cube count, handed out downwards in blocks. With m = 2
// and piece 1 left out, u = 4 and the blocks start at 24, 20, 16 and 12, leaving 1 to 8 for cubes.
void completeForSmallerFigure(SolverTables& t) {
    const int m = t.fourPieceCount;
    const int u = 6 - m;
    int nextVirtual = kCellCount;
    if (t.countRemainder == 0) {
        // Piece 1 is left out: it takes the top three virtual cells.
        setEntry(t.placements[1][1], nextVirtual, 3);
        t.placements[1][1][4] = 0;
        emptyEntries(t, 1, 2);
        t.placementHighWater[1] = std::max<std::int16_t>(t.placementHighWater[1], 1);
        nextVirtual = 24;
    }
    if (m == 0) {
        for (int k = 2; k <= kPieceCount; ++k) emptyEntries(t, k, 1);
        for (int j = 1; j <= 6; ++j) {
            for (int k = 2; k <= kPieceCount; ++k) setEntry(t.placements[k][j], nextVirtual, 4);
            nextVirtual -= 4;
        }
        for (int k = 2; k <= kPieceCount; ++k)
            t.placementHighWater[k] = std::max<std::int16_t>(t.placementHighWater[k], 6);
        return;
    }
    if (m == 6) return;
    for (int k = 2; k <= kPieceCount; ++k) {
        // Move the list up by u places. Entries above the high-water mark are 0, and the table
        // leaves room for six virtual placements in front of the longest list, so nothing is lost.
        const int last = std::min<int>(t.placementHighWater[k], kPlacementSlots - u);
        // Source and destination overlap once a list is longer than u, hence memmove.
        std::memmove(t.placements[k][1 + u], t.placements[k][1], sizeof(t.placements[k][0]) * static_cast<unsigned>(last));
        t.placementHighWater[k] = static_cast<std::int16_t>(last + u);
    }
    for (int j = 1; j <= u; ++j) {
        // The pieces share the same blocks; the search's overlap test keeps two from taking one.
        for (int k = 2; k <= kPieceCount; ++k) setEntry(t.placements[k][j], nextVirtual, 4);
        nextVirtual -= 4;
    }
}

}  // namespace

void prepareSearch(const Figure& figure, SolverTables& t) {
    const Grid& g = t.cellNumbers;

    std::memset(t.neighbours, 0, sizeof t.neighbours);
    std::memset(t.cellColours, 0, sizeof t.cellColours);
    for (int a = 1; a <= figure.levelCount; ++a)
        for (int b = 1; b <= figure.rowCount; ++b)
            for (int c = 1; c <= figure.columnCount; ++c) {
                const int e = g.cells[a][b][c];
                if (e == 0) continue;
                t.neighbours[1][e] = static_cast<std::int16_t>(e);
                // Reads one cell beyond the box, so the grid's border must hold 0, meaning no
                // neighbour.
                t.neighbours[2][e] = g.cells[a][b][c - 1];
                t.neighbours[3][e] = g.cells[a][b][c + 1];
                t.neighbours[4][e] = g.cells[a][b - 1][c];
                t.neighbours[5][e] = g.cells[a][b + 1][c];
                t.neighbours[6][e] = g.cells[a - 1][b][c];
                t.neighbours[7][e] = g.cells[a + 1][b][c];
                t.cellColours[e] = static_cast<std::int16_t>((a + b + c) % 2);
            }
    int sum = 0;
    for (int e = 1; e <= kCellCount; ++e) {
        t.cellColours[e] = static_cast<std::int16_t>(2 * t.cellColours[e] - 1);
        sum += t.cellColours[e];
    }
    // A sum of 1 gives 6 / 2 = 3, odd, so the target is 1; a sum of -1 gives 2, so -1.
    t.colourTarget = static_cast<std::int16_t>((((sum + 5) / 2) % 2) != 0 ? 1 : -1);

    if (t.cubeCount < kCellCount) completeForSmallerFigure(t);
}

}  // namespace kaldo

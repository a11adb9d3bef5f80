/*
 * Decides whether pieces fixed on given cells can stand together in a figure. The placements are
 * taken in order, each compared with those before it, so the first failure ends the check and
 * names the later piece of a clash. For the shape test, the given cells and each rotation of the
 * piece are brought to one normal form, moved to the origin and sorted, and then compared cell by
 * cell.
 */
#include "solver/PlacedPieces.h"

#include <algorithm>

#include "model/CubeSymmetries.h"

namespace kaldo {

namespace {

bool before(const CubeOffset& a, const CubeOffset& b) {
    if (a.level != b.level) return a.level < b.level;
    if (a.row != b.row) return a.row < b.row;
    return a.column < b.column;
}

bool same(const CubeOffset& a, const CubeOffset& b) {
    return a.level == b.level && a.row == b.row && a.column == b.column;
}

// The cells moved so that the smallest coordinate on each axis is 0, then sorted.
void normalise(CubeOffset* cells, int n) {
    // Needs at least one cell, since the first one seeds the minimum.
    int low[3] = {cells[0].level, cells[0].row, cells[0].column};
    for (int i = 1; i < n; ++i) {
        low[0] = std::min(low[0], cells[i].level);
        low[1] = std::min(low[1], cells[i].row);
        low[2] = std::min(low[2], cells[i].column);
    }
    // Cells (2,3,5), (2,3,4), (2,4,4) have lows 2, 3, 4 and become (0,0,1), (0,0,0), (0,1,0); the
    // sort then puts (0,0,0) first.
    for (int i = 0; i < n; ++i) cells[i] = {cells[i].level - low[0], cells[i].row - low[1], cells[i].column - low[2]};
    std::sort(cells, cells + n, before);
}

}  // namespace

bool isPieceShape(int piece, const CubeOffset* cells, int cubes) {
    // The count must match before the copy below, which has room for four cells.
    if (piece < 1 || piece > kPieceCount || cubes != kPieceCubes[piece]) return false;
    CubeOffset given[4];
    std::copy(cells, cells + cubes, given);
    normalise(given, cubes);
    for (const CubeSymmetry& g : kCubeSymmetries) {
        // Pieces 5 and 6 mirror each other, so a reflection would let one pass as the other.
        if (g.mirror) continue;
        CubeOffset turned[4];
        for (int i = 0; i < cubes; ++i) {
            const CubeOffset& s = kPieceShapes[static_cast<std::size_t>(piece)][static_cast<std::size_t>(i)];
            const int in[3] = {s.level, s.row, s.column};
            int out[3];
            // A negative sign gives negative coordinates, which normalise moves back to 0 or
            // above.
            for (int a = 0; a < 3; ++a) out[a] = g.sign[a] * in[g.from[a]];
            turned[i] = {out[0], out[1], out[2]};
        }
        normalise(turned, cubes);
        if (std::equal(turned, turned + cubes, given, same)) return true;
    }
    return false;
}

PlacementFault checkPlacements(const Grid& figure, const PlacedPieces& placed, int& which) {
    for (which = 0; which < placed.count; ++which) {
        const PlacedPiece& p = placed.placed[which];
        for (int j = 0; j < which; ++j)
            if (placed.placed[j].piece == p.piece) return PlacementFault::PlacedTwice;
        for (int i = 0; i < p.cubes; ++i)
            for (int j = 0; j < i; ++j)
                if (same(p.cell[i], p.cell[j])) return PlacementFault::CellTwice;
        for (int i = 0; i < p.cubes; ++i) {
            const CubeOffset& c = p.cell[i];
            const bool inGrid = c.level >= 1 && c.level <= kGridMax && c.row >= 1 && c.row <= kGridMax &&
                                c.column >= 1 && c.column <= kGridMax;
            // The range test comes first, so the grid is read only at coordinates from 1 to
            // kGridMax.
            if (!inGrid || figure.at(c.level, c.row, c.column) == 0) return PlacementFault::Outside;
        }
        if (!isPieceShape(p.piece, p.cell, p.cubes)) return PlacementFault::NotTheShape;
        for (int j = 0; j < which; ++j)
            for (int a = 0; a < placed.placed[j].cubes; ++a)
                for (int i = 0; i < p.cubes; ++i)
                    if (same(placed.placed[j].cell[a], p.cell[i])) return PlacementFault::Overlap;
    }
    // The loop leaves the placement count here; -1 says that no placement failed.
    which = -1;
    return PlacementFault::None;
}

const char* placementFaultText(PlacementFault fault) {
    switch (fault) {
        case PlacementFault::None: return "";
        case PlacementFault::PlacedTwice: return "is placed twice";
        case PlacementFault::CellTwice: return "names a cell twice";
        case PlacementFault::Outside: return "has a cell that is not a cube of the figure";
        case PlacementFault::NotTheShape: return "is not the shape of that piece in any of its 24 orientations";
        case PlacementFault::Overlap: return "overlaps a piece placed before it";
    }
    return "";
}

}  // namespace kaldo

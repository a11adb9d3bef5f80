// Pieces placed before a count: which cells are a piece's shape, and the checks of a set of
// placements in a figure, each refusal on the placement that causes it.
#include <gtest/gtest.h>

#include "model/CubeSymmetries.h"
#include "solver/PlacedPieces.h"

namespace kaldo {
namespace {

// Piece k moved by symmetry g and by (2, 3, 4), so that every cell is at least 1.
PlacedPiece moved(int k, const CubeSymmetry& g) {
    PlacedPiece p;
    p.piece = k;
    p.cubes = kPieceCubes[k];
    for (int i = 0; i < p.cubes; ++i) {
        const CubeOffset& s = kPieceShapes[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
        const int in[3] = {s.level, s.row, s.column};
        int out[3];
        for (int a = 0; a < 3; ++a) out[a] = g.sign[a] * in[g.from[a]];
        p.cell[i] = {out[0] + 2, out[1] + 3, out[2] + 4};
    }
    return p;
}

// Every rotation of every piece is its shape; a mirror image is the shape of the piece itself
// for all but the twisted pair, which trade places; no other piece shares a shape.
TEST(PlacedPieces, ShapesAreTheRotationsAndNeverAMirrorImage) {
    for (int k = 1; k <= kPieceCount; ++k)
        for (const CubeSymmetry& g : kCubeSymmetries) {
            const PlacedPiece p = moved(k, g);
            const int mirrorPiece = g.mirror && (k == 5 || k == 6) ? 11 - k : k;
            for (int other = 1; other <= kPieceCount; ++other)
                EXPECT_EQ(isPieceShape(other, p.cell, p.cubes), other == mirrorPiece)
                    << "piece " << k << " moved, as piece " << other << (g.mirror ? ", mirrored" : "");
        }
    // Three cubes in a row, or four in a square, are no piece.
    const CubeOffset row[3] = {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}};
    const CubeOffset square[4] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2}};
    for (int other = 1; other <= kPieceCount; ++other) {
        EXPECT_FALSE(isPieceShape(other, row, 3)) << other;
        EXPECT_FALSE(isPieceShape(other, square, 4)) << other;
    }
}

TEST(PlacedPieces, EachFaultIsFoundOnThePlacementThatCausesIt) {
    Grid cube;
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) cube.at(l, r, c) = 1;
    const PlacedPiece v{1, 3, {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}}};
    const PlacedPiece t{3, 4, {{3, 1, 1}, {3, 1, 2}, {3, 1, 3}, {3, 2, 2}}};
    struct Case {
        PlacedPiece second;
        PlacementFault fault;
    };
    const Case cases[] = {
        {t, PlacementFault::None},
        {v, PlacementFault::PlacedTwice},
        {{3, 4, {{3, 1, 1}, {3, 1, 2}, {3, 1, 1}, {3, 2, 2}}}, PlacementFault::CellTwice},
        {{3, 4, {{3, 1, 2}, {3, 1, 3}, {3, 1, 4}, {3, 2, 3}}}, PlacementFault::Outside},
        {{3, 4, {{0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {1, 2, 2}}}, PlacementFault::Outside},
        {{3, 4, {{3, 1, 1}, {3, 1, 2}, {3, 1, 3}, {3, 2, 1}}}, PlacementFault::NotTheShape},
        {{3, 4, {{1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {2, 2, 2}}}, PlacementFault::Overlap},
    };
    for (const Case& c : cases) {
        PlacedPieces placed;
        placed.count = 2;
        placed.placed[0] = v;
        placed.placed[1] = c.second;
        int which = 0;
        EXPECT_EQ(checkPlacements(cube, placed, which), c.fault);
        EXPECT_EQ(which, c.fault == PlacementFault::None ? -1 : 1);
    }
}

}  // namespace
}  // namespace kaldo

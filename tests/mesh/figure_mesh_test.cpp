// The mesh builder over a table of figures (a solved cube, a hollow block, overhangs, a bridge,
// an unsolved figure): every face checked against the cubes it was made from by rules applied
// here (one face per uncovered side, a unit square on that side, counter-clockwise seen from
// outside), the surface closed (every directed edge met once the other way), the volume by the
// divergence theorem, and each edge's kind against the faces found beside it in the list.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mesh/FigureMesh.h"
#include "model/Figure.h"

namespace kaldo::test {
namespace {

using Vec = std::array<int, 3>;

struct MeshCase {
    const char* name;
    std::vector<std::vector<std::string>> levels;  // lowest level first
};

// A solution of the cube (pieces as digits), a block with a hidden hole, a figure whose upper
// cubes hang over empty cells, two pieces touching along a plane, and unsolved digits.
const std::vector<MeshCase> kFigures = {
    {"solved cube", {{"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}}},
    {"hollow block", {{"999", "999", "999"}, {"999", "9.9", "999"}, {"999", "999", "999"}}},
    {"overhang", {{"1..", "..."}, {"11.", ".3."}, {"333", ".3."}}},
    {"bridge", {{"2...2"}, {"22222"}}},
    {"two pieces side by side", {{"5566", "5566"}}},
    {"unsolved digits", {{"89", "9."}, {"9.", ".."}}},
};

Figure figureOf(const MeshCase& c) {
    Figure f;
    setFigure(f, c.levels);
    return f;
}

Vec minus(Vec a, const Vec& b) {
    for (int i = 0; i < 3; ++i) a[i] -= b[i];
    return a;
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

int value(const Grid& g, int l, int r, int c) {
    if (l < 1 || r < 1 || c < 1 || l > kGridMax || r > kGridMax || c > kGridMax) return 0;
    return g.at(l, r, c);
}
int pieceOf(int v) { return v >= 1 && v <= 7 ? v : 0; }

// The sides a face should exist on, worked out from the grid alone: for each cube, each of the
// six neighbours that is empty (or, for EachPiece, of another piece).
std::multiset<std::pair<Vec, Vec>> expectedSides(const Grid& g, MeshScope scope) {
    std::multiset<std::pair<Vec, Vec>> sides;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                if (g.at(l, r, c) == 0) continue;
                // (dl, dr, dc) and the matching outward normal in x, y, z.
                const std::array<std::pair<Vec, Vec>, 6> around{{{{0, 0, -1}, {-1, 0, 0}},
                                                                 {{0, 0, 1}, {1, 0, 0}},
                                                                 {{0, 1, 0}, {0, -1, 0}},
                                                                 {{0, -1, 0}, {0, 1, 0}},
                                                                 {{-1, 0, 0}, {0, 0, -1}},
                                                                 {{1, 0, 0}, {0, 0, 1}}}};
                for (const auto& [d, normal] : around) {
                    const int there = value(g, l + d[0], r + d[1], c + d[2]);
                    const bool covered = there != 0 && (scope == MeshScope::WholeFigure ||
                                                        pieceOf(there) == pieceOf(g.at(l, r, c)));
                    if (!covered) sides.insert({Vec{l, r, c}, normal});
                }
            }
    return sides;
}

TEST(FigureMesh, EveryFaceIsAnUncoveredSideOfItsCubeWoundOutward) {
    for (const MeshCase& c : kFigures)
        for (MeshScope scope : {MeshScope::WholeFigure, MeshScope::EachPiece}) {
            SCOPED_TRACE(std::string(c.name) + (scope == MeshScope::WholeFigure ? " whole" : " pieces"));
            const Figure f = figureOf(c);
            const FigureMesh mesh = buildMesh(f.grid, scope);
            std::multiset<std::pair<Vec, Vec>> sides;
            for (const MeshFace& face : mesh.faces) {
                const auto [l, r, col] = face.cell;
                sides.insert({face.cell, face.normal});
                EXPECT_EQ(face.piece, pieceOf(f.grid.at(l, r, col)));
                // The cube's box, and the face's corners on its side of that box.
                const Vec low{col - 1, -r, l - 1};
                int axis = -1;
                for (int i = 0; i < 3; ++i)
                    if (face.normal[i] != 0) axis = i;
                ASSERT_NE(axis, -1);
                std::set<Vec> corners(face.corners.begin(), face.corners.end());
                EXPECT_EQ(corners.size(), 4u);
                for (const Vec& p : face.corners)
                    for (int i = 0; i < 3; ++i) {
                        if (i == axis)
                            EXPECT_EQ(p[i], low[i] + (face.normal[i] > 0 ? 1 : 0));
                        else
                            EXPECT_TRUE(p[i] == low[i] || p[i] == low[i] + 1);
                    }
                // Counter-clockwise seen from outside: each turn of the boundary is about +normal.
                for (int k = 0; k < 4; ++k) {
                    const Vec turn = cross(minus(face.corners[(k + 1) % 4], face.corners[k]),
                                           minus(face.corners[(k + 2) % 4], face.corners[(k + 1) % 4]));
                    EXPECT_EQ(turn, face.normal);
                }
            }
            EXPECT_EQ(sides, expectedSides(f.grid, scope));
        }
}

TEST(FigureMesh, EachSurfaceIsClosedAndEnclosesItsCubes) {
    for (const MeshCase& c : kFigures)
        for (MeshScope scope : {MeshScope::WholeFigure, MeshScope::EachPiece}) {
            SCOPED_TRACE(std::string(c.name) + (scope == MeshScope::WholeFigure ? " whole" : " pieces"));
            const Figure f = figureOf(c);
            const FigureMesh mesh = buildMesh(f.grid, scope);
            // Surfaces: the whole figure, or one per piece.
            std::map<int, std::map<std::pair<Vec, Vec>, int>> edges;  // surface -> directed edge -> uses
            std::map<int, long> volume6;                               // surface -> 6 x volume
            std::map<int, long> cubes;
            for (const MeshFace& face : mesh.faces) {
                const int surface = scope == MeshScope::WholeFigure ? 0 : face.piece;
                for (int k = 0; k < 4; ++k) ++edges[surface][{face.corners[k], face.corners[(k + 1) % 4]}];
                // Divergence theorem: the volume is the sum over faces of (point . normal) x area / 3;
                // doubled points keep it whole (a face's centre doubled is the corners' sum / 2).
                long dot = 0;
                for (int i = 0; i < 3; ++i) dot += (face.corners[0][i] + face.corners[2][i]) * face.normal[i];
                volume6[surface] += dot;  // 2 x (centre . normal), and area 1: 6 x volume over 3 faces
            }
            for (int l = 1; l <= kGridMax; ++l)
                for (int r = 1; r <= kGridMax; ++r)
                    for (int col = 1; col <= kGridMax; ++col)
                        if (f.grid.at(l, r, col) != 0)
                            ++cubes[scope == MeshScope::WholeFigure ? 0 : pieceOf(f.grid.at(l, r, col))];
            for (const auto& [surface, uses] : edges)
                for (const auto& [edge, count] : uses) {
                    const auto back = uses.find({edge.second, edge.first});
                    EXPECT_TRUE(back != uses.end() && back->second == count)
                        << "surface " << surface << ": an edge without its way back";
                }
            for (const auto& [surface, n] : cubes) EXPECT_EQ(volume6[surface], 6 * n) << "surface " << surface;
            EXPECT_EQ(volume6.size(), cubes.size());
        }
}

TEST(FigureMesh, AnEdgeIsInnerExactlyWhenTheSamePieceGoesOnInTheSamePlane) {
    for (const MeshCase& c : kFigures)
        for (MeshScope scope : {MeshScope::WholeFigure, MeshScope::EachPiece}) {
            SCOPED_TRACE(std::string(c.name) + (scope == MeshScope::WholeFigure ? " whole" : " pieces"));
            const FigureMesh mesh = buildMesh(figureOf(c).grid, scope);
            // Every face by its plane (normal) and piece, with its directed edges.
            std::set<std::tuple<Vec, int, Vec, Vec>> edgesOf;
            for (const MeshFace& face : mesh.faces)
                for (int k = 0; k < 4; ++k)
                    edgesOf.insert({face.normal, face.piece, face.corners[k], face.corners[(k + 1) % 4]});
            int inner = 0, outline = 0;
            for (const MeshFace& face : mesh.faces)
                for (int k = 0; k < 4; ++k) {
                    const bool besideInPlane =
                        edgesOf.count({face.normal, face.piece, face.corners[(k + 1) % 4], face.corners[k]}) > 0;
                    EXPECT_EQ(face.edges[k] == EdgeKind::Inner, besideInPlane);
                    (face.edges[k] == EdgeKind::Inner ? inner : outline)++;
                }
            EXPECT_GT(outline, 0);
        }
}

// Known numbers: the cube's solution has 54 faces whole and more once pieces keep the faces
// where they meet; piece 0 for every cube of an unsolved figure whatever its digit.
TEST(FigureMesh, FaceCountsAndPiecesOfKnownFigures) {
    const Figure cube = figureOf(kFigures[0]);
    EXPECT_EQ(buildMesh(cube.grid, MeshScope::WholeFigure).faces.size(), 54u);
    // 7 pieces: 6 x 4 cubes and 1 x 3 cubes; each four-cube piece has 18 sides uncovered, piece 1 has 14.
    EXPECT_EQ(buildMesh(cube.grid, MeshScope::EachPiece).faces.size(), 6u * 18u + 14u);
    const Figure loose = figureOf(kFigures[5]);
    for (const MeshFace& face : buildMesh(loose.grid, MeshScope::EachPiece).faces) EXPECT_EQ(face.piece, 0);
    // Unsolved digits 8 and 9 are one piece: nothing between them.
    EXPECT_EQ(buildMesh(loose.grid, MeshScope::EachPiece).faces.size(),
              buildMesh(loose.grid, MeshScope::WholeFigure).faces.size());
    EXPECT_TRUE(buildMesh(Grid{}, MeshScope::WholeFigure).faces.empty());
}

}  // namespace
}  // namespace kaldo::test

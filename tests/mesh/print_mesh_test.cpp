// The solids for printing over a table of figures (a solved cube, a block with a hidden hole, a
// tunnel, overhangs, a bridge, cubes that meet only along an edge, the mushroom) with and without
// a gap, whole and as pieces apart: every edge met once each way, every triangle facing out
// (a point just outside it is outside the solid, one just inside is inside, both told from the
// cubes here), the volume by the divergence theorem against the moved-in cubes' volume worked
// out here cell by cell, the bounding boxes, and the pieces apart on the plate.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mesh/PrintFigures.h"
#include "mesh/FigureMesh.h"
#include "mesh/PrintMesh.h"
#include "model/Figure.h"

namespace kaldo::test {
namespace {

using Point = std::array<double, 3>;
using Cell = std::array<int, 3>;  // x, y, z of the cube's lowest corner, in units

// The cubes of each solid: key 0 for the whole figure (or cubes of no piece), else the piece.
std::map<int, std::vector<Cell>> solidsOf(const Grid& g, PrintLayout layout) {
    std::map<int, std::vector<Cell>> solids;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (g.at(l, r, c) != 0)
                    solids[layout == PrintLayout::WholeFigure || g.at(l, r, c) > 7 ? 0 : g.at(l, r, c)].push_back({c - 1, -r, l - 1});
    return solids;
}

// Whether a point (millimetres, in the cubes' own place) is inside the cubes moved in by the gap:
// every cube within the gap of it, along each axis, is one of them.
bool insideMovedIn(const std::set<Cell>& cubes, const Point& p, const PrintSizes& s) {
    std::array<int, 3> first{}, last{};
    for (int a = 0; a < 3; ++a) {
        first[a] = static_cast<int>(std::floor((p[a] - s.gap) / s.unit));
        last[a] = static_cast<int>(std::floor((p[a] + s.gap) / s.unit));
    }
    for (int x = first[0]; x <= last[0]; ++x)
        for (int y = first[1]; y <= last[1]; ++y)
            for (int z = first[2]; z <= last[2]; ++z)
                if (!cubes.count({x, y, z})) return false;
    return true;
}

// The volume of the moved-in cubes, cell by cell: each cube cut into 3 x 3 x 3 boxes (gap, the
// rest, gap along each axis); a corner, edge or side box stays when the cubes beside it that way
// are there.
double movedInVolume(const std::set<Cell>& cubes, const PrintSizes& s) {
    const std::array<double, 3> width{s.gap, s.unit - 2 * s.gap, s.gap};
    double volume = 0;
    for (const Cell& c : cubes)
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k) {
                    bool kept = true;
                    for (int di : {0, i})
                        for (int dj : {0, j})
                            for (int dk : {0, k}) kept = kept && cubes.count({c[0] + di, c[1] + dj, c[2] + dk});
                    if (kept) volume += width[i + 1] * width[j + 1] * width[k + 1];
                }
    return volume;
}

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Box {
    Point low, high;
};
Box boxOf(const PrintSolid& solid) {
    Box box{solid.vertices.at(0), solid.vertices.at(0)};
    for (const Point& p : solid.vertices)
        for (int a = 0; a < 3; ++a) {
            box.low[a] = std::min(box.low[a], p[a]);
            box.high[a] = std::max(box.high[a], p[a]);
        }
    return box;
}

// The cubes turned as a solid says it turned them: each centre by the matrix.
std::vector<Cell> turned(const PrintTurn& turn, const std::vector<Cell>& cells) {
    std::vector<Cell> out;
    for (const Cell& c : cells) {
        Cell t{};
        for (int a = 0; a < 3; ++a) {
            int twice = 0;
            for (int b = 0; b < 3; ++b) twice += turn[a][b] * (2 * c[b] + 1);
            t[a] = (twice - 1) / 2;
        }
        out.push_back(t);
    }
    return out;
}

void checkSolid(const PrintSolid& solid, const std::vector<Cell>& cells, const PrintSizes& s) {
    const std::set<Cell> cubes(cells.begin(), cells.end());
    ASSERT_FALSE(solid.vertices.empty());
    // Closed and consistently wound: each directed edge once, and its way back once.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& t : solid.triangles)
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(t[k], solid.vertices.size());
            ++edges[{t[k], t[(k + 1) % 3]}];
        }
    for (const auto& [edge, uses] : edges) {
        EXPECT_EQ(uses, 1);
        const auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge without its way back";
    }
    // The box: the cells' box, less the gap on each side.
    Cell low = cells[0], high = cells[0];
    for (const Cell& c : cells)
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]), high[a] = std::max(high[a], c[a]);
    const Box box = boxOf(solid);
    Point shift{};  // from the plate back to the cubes' own place
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.high[a] - box.low[a], (high[a] - low[a] + 1) * s.unit - 2 * s.gap, 1e-9);
        shift[a] = low[a] * s.unit + s.gap - box.low[a];
    }
    EXPECT_NEAR(box.low[2], 0, 1e-9) << "stands on the plate";
    // Facing out, and the volume.
    double volume6 = 0;
    const double step = std::min(s.unit, s.gap > 0 ? s.gap : s.unit) / 8;
    for (const auto& t : solid.triangles) {
        const Point& p0 = solid.vertices[t[0]];
        const Point& p1 = solid.vertices[t[1]];
        const Point& p2 = solid.vertices[t[2]];
        const Point n = cross(sub(p1, p0), sub(p2, p0));
        const double length = std::sqrt(dot(n, n));
        ASSERT_GT(length, 1e-12) << "a triangle without area";
        volume6 += dot(p0, cross(p1, p2));
        Point centre{};
        for (int a = 0; a < 3; ++a) centre[a] = (p0[a] + p1[a] + p2[a]) / 3 + shift[a];
        Point out = centre, in = centre;
        for (int a = 0; a < 3; ++a) {
            out[a] += n[a] / length * step;
            in[a] -= n[a] / length * step;
        }
        EXPECT_FALSE(insideMovedIn(cubes, out, s));
        EXPECT_TRUE(insideMovedIn(cubes, in, s));
    }
    EXPECT_NEAR(volume6 / 6, movedInVolume(cubes, s), 1e-6 * s.unit * s.unit * s.unit);
}

TEST(PrintMesh, EverySolidIsClosedFacesOutAndHasTheVolumeAndBoxOfItsCubes) {
    for (const PrintCase& c : kPrintFigures)
        for (PrintLayout layout : {PrintLayout::WholeFigure, PrintLayout::PiecesApart})
            for (const PrintSizes sizes : {PrintSizes{10, 0}, PrintSizes{10, 0.3}, PrintSizes{16, 2.5}}) {
                // With no gap, cubes that meet only along an edge share it as four triangles.
                if (c.edgeContact && layout == PrintLayout::WholeFigure && sizes.gap == 0) continue;
                SCOPED_TRACE(std::string(c.name) + (layout == PrintLayout::WholeFigure ? " whole" : " apart") +
                             " gap " + std::to_string(sizes.gap));
                Figure f;
                setFigure(f, c.levels);
                const auto cells = solidsOf(f.grid, layout);
                const std::vector<PrintSolid> solids = buildPrintSolids(f.grid, layout, sizes);
                ASSERT_EQ(solids.size(), cells.size());
                std::size_t i = 0;
                for (const auto& [piece, cubes] : cells) {
                    EXPECT_EQ(solids[i].piece, piece);
                    // Pieces apart lie turned for printing; the figure as one solid stands as it is.
                    if (layout == PrintLayout::WholeFigure) {
                        EXPECT_EQ(solids[i].turn, kNoTurn);
                    }
                    checkSolid(solids[i], turned(solids[i].turn, cubes), sizes);
                    ++i;
                }
                if (layout == PrintLayout::WholeFigure) {
                    const Box box = boxOf(solids[0]);
                    for (int a = 0; a < 3; ++a) EXPECT_NEAR(box.low[a], 0, 1e-9);
                }
                // Apart on the plate: no two boxes on one plate overlap, seen from above, by less than a unit.
                for (std::size_t p = 0; p < solids.size(); ++p)
                    for (std::size_t q = p + 1; q < solids.size(); ++q) {
                        if (solids[p].plate != solids[q].plate) continue;
                        const Box a = boxOf(solids[p]), b = boxOf(solids[q]);
                        const bool apartX = a.high[0] + sizes.unit <= b.low[0] + 1e-9 || b.high[0] + sizes.unit <= a.low[0] + 1e-9;
                        const bool apartY = a.high[1] + sizes.unit <= b.low[1] + 1e-9 || b.high[1] + sizes.unit <= a.low[1] + 1e-9;
                        EXPECT_TRUE(apartX || apartY) << "solids " << p << " and " << q;
                    }
            }
}

// The solved cube's pieces (cells as the solids' cells: x, y, z of their lowest corners).
std::map<int, std::vector<Cell>> somaPieces() { return solidsOf([] {
    Figure f;
    setFigure(f, kPrintFigures.front().levels);
    return f.grid;
}(), PrintLayout::PiecesApart); }

// The 24 turns, made here from two quarter turns: about x and about z.
std::vector<PrintTurn> everyTurn() {
    const PrintTurn aboutX{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, aboutZ{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    auto times = [](const PrintTurn& a, const PrintTurn& b) {
        PrintTurn t{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) t[i][j] += a[i][k] * b[k][j];
        return t;
    };
    std::set<PrintTurn> seen{kNoTurn};
    std::vector<PrintTurn> all{kNoTurn};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const PrintTurn& q : {aboutX, aboutZ})
            if (seen.insert(times(q, all[i])).second) all.push_back(times(q, all[i]));
    return all;
}

// A grid holding `cells` as piece `piece`, moved to start at cell 2 on each axis.
Grid gridOf(const std::vector<Cell>& cells, int piece) {
    Cell low = cells[0];
    for (const Cell& c : cells)
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]);
    Grid g;
    // The inverse of the cells' coordinates: x = column - 1, y = -row, z = level - 1.
    for (const Cell& c : cells) g.at(c[2] - low[2] + 2, -(c[1] - low[1]) + 8, c[0] - low[0] + 2) = static_cast<std::int16_t>(piece);
    return g;
}

// The lowest height, in cubes, at which the cubes lie with each cube above the plate on one of its own.
int lowestFlatHeight(const std::vector<Cell>& cells) {
    int best = 1 << 20;
    for (const PrintTurn& t : everyTurn()) {
        const std::vector<Cell> c = turned(t, cells);
        const std::set<Cell> in(c.begin(), c.end());
        int low = c[0][2], high = c[0][2];
        for (const Cell& x : c) low = std::min(low, x[2]), high = std::max(high, x[2]);
        bool flat = true;
        for (const Cell& x : c) flat = flat && (x[2] == low || in.count({x[0], x[1], x[2] - 1}));
        if (flat) best = std::min(best, high - low + 1);
    }
    return best;
}

// Every piece of the puzzle, in each of its 24 poses in a figure, prints lying with no face
// turned down above the plate (told from the triangles), as low as it can lie so, as a proper
// turn of its cubes; the solved cube's own poses need supports for some pieces.
TEST(PrintMesh, EveryPieceLiesFlatInItsLowestPoseWithNothingOverhanging) {
    const std::map<int, std::vector<Cell>> pieces = somaPieces();
    ASSERT_EQ(pieces.size(), 7u);
    std::size_t standingOverhangs = 0;
    for (const auto& [piece, cubes] : pieces) standingOverhangs += overhangingCubes(cubes) > 0;
    EXPECT_GE(standingOverhangs, 2u) << "the solved cube's poses are not all flat, so the turn matters";
    for (const PrintSizes sizes : {PrintSizes{15, 0.1}, PrintSizes{10, 0}, PrintSizes{20, 1.5}})
        for (const auto& [piece, cubes] : pieces)
            for (const PrintTurn& pose : everyTurn()) {
                SCOPED_TRACE("piece " + std::to_string(piece) + " gap " + std::to_string(sizes.gap));
                const std::vector<PrintSolid> solids =
                    buildPrintSolids(gridOf(turned(pose, cubes), piece), PrintLayout::PiecesApart, sizes);
                ASSERT_EQ(solids.size(), 1u);
                const PrintSolid& s = solids[0];
                const PrintTurn& t = s.turn;
                const int det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                                t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                                t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
                EXPECT_EQ(det, 1) << "a mirror image would turn piece 5 into piece 6";
                const Box box = boxOf(s);
                EXPECT_NEAR(box.low[2], 0, 1e-9);
                EXPECT_NEAR(box.high[2], lowestFlatHeight(cubes) * sizes.unit - 2 * sizes.gap, 1e-9);
                for (const auto& tri : s.triangles) {
                    const Point& p0 = s.vertices[tri[0]];
                    const Point n = cross(sub(s.vertices[tri[1]], p0), sub(s.vertices[tri[2]], p0));
                    if (n[2] >= 0) continue;
                    for (const std::uint32_t v : tri) EXPECT_NEAR(s.vertices[v][2], 0, 1e-9) << "a face down above the plate";
                }
            }
}

// The pieces lie on plates of the size given: within each plate, one unit apart; a plate too
// small for all takes more plates, and one too small for a piece says so.
TEST(PrintMesh, PiecesAreLaidOutOnPlatesOfTheGivenSize) {
    Figure cube;
    setFigure(cube, kPrintFigures.front().levels);
    struct Case {
        double unit, width, depth;
        int plates;
        bool allFit;
    };
    for (const Case& c : std::vector<Case>{{15, 180, 180, 1, true},
                                           {15, 100, 100, 2, true},
                                           {15, 45, 45, 7, true},
                                           {20, 45, 80, 7, true},  // each piece turned to lie along y
                                           {20, 50, 50, 7, false},
                                           {30, 250, 150, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.depth));
        const PrintSizes sizes{c.unit, 0.1, c.width, c.depth};
        const std::vector<PrintSolid> solids = buildPrintSolids(cube.grid, PrintLayout::PiecesApart, sizes);
        ASSERT_EQ(solids.size(), 7u);
        EXPECT_EQ(plateCount(solids), c.plates);
        bool allFit = true;
        for (std::size_t p = 0; p < solids.size(); ++p) {
            allFit = allFit && solids[p].fitsPlate;
            if (p > 0) {
                EXPECT_LE(solids[p - 1].plate, solids[p].plate) << "plates in order of the pieces";
            }
            const Box a = boxOf(solids[p]);
            if (solids[p].fitsPlate) {
                EXPECT_GE(a.low[0], -1e-9);
                EXPECT_GE(a.low[1], -1e-9);
                EXPECT_LE(a.high[0], c.width + 1e-9);
                EXPECT_LE(a.high[1], c.depth + 1e-9);
            } else {
                for (std::size_t q = 0; q < solids.size(); ++q)
                    if (q != p) {
                        EXPECT_NE(solids[q].plate, solids[p].plate) << "a piece larger than a plate lies alone";
                    }
            }
            for (std::size_t q = p + 1; q < solids.size(); ++q) {
                if (solids[p].plate != solids[q].plate) continue;
                const Box b = boxOf(solids[q]);
                const bool apartX = a.high[0] + c.unit <= b.low[0] + 1e-9 || b.high[0] + c.unit <= a.low[0] + 1e-9;
                const bool apartY = a.high[1] + c.unit <= b.low[1] + 1e-9 || b.high[1] + c.unit <= a.low[1] + 1e-9;
                EXPECT_TRUE(apartX || apartY) << "solids " << p << " and " << q;
            }
        }
        EXPECT_EQ(allFit, c.allFit);
    }
}

// Coplanar faces are joined where that takes fewer triangles: the cube as one solid has six
// sides of 3 x 3 squares, each a fan of 12 triangles instead of 18.
TEST(PrintMesh, CoplanarFacesAreJoinedWhereThatTakesFewerTriangles) {
    Figure cube;
    setFigure(cube, {{"111", "111", "111"}, {"111", "111", "111"}, {"111", "111", "111"}});
    const std::vector<PrintSolid> whole = buildPrintSolids(cube.grid, PrintLayout::WholeFigure, {10, 0});
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].triangles.size(), 6u * 12u);
    EXPECT_LT(whole[0].triangles.size(), 2 * buildMesh(cube.grid, MeshScope::WholeFigure).faces.size());
    // A single cube stays twelve triangles.
    Figure one;
    setFigure(one, {{"1"}});
    EXPECT_EQ(buildPrintSolids(one.grid, PrintLayout::WholeFigure, {10, 0.2})[0].triangles.size(), 12u);
    EXPECT_TRUE(buildPrintSolids(Grid{}, PrintLayout::PiecesApart, {}).empty());
}

TEST(PrintMesh, SizesThatCannotBePrintedAreNamed) {
    struct Case {
        PrintSizes sizes;
        bool fine;
    };
    for (const Case& c : std::vector<Case>{{{15, 0.1}, true},
                                           {{15, 0}, true},
                                           {{0.5, 0.1}, true},
                                           {{0, 0}, false},
                                           {{-3, 0}, false},
                                           {{1001, 0}, false},
                                           {{15, -0.1}, false},
                                           {{15, 3.75}, false},
                                           {{15, 3.7}, true},
                                           {{std::nan(""), 0}, false},
                                           {{15, 0.1, 0, 180}, false},
                                           {{15, 0.1, 180, 10001}, false},
                                           {{15, 0.1, 10000, 0.5}, true},
                                           {{15, std::nan("")}, false}}) {
        SCOPED_TRACE(std::to_string(c.sizes.unit) + " " + std::to_string(c.sizes.gap));
        EXPECT_EQ(printSizesProblem(c.sizes).empty(), c.fine);
    }
}

// The edges where cubes of one solid meet only along that edge: counted for the figure as one
// solid and for each piece apart (cubes of two pieces are two solids).
TEST(PrintMesh, EdgesWhereCubesMeetOnlyAlongThemAreCounted) {
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> levels;
        std::size_t whole, apart;
    } cases[] = {
        {"two pieces along an edge", {{"1.", ".2"}}, 1, 0},
        {"a ring joined along two edges", {{"11.", "1.2", ".22"}}, 2, 0},
        {"one piece along an edge across two levels", {{"1.", ".."}, {".1", ".."}}, 1, 1},
        {"an edge along the rows", {{"1.", ".."}, {"..", "1."}}, 1, 1},
        {"a corner only", {{"1.", ".."}, {"..", ".2"}}, 0, 0},
        {"three around the edge", {{"11", "1."}}, 0, 0},
        {"the solved cube", kPrintFigures.front().levels, 0, 0},
        {"a wall at the grid's far side", {{"...............1", "..............1."}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Figure f;
        setFigure(f, c.levels);
        EXPECT_EQ(edgeOnlyContacts(f.grid, PrintLayout::WholeFigure), c.whole);
        EXPECT_EQ(edgeOnlyContacts(f.grid, PrintLayout::PiecesApart), c.apart);
    }
}

}  // namespace
}  // namespace kaldo::test

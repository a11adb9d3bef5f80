#include "mesh/PrintMesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "mesh/FigureMesh.h"
#include "model/Figure.h"
#include "model/PieceSet.h"

namespace kaldo {

namespace {

using Point = std::array<double, 3>;
using Index = std::array<int, 3>;

// A solid's cubes as whole-unit cells (x, y, z of their lowest corner), with their box.
struct CellSet {
    Index low{}, high{};  // the box of the cells, both included
    std::vector<char> filled;

    bool has(const Index& at) const {
        for (int a = 0; a < 3; ++a)
            if (at[a] < low[a] || at[a] > high[a]) return false;
        return filled[offset(at)] != 0;
    }
    std::size_t offset(const Index& at) const {
        const int nx = high[0] - low[0] + 1, ny = high[1] - low[1] + 1;
        return static_cast<std::size_t>(((at[2] - low[2]) * ny + (at[1] - low[1])) * nx + (at[0] - low[0]));
    }
};

CellSet cellSet(const std::vector<Index>& cells) {
    CellSet set;
    set.low = set.high = cells.front();
    for (const Index& c : cells)
        for (int a = 0; a < 3; ++a) {
            set.low[a] = std::min(set.low[a], c[a]);
            set.high[a] = std::max(set.high[a], c[a]);
        }
    std::size_t size = 1;
    for (int a = 0; a < 3; ++a) size *= static_cast<std::size_t>(set.high[a] - set.low[a] + 1);
    set.filled.assign(size, 0);
    for (const Index& c : cells) set.filled[set.offset(c)] = 1;
    return set;
}

// Along one axis the solid is cut into bands: with a gap, a band of width 2 x gap around each
// whole coordinate t (a point there is inside only when cells t - 1 and t both are) and the band
// between them inside cell t; without a gap just the cells. A box of bands is inside the moved-in
// solid exactly when every cell its bands touch is a cell of the solid.
struct Band {
    int firstCell, lastCell;  // the cells a point of the band is within the gap of
};
struct Axis {
    std::vector<double> cuts;  // band k runs from cuts[k] to cuts[k + 1], in millimetres
    std::vector<Band> bands;
};

Axis axisOf(int low, int high, const PrintSizes& sizes) {
    Axis axis;
    const bool gap = sizes.gap > 0;
    for (int t = low; t <= high + 1; ++t) {
        const double at = t * sizes.unit;
        if (gap) {
            axis.cuts.push_back(at - sizes.gap);
            axis.bands.push_back({t - 1, t});
        }
        axis.cuts.push_back(at + sizes.gap);
        if (t <= high) axis.bands.push_back({t, t});
    }
    return axis;
}

class SolidBuilder {
public:
    SolidBuilder(const CellSet& cells, const PrintSizes& sizes) {
        for (int a = 0; a < 3; ++a) axes_[a] = axisOf(cells.low[a], cells.high[a], sizes);
        for (int a = 0; a < 3; ++a) count_[a] = static_cast<int>(axes_[a].bands.size());
        inside_.resize(static_cast<std::size_t>(count_[0]) * count_[1] * count_[2]);
        for (int k = 0; k < count_[2]; ++k)
            for (int j = 0; j < count_[1]; ++j)
                for (int i = 0; i < count_[0]; ++i) inside_[boxOffset({i, j, k})] = boxInside(cells, {i, j, k});
    }
    // Boxes between given cuts, each inside or not (x fastest, then y, then z).
    SolidBuilder(const std::array<std::vector<double>, 3>& cuts, std::vector<char> inside) : inside_(std::move(inside)) {
        for (int a = 0; a < 3; ++a) {
            axes_[a].cuts = cuts[a];
            count_[a] = static_cast<int>(cuts[a].size()) - 1;
        }
    }

    PrintSolid build(int piece) {
        solid_.piece = piece;
        for (int a = 0; a < 3; ++a)
            for (int sign : {+1, -1})
                for (int plane = 0; plane <= count_[a]; ++plane) addPlane(a, sign, plane);
        return std::move(solid_);
    }

private:
    bool inside(const Index& box) const {
        for (int a = 0; a < 3; ++a)
            if (box[a] < 0 || box[a] >= count_[a]) return false;
        return inside_[boxOffset(box)] != 0;
    }
    std::size_t boxOffset(const Index& box) const {
        return static_cast<std::size_t>((box[2] * count_[1] + box[1]) * count_[0] + box[0]);
    }
    char boxInside(const CellSet& cells, const Index& box) const {
        const Band& x = axes_[0].bands[box[0]];
        const Band& y = axes_[1].bands[box[1]];
        const Band& z = axes_[2].bands[box[2]];
        for (int cz = z.firstCell; cz <= z.lastCell; ++cz)
            for (int cy = y.firstCell; cy <= y.lastCell; ++cy)
                for (int cx = x.firstCell; cx <= x.lastCell; ++cx)
                    if (!cells.has({cx, cy, cz})) return 0;
        return 1;
    }

    // The vertex at cut indices (along x, y, z), made once.
    std::uint32_t vertex(const Index& cut) {
        const auto [it, made] = vertexAt_.try_emplace(cut, static_cast<std::uint32_t>(solid_.vertices.size()));
        if (made) solid_.vertices.push_back({axes_[0].cuts[cut[0]], axes_[1].cuts[cut[1]], axes_[2].cuts[cut[2]]});
        return it->second;
    }

    // The faces in the plane between bands plane - 1 and plane of axis a whose outside is toward
    // `sign`: found on a map of the other two axes (b, c cyclic after a), then joined greedily
    // into rectangles.
    void addPlane(int a, int sign, int plane) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        const int nu = count_[b], nv = count_[c];
        std::vector<char> face(static_cast<std::size_t>(nu) * nv, 0);
        bool any = false;
        for (int v = 0; v < nv; ++v)
            for (int u = 0; u < nu; ++u) {
                Index below{}, above{};
                below[a] = plane - 1, above[a] = plane;
                below[b] = above[b] = u;
                below[c] = above[c] = v;
                const bool in = inside(sign > 0 ? below : above), out = inside(sign > 0 ? above : below);
                face[static_cast<std::size_t>(v) * nu + u] = in && !out;
                any = any || (in && !out);
            }
        if (!any) return;
        auto at = [&](int u, int v) -> char& { return face[static_cast<std::size_t>(v) * nu + u]; };
        for (int v0 = 0; v0 < nv; ++v0)
            for (int u0 = 0; u0 < nu; ++u0) {
                if (!at(u0, v0)) continue;
                int u1 = u0 + 1;
                while (u1 < nu && at(u1, v0)) ++u1;
                int v1 = v0 + 1;
                for (; v1 < nv; ++v1) {
                    bool row = true;
                    for (int u = u0; u < u1 && row; ++u) row = at(u, v1) != 0;
                    if (!row) break;
                }
                for (int v = v0; v < v1; ++v)
                    for (int u = u0; u < u1; ++u) at(u, v) = 0;
                addRectangle(a, sign, plane, u0, u1, v0, v1);
            }
    }

    // A rectangle of whole bands. Its edges keep every cut along them as a vertex, as the faces
    // beside it have them, so no vertex of one face lies on an edge of another. A single band box
    // is two triangles; a larger rectangle is a fan around its centre where that takes fewer
    // triangles than its boxes would, otherwise its boxes one by one.
    void addRectangle(int a, int sign, int plane, int u0, int u1, int v0, int v1) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        auto cut = [&](int u, int v) {
            Index i{};
            i[a] = plane, i[b] = u, i[c] = v;
            return vertex(i);
        };
        const int w = u1 - u0, h = v1 - v0;
        if (w * h <= w + h) {
            for (int v = v0; v < v1; ++v)
                for (int u = u0; u < u1; ++u) {
                    std::array<std::uint32_t, 4> q{cut(u, v), cut(u + 1, v), cut(u + 1, v + 1), cut(u, v + 1)};
                    if (sign < 0) std::swap(q[1], q[3]);
                    solid_.triangles.push_back({q[0], q[1], q[2]});
                    solid_.triangles.push_back({q[0], q[2], q[3]});
                }
            return;
        }
        // The rim counter-clockwise about +a: along v0, up u1, back along v1, down u0.
        std::vector<std::uint32_t> rim;
        for (int u = u0; u < u1; ++u) rim.push_back(cut(u, v0));
        for (int v = v0; v < v1; ++v) rim.push_back(cut(u1, v));
        for (int u = u1; u > u0; --u) rim.push_back(cut(u, v1));
        for (int v = v1; v > v0; --v) rim.push_back(cut(u0, v));
        if (sign < 0) std::reverse(rim.begin(), rim.end());
        Point centre{};
        centre[a] = axes_[a].cuts[plane];
        centre[b] = (axes_[b].cuts[u0] + axes_[b].cuts[u1]) / 2;
        centre[c] = (axes_[c].cuts[v0] + axes_[c].cuts[v1]) / 2;
        const auto middle = static_cast<std::uint32_t>(solid_.vertices.size());
        solid_.vertices.push_back(centre);
        for (std::size_t k = 0; k < rim.size(); ++k)
            solid_.triangles.push_back({middle, rim[k], rim[(k + 1) % rim.size()]});
    }

    std::array<Axis, 3> axes_;
    std::array<int, 3> count_{};
    std::vector<char> inside_;
    std::map<Index, std::uint32_t> vertexAt_;
    PrintSolid solid_;
};

// Moves a solid by `by` millimetres.
void moveSolid(PrintSolid& solid, const Point& by) {
    for (Point& p : solid.vertices)
        for (int a = 0; a < 3; ++a) p[a] += by[a];
}

std::array<Point, 2> boxOf(const PrintSolid& solid) {
    std::array<Point, 2> box{solid.vertices.front(), solid.vertices.front()};
    for (const Point& p : solid.vertices)
        for (int a = 0; a < 3; ++a) {
            box[0][a] = std::min(box[0][a], p[a]);
            box[1][a] = std::max(box[1][a], p[a]);
        }
    return box;
}

// The 24 quarter-turn rotations: each row one axis with a sign, the determinant +1.
std::vector<PrintTurn> allTurns() {
    std::vector<PrintTurn> turns;
    const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : axes)
        for (int signs = 0; signs < 8; ++signs) {
            PrintTurn t{};
            for (int a = 0; a < 3; ++a) t[a][order[a]] = (signs >> a) & 1 ? -1 : 1;
            const int det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                            t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                            t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
            if (det == 1) turns.push_back(t);
        }
    return turns;
}

// A cube's lowest corner after the turn: its centre turned, less half a unit.
Index turnedCell(const PrintTurn& turn, const Index& cell) {
    Index out{};
    for (int a = 0; a < 3; ++a) {
        int twice = 0;
        for (int b = 0; b < 3; ++b) twice += turn[a][b] * (2 * cell[b] + 1);
        out[a] = (twice - 1) / 2;
    }
    return out;
}

std::vector<Index> turnedCells(const PrintTurn& turn, const std::vector<Index>& cells) {
    std::vector<Index> out;
    out.reserve(cells.size());
    for (const Index& c : cells) out.push_back(turnedCell(turn, c));
    return out;
}

PrintTurn times(const PrintTurn& a, const PrintTurn& b) {
    PrintTurn t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) t[i][j] += a[i][k] * b[k][j];
    return t;
}

// The cells' box sizes, in cells.
Index extent(const std::vector<Index>& cells) {
    Index low = cells.front(), high = cells.front();
    for (const Index& c : cells)
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]), high[a] = std::max(high[a], c[a]);
    return {high[0] - low[0] + 1, high[1] - low[1] + 1, high[2] - low[2] + 1};
}

// Whether a footprint of `along` x `across` cells fits the plate.
bool fitsPlate(int along, int across, const PrintSizes& sizes) {
    return along * sizes.unit - 2 * sizes.gap <= sizes.plateWidth && across * sizes.unit - 2 * sizes.gap <= sizes.plateDepth;
}

// Lays the pieces, turned, on plates: rows along x, one unit apart, a new row when the next piece
// would pass the width, a new plate when the next row would pass the depth.
}  // namespace

void layOnPlates(std::vector<PrintSolid>& solids, const PrintSizes& sizes) {
    int plate = 0;
    bool used = false;  // the plate has a piece
    double x = 0, y = 0, rowDepth = 0;
    for (PrintSolid& solid : solids) {
        const auto box = boxOf(solid);
        const double w = box[1][0] - box[0][0], d = box[1][1] - box[0][1];
        solid.fitsPlate = w <= sizes.plateWidth && d <= sizes.plateDepth;
        if (used && x > 0 && x + w > sizes.plateWidth) {
            y += rowDepth + sizes.unit;
            x = rowDepth = 0;
        }
        if (used && (!solid.fitsPlate || y + d > sizes.plateDepth)) {
            ++plate;
            x = y = rowDepth = 0;
        }
        solid.plate = plate;
        moveSolid(solid, {x - box[0][0], y - box[0][1], -box[0][2]});
        used = true;
        x += w + sizes.unit;
        rowDepth = std::max(rowDepth, d);
        if (!solid.fitsPlate) {
            ++plate;
            used = false;
            x = y = rowDepth = 0;
        }
    }
}

namespace {

}  // namespace

std::string printSizesProblem(const PrintSizes& sizes) {
    if (!(sizes.unit > 0 && sizes.unit <= 1000)) return "the unit must be more than 0 and at most 1000 mm";
    if (!(sizes.gap >= 0 && sizes.gap < sizes.unit / 4)) return "the gap must be at least 0 and under a quarter of the unit";
    if (!(sizes.plateWidth > 0 && sizes.plateWidth <= 10000 && sizes.plateDepth > 0 && sizes.plateDepth <= 10000))
        return "the plate must be more than 0 and at most 10000 mm each way";
    return {};
}

PrintSolid solidOfBoxes(const std::array<std::vector<double>, 3>& cuts, const std::vector<char>& inside) {
    return SolidBuilder(cuts, inside).build(0);
}

std::size_t overhangingCubes(const std::vector<Index>& cells) {
    if (cells.empty()) return 0;
    const CellSet set = cellSet(cells);
    std::size_t count = 0;
    for (const Index& c : cells)
        if (c[2] > set.low[2] && !set.has({c[0], c[1], c[2] - 1})) ++count;
    return count;
}

PrintTurn restingTurn(const std::vector<Index>& cells, const PrintSizes& sizes) {
    if (cells.empty()) return kNoTurn;
    // The order of preference, smallest first: overhangs, height, cubes off the plate, footprint, depth.
    using Rank = std::array<long long, 5>;
    PrintTurn best = kNoTurn;
    Rank bestRank{};
    bool any = false;
    for (const PrintTurn& turn : allTurns()) {
        const std::vector<Index> turned = turnedCells(turn, cells);
        const Index size = extent(turned);
        int lowest = turned.front()[2];
        for (const Index& c : turned) lowest = std::min(lowest, c[2]);
        long long offPlate = 0;
        for (const Index& c : turned) offPlate += c[2] != lowest;
        const Rank rank{static_cast<long long>(overhangingCubes(turned)), size[2], offPlate,
                        static_cast<long long>(size[0]) * size[1], size[1]};
        if (!any || rank < bestRank) best = turn, bestRank = rank, any = true;
    }
    const Index size = extent(turnedCells(best, cells));
    if (!fitsPlate(size[0], size[1], sizes) && fitsPlate(size[1], size[0], sizes)) {
        constexpr PrintTurn kQuarterAboutZ{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        best = times(kQuarterAboutZ, best);
    }
    return best;
}

std::vector<PrintSolid> buildPrintSolids(const Grid& grid, PrintLayout layout, const PrintSizes& sizes) {
    // The cells of each solid: 0 the whole figure, or the piece.
    std::map<int, std::vector<Index>> solids;
    forEachCube(grid, [&](int l, int r, int c, int v) {
        const int key = layout == PrintLayout::WholeFigure ? 0 : pieceOf(v);
        solids[key].push_back(cubeCorner(l, r, c));
    });
    std::vector<PrintSolid> out;
    for (const auto& [piece, cells] : solids) {
        if (layout == PrintLayout::WholeFigure) {
            out.push_back(SolidBuilder(cellSet(cells), sizes).build(piece));
            continue;
        }
        const PrintTurn turn = restingTurn(cells, sizes);
        out.push_back(SolidBuilder(cellSet(turnedCells(turn, cells)), sizes).build(piece));
        out.back().turn = turn;
    }
    if (layout == PrintLayout::WholeFigure) {
        // The figure as it stands, its lowest corner at 0, 0, 0.
        for (PrintSolid& solid : out) {
            const auto box = boxOf(solid);
            moveSolid(solid, {-box[0][0], -box[0][1], -box[0][2]});
        }
        return out;
    }
    layOnPlates(out, sizes);
    return out;
}

int plateCount(const std::vector<PrintSolid>& solids) {
    int plates = 0;
    for (const PrintSolid& solid : solids) plates = std::max(plates, solid.plate + 1);
    return plates;
}

std::size_t edgeOnlyContacts(const Grid& grid, PrintLayout layout) {
    // The solid a cell belongs to: 0 none, else 1 for the whole figure or the piece's number + 1.
    const auto solidOf = [&](int l, int r, int c) {
        const int v = grid.at(l, r, c);
        if (v == 0) return 0;
        return layout == PrintLayout::WholeFigure ? 1 : pieceOf(v) + 1;
    };
    std::size_t edges = 0;
    // Each edge along one axis has four cells around it: at (i, j), (i + 1, j), (i, j + 1) and
    // (i + 1, j + 1) of the other two axes.
    for (int axis = 0; axis < 3; ++axis)
        for (int a = 1; a <= kGridMax; ++a)
            for (int i = 0; i < kGridMax + 1; ++i)
                for (int j = 0; j < kGridMax + 1; ++j) {
                    int around[2][2];
                    for (int di = 0; di < 2; ++di)
                        for (int dj = 0; dj < 2; ++dj) {
                            const int u = i + di, w = j + dj;
                            around[di][dj] = axis == 0 ? solidOf(a, u, w) : axis == 1 ? solidOf(u, a, w) : solidOf(u, w, a);
                        }
                    for (const int d : {0, 1}) {
                        const int solid = around[0][d];
                        if (solid != 0 && around[1][1 - d] == solid && around[1][d] != solid && around[0][1 - d] != solid)
                            ++edges;
                    }
                }
    return edges;
}

}  // namespace kaldo

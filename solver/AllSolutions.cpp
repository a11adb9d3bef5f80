#include "solver/AllSolutions.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/CubeSymmetries.h"
#include "solver/FigureCheck.h"

namespace kaldo {

namespace {

constexpr int kMaxOrientations = 24;
// A piece of k cubes has at most (cubes - k + 1) places per orientation (each place has its own
// lowest cube, with k - 1 cubes of the figure after it): 25 x 12 for piece 1, 24 x 24 for the
// four-cube L and fewer for the others.
constexpr int kMaxPlacements = 576;
constexpr int kMaxListed = 300 + 576 + 4 * 288 + 192;  // every placement once
constexpr int kMaxHolding = 3 * 300 + 4 * (576 + 4 * 288 + 192);  // once for each of its cubes
constexpr int kNoCell = -1;
// Steps of the search between two calls of the observer.
constexpr std::uint64_t kObserverSteps = 1u << 12;

using Cells = std::uint32_t;  // a set of cubes, bit e - 1 for cube e

using Coord = CubeOffset;

// Pieces that are their own mirror image: all but the two twisted ones.
constexpr bool kSelfMirror[kPieceCount + 1] = {false, true, true, true, true, false, false, true};

Coord transform(const CubeSymmetry& g, const Coord& c) {
    const int in[3] = {c.level, c.row, c.column};
    int out[3];
    for (int a = 0; a < 3; ++a) out[a] = g.sign[a] * in[g.from[a]];
    return {out[0], out[1], out[2]};
}

bool before(const Coord& a, const Coord& b) {
    if (a.level != b.level) return a.level < b.level;
    if (a.row != b.row) return a.row < b.row;
    return a.column < b.column;
}

}  // namespace

struct AllSolutionsWorkspace {
    // The figure: cube e (0-based here) at coord[e], box-relative from 0; cellAt the reverse.
    int cubes = 0;
    Coord coord[kAllPieceCubes];
    int extent[3] = {};
    int low[3] = {};  // the grid's cell of the box's corner
    std::int8_t cellAt[kGridMax][kGridMax][kGridMax];

    // The figure's own symmetries: image[s][e] is where symmetry s carries cube e,
    // inverse[s][e] the cube it carries to e.
    int symmetries = 0;
    std::uint8_t image[kFigureSymmetries][kAllPieceCubes];
    std::uint8_t inverse[kFigureSymmetries][kAllPieceCubes];
    bool mirror[kFigureSymmetries];

    // Every placement of each piece, and the same sorted for look-ups.
    Cells placements[kPieceCount + 1][kMaxPlacements];
    int placementCount[kPieceCount + 1] = {};
    Cells sorted[kMaxPlacements];

    // The placements by lowest cube and piece: listed[begin[e][k] .. begin[e][k + 1]); and by
    // every cube they hold: holding[holdingBegin[e][k] .. holdingBegin[e][k + 1]).
    Cells listed[kMaxListed];
    std::uint16_t begin[kAllPieceCubes][kPieceCount + 2];
    Cells holding[kMaxHolding];
    std::uint16_t holdingBegin[kAllPieceCubes][kPieceCount + 2];

    // The colour test: with every remaining piece to be used (27 or 24 cubes), the free cubes on
    // odd cells (level + row + column) less those on even ones must be what the remaining pieces
    // can cover: pieces 3 and 7 cover 3 of one colour and 1 of the other, piece 1 two and one, the
    // others two of each.
    Cells odd = 0;
    bool everyPieceUsed = false;
    // The pieces placed before the count, and the one placement each keeps.
    unsigned fixedPieces = 0;
    Cells fixedCells[kPieceCount + 1] = {};
    // The face neighbours of each cube.
    Cells neighbours[kAllPieceCubes];

    // The search.
    Cells full = 0;
    std::uint8_t stackPiece[kPieceCount + 1];
    Cells stackCells[kPieceCount + 1];
    int depth = 0;
    // The symmetries that keep the current start in place, and how many starts it stands for.
    std::uint8_t keepers[kFigureSymmetries];
    int keeperCount = 0;
    std::uint64_t weight = 1;
    bool orbitSeen[kMaxPlacements];
    PieceLabels labels;
    SolutionCount count;
    std::uint64_t steps = 0;
    bool stopped = false;
    CountObserver* observer = nullptr;
};

void AllSolutionsWorkspaceDeleter::operator()(AllSolutionsWorkspace* workspace) const { delete workspace; }

AllSolutionsWorkspacePtr makeAllSolutionsWorkspace() { return AllSolutionsWorkspacePtr(new AllSolutionsWorkspace); }

const char* checkFailureMessage(CheckFailure failure) {
    return failure == CheckFailure::CubeCount ? "ERROR ON CUBE COUNT" : "PARITY ERROR; NO SOL'N EXISTS";
}

std::optional<CheckFailure> checkFigureForCount(const Grid& figure) {
    return cubeCountFailure(tallyCubes(figure));  // the solve key's rule
}

namespace {

// Reads the cubes into the workspace, box-relative.
void readFigure(const Grid& figure, AllSolutionsWorkspace& w) {
    int low[3] = {kGridMax, kGridMax, kGridMax}, high[3] = {0, 0, 0};
    w.cubes = 0;
    forEachCube(figure, [&](int l, int r, int c, int) {
        if (w.cubes >= kAllPieceCubes) return;
        const int at[3] = {l, r, c};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], at[a]);
            high[a] = std::max(high[a], at[a]);
        }
        w.coord[w.cubes++] = {l, r, c};
    });
    std::memset(w.cellAt, kNoCell, sizeof w.cellAt);
    for (int a = 0; a < 3; ++a) w.extent[a] = high[a] - low[a] + 1;
    for (int a = 0; a < 3; ++a) w.low[a] = low[a];
    for (int e = 0; e < w.cubes; ++e) {
        Coord& c = w.coord[e];
        c = {c.level - low[0], c.row - low[1], c.column - low[2]};
        w.cellAt[c.level][c.row][c.column] = static_cast<std::int8_t>(e);
    }
    w.full = (Cells{1} << w.cubes) - 1;
    for (int e = 0; e < w.cubes; ++e) {
        const Coord& c = w.coord[e];
        Cells n = 0;
        const Coord steps[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
        for (const Coord& d : steps) {
            const Coord at{c.level + d.level, c.row + d.row, c.column + d.column};
            if (at.level < 0 || at.row < 0 || at.column < 0 || at.level >= w.extent[0] || at.row >= w.extent[1] ||
                at.column >= w.extent[2])
                continue;
            if (const int m = w.cellAt[at.level][at.row][at.column]; m != kNoCell) n |= Cells{1} << m;
        }
        w.neighbours[e] = n;
    }
    w.odd = 0;
    for (int e = 0; e < w.cubes; ++e)
        if ((w.coord[e].level + w.coord[e].row + w.coord[e].column + low[0] + low[1] + low[2]) % 2 != 0)
            w.odd |= Cells{1} << e;
}

constexpr int kColourExcess[kPieceCount + 1] = {0, 1, 0, 2, 0, 0, 0, 2};

// The differences (odd less even cubes) each set of pieces can cover.
struct BalanceTable {
    std::uint64_t balanced[1 << kPieceCount] = {};
    constexpr BalanceTable() {
        for (unsigned set = 0; set < (1u << kPieceCount); ++set) {
            std::uint64_t reach = std::uint64_t{1} << 32;
            for (int k = 1; k <= kPieceCount; ++k) {
                if (!((set >> (k - 1)) & 1) || kColourExcess[k] == 0) continue;
                reach = (reach << kColourExcess[k]) | (reach >> kColourExcess[k]);
            }
            balanced[set] = reach;
        }
    }
};
constexpr BalanceTable kBalance;

int cubeAt(const AllSolutionsWorkspace& w, const Coord& c) {
    if (c.level < 0 || c.row < 0 || c.column < 0 || c.level >= w.extent[0] || c.row >= w.extent[1] ||
        c.column >= w.extent[2])
        return kNoCell;
    return w.cellAt[c.level][c.row][c.column];
}

// The symmetries of the cube that carry the figure onto itself.
void findSymmetries(AllSolutionsWorkspace& w) {
    w.symmetries = 0;
    for (const CubeSymmetry& g : kCubeSymmetries) {
        // The image of the box starts at 0 again once moved by the extents it was flipped along.
        int shift[3];
        for (int a = 0; a < 3; ++a) shift[a] = g.sign[a] < 0 ? w.extent[g.from[a]] - 1 : 0;
        bool keeps = true;
        for (int a = 0; a < 3 && keeps; ++a) keeps = w.extent[g.from[a]] == w.extent[a];
        std::uint8_t* to = w.image[w.symmetries];
        for (int e = 0; e < w.cubes && keeps; ++e) {
            const Coord t = transform(g, w.coord[e]);
            const int m = cubeAt(w, {t.level + shift[0], t.row + shift[1], t.column + shift[2]});
            keeps = m != kNoCell;
            to[e] = static_cast<std::uint8_t>(m);
        }
        if (!keeps) continue;
        for (int e = 0; e < w.cubes; ++e) w.inverse[w.symmetries][to[e]] = static_cast<std::uint8_t>(e);
        w.mirror[w.symmetries] = g.mirror;
        ++w.symmetries;
    }
}

// Every placement of every piece: each orientation (of the 24 rotations) moved to every place
// where all its cubes are cubes of the figure.
void findPlacements(AllSolutionsWorkspace& w) {
    for (int k = 1; k <= kPieceCount; ++k) {
        Coord shapes[kMaxOrientations][4];
        int shapeCount = 0;
        const int n = kPieceCubes[k];
        for (const CubeSymmetry& g : kCubeSymmetries) {
            if (g.mirror) continue;
            Coord s[4];
            Coord low{1 << 10, 1 << 10, 1 << 10};
            for (int i = 0; i < n; ++i) {
                s[i] = transform(g, kPieceShapes[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
                low = {std::min(low.level, s[i].level), std::min(low.row, s[i].row), std::min(low.column, s[i].column)};
            }
            for (int i = 0; i < n; ++i) s[i] = {s[i].level - low.level, s[i].row - low.row, s[i].column - low.column};
            for (int i = 1; i < n; ++i)  // in storage order: the first is the lowest cube
                for (int j = i; j > 0 && before(s[j], s[j - 1]); --j) std::swap(s[j], s[j - 1]);
            bool known = false;
            for (int o = 0; o < shapeCount && !known; ++o) {
                known = true;
                for (int i = 0; i < n && known; ++i)
                    known = shapes[o][i].level == s[i].level && shapes[o][i].row == s[i].row &&
                            shapes[o][i].column == s[i].column;
            }
            if (!known) std::copy(s, s + n, shapes[shapeCount++]);
        }
        // Distinct orientations at distinct lowest cubes cover distinct sets.
        int count = 0;
        for (int e = 0; e < w.cubes; ++e)
            for (int o = 0; o < shapeCount; ++o) {
                Cells cells = 0;
                bool inside = true;
                for (int i = 0; i < n && inside; ++i) {
                    const Coord& s = shapes[o][i];
                    const int m = cubeAt(w, {w.coord[e].level + s.level - shapes[o][0].level,
                                             w.coord[e].row + s.row - shapes[o][0].row,
                                             w.coord[e].column + s.column - shapes[o][0].column});
                    inside = m != kNoCell;
                    if (inside) cells |= Cells{1} << m;
                }
                if (inside && count < kMaxPlacements) w.placements[k][count++] = cells;
            }
        w.placementCount[k] = count;
    }
}

// Each placed piece keeps its one placement (checkPlacements found it a shape of the piece).
void keepFixedPlacements(AllSolutionsWorkspace& w) {
    for (int k = 1; k <= kPieceCount; ++k)
        if (((w.fixedPieces >> k) & 1) != 0) {
            w.placements[k][0] = w.fixedCells[k];
            w.placementCount[k] = 1;
        }
}

// The lists by lowest cube and by cube held, pieces in order within each.
void listPlacements(AllSolutionsWorkspace& w) {
    int next = 0, held = 0;
    for (int e = 0; e < w.cubes; ++e)
        for (int k = 1; k <= kPieceCount + 1; ++k) {
            w.begin[e][k] = static_cast<std::uint16_t>(next);
            w.holdingBegin[e][k] = static_cast<std::uint16_t>(held);
            if (k > kPieceCount) break;
            for (int j = 0; j < w.placementCount[k]; ++j) {
                const Cells cells = w.placements[k][j];
                if (std::countr_zero(cells) == e && next < kMaxListed) w.listed[next++] = cells;
                if (((cells >> e) & 1) != 0 && held < kMaxHolding) w.holding[held++] = cells;
            }
        }
}

Cells imageOf(const AllSolutionsWorkspace& w, int s, Cells cells) {
    Cells out = 0;
    while (cells != 0) {
        const int e = std::countr_zero(cells);
        cells &= cells - 1;
        out |= Cells{1} << w.image[s][e];
    }
    return out;
}

// The placed pieces as cubes of the workspace, and the figure's symmetries cut to those that keep
// them in place: each placed piece onto itself, or a mirror carrying a placed 5 onto a placed 6.
void readPlacedPieces(AllSolutionsWorkspace& w, const PlacedPieces* placed) {
    w.fixedPieces = 0;
    if (placed == nullptr || placed->count == 0) return;
    for (int i = 0; i < placed->count; ++i) {
        const PlacedPiece& p = placed->placed[i];
        Cells cells = 0;
        for (int j = 0; j < p.cubes; ++j) {
            const int m = cubeAt(w, {p.cell[j].level - w.low[0], p.cell[j].row - w.low[1], p.cell[j].column - w.low[2]});
            if (m != kNoCell) cells |= Cells{1} << m;
        }
        w.fixedPieces |= 1u << p.piece;
        w.fixedCells[p.piece] = cells;
    }
    int kept = 0;
    for (int s = 0; s < w.symmetries; ++s) {
        bool keeps = true;
        for (int k = 1; k <= kPieceCount && keeps; ++k) {
            if (((w.fixedPieces >> k) & 1) == 0) continue;
            const int onto = w.mirror[s] && (k == 5 || k == 6) ? 11 - k : k;
            keeps = ((w.fixedPieces >> onto) & 1) != 0 && imageOf(w, s, w.fixedCells[k]) == w.fixedCells[onto];
        }
        if (!keeps) continue;
        if (kept != s) {
            std::copy(w.image[s], w.image[s] + w.cubes, w.image[kept]);
            std::copy(w.inverse[s], w.inverse[s] + w.cubes, w.inverse[kept]);
            w.mirror[kept] = w.mirror[s];
        }
        ++kept;
    }
    w.symmetries = kept;  // the identity stays first
}

// How a solution stands in its class.
enum class ClassMember {
    NotFirst,       // a symmetry that keeps the start in place gives a smaller labelling
    First,          // the smallest of its class, no mirror image of it the same
    FirstAndMirror  // the smallest, and a mirror of the figure carries it onto itself
};

// A solution is counted as distinct when no symmetry that keeps the start in place gives a
// smaller labelling (cube by cube, lowest first); a solution that maps onto itself counts once.
// Every symmetry that carries the solution onto itself keeps the start in place (the start piece
// is its own mirror image), so the mirrors among the keepers tell whether one of them does.
ClassMember classMember(const AllSolutionsWorkspace& w) {
    const std::uint8_t* piece = w.labels.piece + 1;
    bool mirrored = false;
    for (int h = 0; h < w.keeperCount; ++h) {
        const int s = w.keepers[h];
        if (s == 0) continue;
        const std::uint8_t* from = w.inverse[s];
        const bool flip = w.mirror[s];
        bool same = true;
        for (int e = 0; e < w.cubes; ++e) {
            int p = piece[from[e]];
            if (flip && (p == 5 || p == 6)) p = 11 - p;
            if (p != piece[e]) {
                if (p < piece[e]) return ClassMember::NotFirst;
                same = false;
                break;
            }
        }
        mirrored = mirrored || (same && flip);
    }
    return mirrored ? ClassMember::FirstAndMirror : ClassMember::First;
}

void solutionFound(AllSolutionsWorkspace& w) {
    for (int d = 0; d < w.depth; ++d) {
        Cells cells = w.stackCells[d];
        while (cells != 0) {
            w.labels.piece[std::countr_zero(cells) + 1] = w.stackPiece[d];
            cells &= cells - 1;
        }
    }
    w.count.solutions += w.weight;
    const ClassMember member = classMember(w);
    if (member == ClassMember::NotFirst) return;
    ++w.count.distinct;
    // A class under every symmetry is one class under the rotations when a mirror carries one of
    // its solutions onto itself (or the figure has no mirror), else two: the solution and its
    // mirror image, which no rotation of the figure joins.
    const bool figureHasMirror = w.count.symmetries > w.count.rotations;
    w.count.rotationClasses += figureHasMirror && member == ClassMember::First ? 2 : 1;
    if (w.observer) w.observer->distinctSolution(w.labels);
}

// Fills the lowest free cube with every placement of an unused piece whose lowest cube it is.
void fill(AllSolutionsWorkspace& w, Cells filled, unsigned unused) {
    if (filled == w.full) {
        // A figure of fewer than 24 cubes may be filled without a placed piece.
        if ((unused & w.fixedPieces) == 0) solutionFound(w);
        return;
    }
    if (++w.steps % kObserverSteps == 0 && w.observer && !w.observer->keepGoing(w.count)) w.stopped = true;
    if (w.stopped) return;
    const Cells free = ~filled & w.full;
    if (w.everyPieceUsed) {
        const int difference = std::popcount(free & w.odd) - std::popcount(free & ~w.odd);
        if (((kBalance.balanced[unused >> 1] >> (32 + difference)) & 1) == 0) return;
    }
    // A free cube with a single free neighbour has the fewest ways to be covered: it goes first,
    // with the placements that hold it; else the lowest free cube, with the placements whose
    // lowest cube it is (the others overlap the cubes before it).
    int e = std::countr_zero(free);
    const Cells* list = w.listed;
    const std::uint16_t* at = w.begin[e];
    for (Cells f = free; f != 0; f &= f - 1) {
        const int x = std::countr_zero(f);
        if (std::popcount(w.neighbours[x] & free) <= 1) {
            e = x;
            list = w.holding;
            at = w.holdingBegin[e];
            break;
        }
    }
    for (unsigned rest = unused; rest != 0; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        for (int j = at[k]; j < at[k + 1]; ++j) {
            const Cells cells = list[j];
            if ((cells & filled) != 0) continue;
            // A free cube next to the piece with no free neighbour left can never be covered.
            const Cells after = free & ~cells;
            Cells around = 0;
            for (Cells c = cells; c != 0; c &= c - 1) around |= w.neighbours[std::countr_zero(c)];
            bool cutOff = false;
            for (Cells n = around & after; n != 0 && !cutOff; n &= n - 1)
                cutOff = (w.neighbours[std::countr_zero(n)] & after) == 0;
            if (cutOff) continue;
            w.stackPiece[w.depth] = static_cast<std::uint8_t>(k);
            w.stackCells[w.depth] = cells;
            ++w.depth;
            ++w.count.placementsTried;
            fill(w, filled | cells, unused & ~(1u << k));
            --w.depth;
            if (w.stopped) return;
        }
    }
}

// The piece whose placements are cut to one of each class under the figure's symmetries: one
// that every solution holds and that is its own mirror image, with the fewest classes. 0: none.
int startPiece(AllSolutionsWorkspace& w) {
    if (w.symmetries == 1) return 0;
    int best = 0, bestClasses = 0;
    for (int k = 1; k <= kPieceCount; ++k) {
        const bool always = k == 1 ? w.cubes % 4 == 3 : w.cubes >= 24;
        if (!always || !kSelfMirror[k]) continue;
        const int n = w.placementCount[k];
        std::copy(w.placements[k], w.placements[k] + n, w.sorted);
        std::sort(w.sorted, w.sorted + n);
        std::fill(w.orbitSeen, w.orbitSeen + n, false);
        int classes = 0;
        for (int j = 0; j < n; ++j) {
            const int at = static_cast<int>(std::lower_bound(w.sorted, w.sorted + n, w.placements[k][j]) - w.sorted);
            if (w.orbitSeen[at]) continue;
            ++classes;
            for (int s = 0; s < w.symmetries; ++s) {
                const Cells moved = imageOf(w, s, w.placements[k][j]);
                w.orbitSeen[std::lower_bound(w.sorted, w.sorted + n, moved) - w.sorted] = true;
            }
        }
        if (best == 0 || classes < bestClasses) {
            best = k;
            bestClasses = classes;
        }
    }
    return best;
}

// Why the figure, whose whole count found nothing, has no solution.
NoSolutionReason noSolutionReason(const AllSolutionsWorkspace& w) {
    std::uint8_t place[kAllPieceCubes][3];
    for (int e = 0; e < w.cubes; ++e) {
        place[e][0] = static_cast<std::uint8_t>(w.coord[e].level);
        place[e][1] = static_cast<std::uint8_t>(w.coord[e].row);
        place[e][2] = static_cast<std::uint8_t>(w.coord[e].column);
    }
    FigureForReasons figure;
    figure.cubes = w.cubes;
    figure.place = place;
    figure.neighbours = w.neighbours;
    for (int k = 1; k <= kPieceCount; ++k)
        figure.placements[k] = std::span<const Cells>(w.placements[k], static_cast<std::size_t>(w.placementCount[k]));
    return findNoSolutionReason(figure, w.count.placementsTried);
}

}  // namespace

SolutionCount countAllSolutions(const Grid& figure, AllSolutionsWorkspace& w, CountObserver* observer,
                                const PlacedPieces* placed) {
    if (checkFigureForCount(figure)) return {};
    readFigure(figure, w);
    findSymmetries(w);
    findPlacements(w);
    readPlacedPieces(w, placed);
    keepFixedPlacements(w);
    listPlacements(w);
    w.count = {};
    w.count.complete = false;  // until the search has run to its end
    w.count.symmetries = w.symmetries;
    for (int s = 0; s < w.symmetries; ++s) w.count.rotations += w.mirror[s] ? 0 : 1;
    w.steps = 0;
    w.stopped = false;
    w.observer = observer;
    w.depth = 0;
    w.labels = {};
    w.labels.cubes = static_cast<std::uint8_t>(w.cubes);
    // With 4k cubes piece 1 cannot be used; with 4k + 3 it must be.
    const unsigned pieces = w.cubes % 4 == 0 ? 0xFCu : 0xFEu;
    w.everyPieceUsed = w.cubes >= 24;
    if ((w.fixedPieces & ~pieces) != 0) {
        // Piece 1 placed in a figure of 4k cubes, which none of its solutions uses.
        w.count.complete = true;
        if (observer) observer->keepGoing(w.count);
        return w.count;
    }

    const int start = startPiece(w);
    if (start == 0) {
        // Every symmetry keeps the (empty) start in place: classes are found among all solutions.
        w.keeperCount = w.symmetries;
        for (int s = 0; s < w.symmetries; ++s) w.keepers[s] = static_cast<std::uint8_t>(s);
        w.weight = 1;
        fill(w, 0, pieces);
    } else {
        // One start of each class of the start piece's placements: the solutions holding it there
        // stand for those of every start of its class, and their classes are told apart by the
        // symmetries that keep the start in place.
        const int n = w.placementCount[start];
        std::copy(w.placements[start], w.placements[start] + n, w.sorted);
        std::sort(w.sorted, w.sorted + n);
        std::fill(w.orbitSeen, w.orbitSeen + n, false);
        for (int j = 0; j < n && !w.stopped; ++j) {
            const Cells cells = w.placements[start][j];
            if (w.orbitSeen[std::lower_bound(w.sorted, w.sorted + n, cells) - w.sorted]) continue;
            // The starts of its class, counted as they are marked: the solutions at this start
            // stand for as many.
            w.keeperCount = 0;
            w.weight = 0;
            for (int s = 0; s < w.symmetries; ++s) {
                const Cells moved = imageOf(w, s, cells);
                bool& seen = w.orbitSeen[std::lower_bound(w.sorted, w.sorted + n, moved) - w.sorted];
                w.weight += seen ? 0 : 1;
                seen = true;
                if (moved == cells) w.keepers[w.keeperCount++] = static_cast<std::uint8_t>(s);
            }
            w.stackPiece[0] = static_cast<std::uint8_t>(start);
            w.stackCells[0] = cells;
            w.depth = 1;
            ++w.count.placementsTried;
            fill(w, cells, pieces & ~(1u << start));
        }
    }
    w.count.complete = !w.stopped;
    // With pieces placed, the reasons (told of the whole figure) do not say why none completes them.
    if (w.count.complete && w.count.solutions == 0 && w.fixedPieces == 0) w.count.why = noSolutionReason(w);
    if (observer && !w.stopped) observer->keepGoing(w.count);
    return w.count;
}

void writeSolution(Grid& figure, const PieceLabels& solution) {
    int e = 0;
    forEachCube(figure, [&](int l, int r, int c, int) {
        if (e < solution.cubes) figure.cells[l][r][c] = solution.piece[++e];
    });
}

int figureSymmetryCount(const Grid& figure) {
    auto w = makeAllSolutionsWorkspace();
    readFigure(figure, *w);
    if (w->cubes == 0) return 1;
    findSymmetries(*w);
    return w->symmetries;
}

}  // namespace kaldo

#include "solver/Search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "solver/ProgressLines.h"
#include "solver/SolveObserver.h"
#include "solver/SolverTables.h"

namespace kaldo {

namespace {

// Cubes in a set modulo 4 (the count of bits, without relying on a popcount instruction).
int countMod4(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56) & 3;
}

// The region check on a set of free cubes: grows each region from a seed by spreading it until it
// stops, and fails at the first region whose size is not a multiple of 4. Seeds are taken near the
// middle of the figure first: a region grows a layer per step.
template <class Board>
bool regionsFillableOn(const Board& board, std::uint64_t rest, std::uint64_t centre) {
    std::uint64_t seed = rest & centre;
    if (seed == 0) seed = rest;
    seed &= ~seed + 1;
    while (rest != 0) {
        std::uint64_t region = seed;
        for (;;) {
            const std::uint64_t grown = (region | board.spread(region)) & rest;
            if (grown == region) break;
            region = grown;
        }
        rest &= ~region;
        if (rest == 0) return true;
        if (countMod4(region) != 0) return false;
        seed = rest & (~rest + 1);
    }
    return true;
}

// The same check when every region of the free cubes before the candidate holds a multiple of 4
// cubes, as it does once a piece has been placed on the figure with the check passed: only the
// region that the candidate's cubes (`piece`, four of them) take from matters, and its remains are
// each next to the candidate. They are grown from the candidate's free neighbours, and the check
// passes as soon as one grown part reaches all the neighbours not yet accounted for: it is then the
// last part, and its size follows from the others.
template <class Board>
bool regionsFillableAroundOn(const Board& board, std::uint64_t rest, std::uint64_t piece) {
    std::uint64_t next = board.spread(piece) & rest;
    while (next != 0) {
        std::uint64_t region = next & (~next + 1);
        // Two layers a round: half the tests, at the cost of at most one layer too many.
        for (;;) {
            const std::uint64_t once = (region | board.spread(region)) & rest;
            const std::uint64_t twice = (once | board.spread(once)) & rest;
            if ((next & ~twice) == 0) return true;
            region = twice;
            if (twice == once) break;
        }
        next &= ~region;
        if (countMod4(region) != 0) return false;
    }
    return true;
}

// A single cube cut off is the commonest reason to reject a candidate. Every candidate of a level
// is tested against the same free cells, so they are all tested for it at once when the level is
// entered (without a branch per candidate); the rest of the check follows one by one.
template <class Board>
void dropIsolatingOn(const Board& board, std::uint64_t* candidates, int words, const std::uint64_t* masks,
                     std::uint64_t figure, std::uint64_t freeBefore) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t bits = candidates[w];
        std::uint64_t keep = bits;
        while (bits != 0) {
            const int b = std::countr_zero(bits);
            bits &= bits - 1;
            const std::uint64_t m = masks[(w << 6) + b];
            const bool drop = (m & figure) != 0 && board.isolatesSet(freeBefore & ~m);
            keep &= ~(static_cast<std::uint64_t>(drop) << b);
        }
        candidates[w] = keep;
    }
}

// The face neighbours of a set of cells, and the region check on them. The free cubes always
// total a multiple of 4 when the search checks them (the figure's N cubes less 3 for piece 1 when
// it is in the figure, less 4 for every other piece placed in it), so the size of the last region
// follows from the others: the check fails exactly when any region's size is not a multiple of 4,
// and the regions may be taken in any order.
//
// A cube's neighbour along an axis lies one stride of that axis further round the word (see the
// tables), so the neighbours of a whole set are six rotations of it, each kept to the cubes whose
// neighbour the other way is a cube.
template <bool Frame>  // true: the 4 x 4 x 4 frame, with its strides fixed
struct StrideBoard {
    explicit StrideBoard(const SolverTables& t)
        : rowStride(t.strides[1]), levelStride(t.strides[2]), centre(t.centreMask) {
        for (int a = 0; a < 3; ++a) {
            up[a] = t.reachedUp[a];
            down[a] = t.reachedDown[a];
        }
    }

    // The cubes next to a set of cubes (columns are always one bit apart).
    std::uint64_t spread(std::uint64_t x) const {
        constexpr int cs = 1;
        const int rs = Frame ? 4 : rowStride;
        const int ls = Frame ? 16 : levelStride;
        return (std::rotl(x, cs) & up[0]) | (std::rotr(x, cs) & down[0]) | (std::rotl(x, rs) & up[1]) |
               (std::rotr(x, rs) & down[1]) | (std::rotl(x, ls) & up[2]) | (std::rotr(x, ls) & down[2]);
    }

    // True when a cube of the set has no neighbour in it: a region of one cube.
    bool isolatesSet(std::uint64_t freeCubes) const { return (freeCubes & ~spread(freeCubes)) != 0; }

    // The region check without the test for single cubes.
    bool regionsFillableSet(std::uint64_t freeCubes) const { return regionsFillableOn(*this, freeCubes, centre); }
    bool regionsFillableAround(std::uint64_t freeCubes, std::uint64_t piece) const {
        return regionsFillableAroundOn(*this, freeCubes, piece);
    }

    bool fillable(std::uint64_t freeCubes) const { return !isolatesSet(freeCubes) && regionsFillableSet(freeCubes); }

    void dropIsolating(std::uint64_t* candidates, int words, const std::uint64_t* masks, std::uint64_t figure,
                       std::uint64_t freeBefore) const {
        dropIsolatingOn(*this, candidates, words, masks, figure, freeBefore);
    }

    int rowStride, levelStride;
    std::uint64_t up[3], down[3], centre;
};

// The same for a figure whose cubes no strides keep apart: the region grows a cell at a time from
// a neighbour mask per cell.
struct CellBoard {
    explicit CellBoard(const SolverTables& t) : neighbours(t.neighbourMasks) {}

    bool fillable(std::uint64_t freeCubes) const {
        std::uint64_t rest = freeCubes;
        while (rest != 0) {
            std::uint64_t region = rest & (~rest + 1);
            std::uint64_t frontier = region;
            while (frontier != 0) {
                const int b = std::countr_zero(frontier);
                frontier &= frontier - 1;
                const std::uint64_t grown = neighbours[b] & rest & ~region;
                region |= grown;
                frontier |= grown;
            }
            rest &= ~region;
            if (rest == 0) return true;
            if (countMod4(region) != 0) return false;
        }
        return true;
    }

    void dropIsolating(std::uint64_t*, int, const std::uint64_t*, std::uint64_t, std::uint64_t) const {}
    bool regionsFillableSet(std::uint64_t freeCubes) const { return fillable(freeCubes); }
    bool regionsFillableAround(std::uint64_t freeCubes, std::uint64_t) const { return fillable(freeCubes); }

    const std::uint64_t* neighbours;
};

struct Outcome {
    bool solved;
    int index[kPieceCount + 2];       // by search level
    int lastPlaced[kPieceCount + 2];  // by search level: the entry its piece last held
    long accepted;
};

// The candidates still open at every deeper level, by search depth: free[d][level] is the set of
// entries of that level whose cells are all free once the pieces of levels 1 to d - 1 are placed.
using OpenEntries = std::uint64_t[kPieceCount + 2][kPieceCount + 1][kEntryWords];

// The search's steps below are functions of their own for reading, and always inlined so that
// the loop keeps its locals in registers as one function would (measured: no slower).

// Every level's candidates before any piece is placed: the whole list of each level.
[[gnu::always_inline]] inline void seedOpenEntries(const SolverTables& t, OpenEntries& open) {
    for (int l = 1; l <= kPieceCount; ++l)
        for (int w = 0; w < t.levelWords[l]; ++w) open[1][l][w] = t.levelEntries[l][w];
}

// What the search knows at one level while it goes through the level's candidates.
struct LevelScan {
    const std::uint64_t* masks;  // the level's entries as sets of cells
    std::uint64_t* candidates;   // the entries still open, taken out as they are tried
    int words;                   // words of the candidate set
    std::uint64_t freeCubes;     // the figure's cubes not yet covered
    bool around;                 // the region check may look only around the new piece
    bool last;                   // the last level: no region check
};

// Takes the next candidate of the level, from word w on, whose cells are free and which leaves
// regions that can be filled. Returns its entry number with its cells in m, or 0 when the
// level's candidates are used up. The overlap test is done: every entry left in the set has all
// its cells free. A word is cleared of the candidates that cut off a single cube when the search
// first comes to it.
template <class Board>
[[gnu::always_inline]] inline int nextCandidate(const Board& board, const LevelScan& scan, std::uint64_t figure,
                                                 int& w, std::uint64_t& m) {
    for (;;) {
        const std::uint64_t bits = scan.candidates[w];
        if (bits == 0) {
            if (++w >= scan.words) return 0;
            if (!scan.last) board.dropIsolating(scan.candidates + w, 1, scan.masks + 64 * w, figure, scan.freeCubes);
            continue;
        }
        scan.candidates[w] = bits & (bits - 1);
        const int j = (w << 6) + std::countr_zero(bits);
        m = scan.masks[j];
        // Virtual placements (no cube of the figure) and the last level need no region check.
        if (scan.last || (m & figure) == 0) return j;
        const std::uint64_t rest = scan.freeCubes & ~m;
        if (scan.around ? board.regionsFillableAround(rest, m) : board.regionsFillableSet(rest)) return j;
    }
}

// The entries of the deeper levels that the new piece's cells close: open[level + 1] is
// open[level] without them.
[[gnu::always_inline]] inline void closeDeeperEntries(const SolverTables& t, OpenEntries& open, int level,
                                                      const std::int16_t* cells) {
    const int c1 = cells[1], c2 = cells[2], c3 = cells[3], c4 = cells[4];
    for (int l = level + 1; l <= kPieceCount; ++l) {
        const auto& with = t.entriesWithCell[l];
        const std::uint64_t* from = open[level][l];
        std::uint64_t* to = open[level + 1][l];
        // Read once: the stores below could otherwise be taken to change it.
        const int lWords = t.levelWords[l];
        for (int v = 0; v < lWords; ++v)
            to[v] = from[v] & ~(with[v][c1] | with[v][c2] | with[v][c3] | with[v][c4]);
    }
}

template <class Board>
void run(const SolverTables& t, const SolveOptions& options, SolveObserver& observer, ProgressLines& lines,
         Outcome& out, OpenEntries& open) {
    const Board board(t);
    // Recorded into a local: its stores cannot be taken to change the tables the loop reads.
    ProgressLines progress;
    const std::uint64_t figure = t.figureMask;
    const bool output = options.recordProgress;
    std::uint64_t occupied[kPieceCount + 2] = {};
    auto freeAt = [&](int l) { return figure & ~occupied[l]; };
    // settled[level]: every region of the free cubes at that level holds a multiple of 4 cubes.
    // That holds after any piece placed on the figure (its check passed); before that, only when
    // the figure's own regions do (piece 1 left out).
    bool settled[kPieceCount + 2] = {};
    settled[1] = t.cubeCount % 4 == 0 && board.regionsFillableSet(figure);
    long accepted = 0;
    seedOpenEntries(t, open);

    // cursor[level]: the word of the level's candidates being gone through.
    int cursor[kPieceCount + 2] = {};
    board.dropIsolating(open[1][1], 1, t.levelMasks[1], figure, figure);
    int level = 1;
    for (;;) {
        const LevelScan scan{t.levelMasks[level], open[level][level], t.levelWords[level], freeAt(level),
                             settled[level] && level > 1, level == kPieceCount};
        std::uint64_t m = 0;
        int w = cursor[level];
        const int j = nextCandidate(board, scan, figure, w, m);
        cursor[level] = w;
        if (j == 0) {
            if (level == 1) {
                out.index[1] = t.levelLength[1] + 1;  // the empty entry that ended the list
                out.solved = false;
                break;
            }
            // Take back the piece of the level before: its cells are free again below it.
            out.index[level] = 0;
            --level;
            continue;
        }
        out.index[level] = j;
        out.lastPlaced[level] = j;
        occupied[level + 1] = occupied[level] | m;
        settled[level + 1] = (m & figure) != 0 || settled[level];
        ++accepted;
        const int piece = kLevelPiece[level];
        if (output) progress.record(piece, j);
        if (accepted % kPlacementsPerProgress == 0) observer.progress(progress);
        if (level == kPieceCount) {
            out.solved = true;
            break;
        }
        closeDeeperEntries(t, open, level, t.placements[piece][j]);
        ++level;
        out.index[level] = 0;
        cursor[level] = 0;
        if (level < kPieceCount) board.dropIsolating(open[level][level], 1, t.levelMasks[level], figure, freeAt(level));
    }
    out.accepted = accepted;
    lines = progress;
}

}  // namespace

namespace {

// A cube's place in the box, counted from 0 on each axis.
struct Place {
    int level, row, column;
};
using Places = Place[kCellCount + 1];  // by cell number

int bitOf(const Place& p, int rs, int ls) { return (p.level * ls + p.row * rs + p.column) & 63; }

// True when the row and level strides give the n cubes distinct bits.
bool keepsApart(const Places& cubes, int n, int rs, int ls) {
    std::uint64_t used = 0;
    for (int e = 1; e <= n; ++e) {
        const std::uint64_t bit = std::uint64_t{1} << bitOf(cubes[e], rs, ls);
        if ((used & bit) != 0) return false;
        used |= bit;
    }
    return true;
}

// Strides that keep the cubes of a box of more than 64 cells apart: the box laid out with its
// columns innermost, rows or levels next, then every row and level stride.
bool findStrides(const Figure& figure, SolverTables& t, const Places& cubes) {
    const int n = t.cubeCount;
    const int levels = figure.levelCount, rows = figure.rowCount, columns = figure.columnCount;
    const int planes[2][2] = {{columns, rows * columns}, {levels * columns, columns}};
    for (const auto& plane : planes)
        if (keepsApart(cubes, n, plane[0], plane[1])) {
            t.strides[0] = 1;
            t.strides[1] = plane[0];
            t.strides[2] = plane[1];
            return true;
        }
    for (int i = 0; i < 63; ++i) {
        const int rs = (columns - 1 + i) % 63 + 1;  // from the column count on: rows rarely overlap
        for (int ls = 1; ls < 64; ++ls)
            if (keepsApart(cubes, n, rs, ls)) {
                t.strides[0] = 1;
                t.strides[1] = rs;
                t.strides[2] = ls;
                return true;
            }
    }
    return false;
}

// The layout of the cells in the bits (see SolverTables): the frame of 4 x 4 x 4 when the box
// fits in it, the box itself when it has at most 64 cells, else strides found to keep the cubes
// apart, else one bit per cell number.
void chooseBoard(const Figure& figure, SolverTables& t, const SolveOptions& options, const Places& cubes) {
    const int levels = figure.levelCount, rows = figure.rowCount, columns = figure.columnCount;
    const int boxCells = levels * rows * columns;
    if (levels <= 4 && rows <= 4 && columns <= 4) {
        t.board = SolverTables::Board::SmallFrame;
        t.strides[0] = 1;
        t.strides[1] = 4;
        t.strides[2] = 16;
    } else if (boxCells <= 64) {
        t.board = SolverTables::Board::Box;
        t.strides[0] = 1;
        t.strides[1] = columns;
        t.strides[2] = rows * columns;
    } else if (options.foldLargeBoxes && findStrides(figure, t, cubes)) {
        t.board = SolverTables::Board::Folded;
    } else {
        t.board = SolverTables::Board::Cells;
    }
}

// The bit of every cell number, the masks of the neighbours and the figure's set.
void assignCellBits(const Figure& figure, SolverTables& t, const Places& cubes) {
    const int n = t.cubeCount;
    const int levels = figure.levelCount, rows = figure.rowCount, columns = figure.columnCount;
    for (auto& b : t.cellBits) b = 0;
    if (t.board != SolverTables::Board::Cells) {
        std::uint64_t used = 0;
        for (int e = 1; e <= n; ++e) {
            t.cellBits[e] = std::uint64_t{1} << bitOf(cubes[e], t.strides[1], t.strides[2]);
            used |= t.cellBits[e];
        }
        // A neighbour along an axis is a stride further round the word; the masks keep the bits
        // of the cubes that have a cube next to them on the side a set is moved from.
        for (int a = 0; a < 3; ++a) t.reachedUp[a] = t.reachedDown[a] = 0;
        t.centreMask = 0;
        for (int e = 1; e <= n; ++e) {
            const std::uint64_t bit = t.cellBits[e];
            for (int a = 0; a < 3; ++a) {
                if (t.neighbours[2 + 2 * a][e] != 0) t.reachedUp[a] |= bit;
                if (t.neighbours[3 + 2 * a][e] != 0) t.reachedDown[a] |= bit;
            }
            const Place& p = cubes[e];
            if (2 * p.level + 2 >= levels && 2 * p.level <= levels && 2 * p.row + 2 >= rows && 2 * p.row <= rows &&
                2 * p.column + 2 >= columns && 2 * p.column <= columns)
                t.centreMask |= bit;
        }
        // Virtual cells take bits that hold no cube (there are at least 64 - N of them); no set
        // that the region check looks at ever holds them.
        int bit = 63;
        for (int e = n + 1; e <= kCellCount; ++e) {
            while ((used >> bit) & 1) --bit;
            t.cellBits[e] = std::uint64_t{1} << bit;
            used |= t.cellBits[e];
        }
    } else {
        for (int e = 1; e <= kCellCount; ++e) t.cellBits[e] = std::uint64_t{1} << (e - 1);
        for (int e = 1; e <= kCellCount; ++e) {
            std::uint64_t m = 0;
            for (int d = 2; d <= 7; ++d) m |= t.cellBits[t.neighbours[d][e]];
            t.neighbourMasks[e - 1] = m;
        }
    }
    t.figureMask = 0;
    for (int e = 1; e <= n; ++e) t.figureMask |= t.cellBits[e];
}

// Every level's placements as sets of cells, and its sets of entries by cell.
void buildLevelSets(SolverTables& t) {
    const int n = t.cubeCount;
    for (int level = 1; level <= kPieceCount; ++level) {
        const int k = kLevelPiece[level];
        const auto& list = t.placements[k];
        int length = 0;
        while (length < kPlacementSlots && list[length + 1][1] != 0) ++length;
        const int words = (length + 1 + 63) / 64;
        t.levelLength[level] = static_cast<std::int16_t>(length);
        t.levelWords[level] = words;
        for (int w = 0; w < words; ++w) {
            std::uint64_t tried = 0;
            const int first = std::max(1, 64 * w), last = std::min(length, 64 * w + 63);
            if (level == 1) {
                // Nothing is placed before the first level, so its entries are never looked up by
                // cell; the colour check picks those that may be tried.
                for (int j = first; j <= last; ++j) {
                    const int e1 = list[j][1], e2 = list[j][2], e3 = list[j][3], e4 = list[j][4];
                    t.levelMasks[level][j] = t.cellBits[e1] | t.cellBits[e2] | t.cellBits[e3] | t.cellBits[e4];
                    const bool colourRejected =
                        n == kCellCount && t.cellColours[e1] + t.cellColours[e2] + t.cellColours[e3] != t.colourTarget;
                    if (!colourRejected) tried |= std::uint64_t{1} << (j & 63);
                }
                t.levelEntries[level][w] = tried;
                continue;
            }
            // The sets of this word of entries, by cell number (cell 0, no cell, stays empty).
            std::uint64_t* with = t.entriesWithCell[level][w];
            std::fill(with, with + kCellCount + 1, std::uint64_t{0});
            for (int j = first; j <= last; ++j) {
                const int e1 = list[j][1], e2 = list[j][2], e3 = list[j][3], e4 = list[j][4];
                const std::uint64_t bit = std::uint64_t{1} << (j & 63);
                with[e1] |= bit;
                with[e2] |= bit;
                with[e3] |= bit;
                with[e4] |= bit;
                t.levelMasks[level][j] = t.cellBits[e1] | t.cellBits[e2] | t.cellBits[e3] | t.cellBits[e4];
                tried |= bit;
            }
            with[0] = 0;  // no cell
            t.levelEntries[level][w] = tried;
        }
    }
}

}  // namespace

void buildSearchTables(const Figure& figure, SolverTables& t, const SolveOptions& options) {
    const Grid& g = t.cellNumbers;
    const int n = t.cubeCount;
    Places cubes = {};
    for (int a = 1; a <= figure.levelCount; ++a)
        for (int b = 1; b <= figure.rowCount; ++b)
            for (int c = 1; c <= figure.columnCount; ++c)
                if (const int e = g.cells[a][b][c]; e != 0 && e <= n) cubes[e] = {a - 1, b - 1, c - 1};
    chooseBoard(figure, t, options, cubes);
    assignCellBits(figure, t, cubes);
    buildLevelSets(t);
}

bool freeRegionsFillable(const SolverTables& t, std::uint64_t freeCubes) {
    switch (t.board) {
        case SolverTables::Board::SmallFrame: return StrideBoard<true>(t).fillable(freeCubes);
        case SolverTables::Board::Box:
        case SolverTables::Board::Folded: return StrideBoard<false>(t).fillable(freeCubes);
        case SolverTables::Board::Cells: break;
    }
    return CellBoard(t).fillable(freeCubes);
}

bool search(const Figure& figure, SolverTables& t, SolveObserver& observer, const SolveOptions& options) {
    buildSearchTables(figure, t, options);
    Outcome out{};
    OpenEntries open;
    ProgressLines progress;
    switch (t.board) {
        case SolverTables::Board::SmallFrame: run<StrideBoard<true>>(t, options, observer, progress, out, open); break;
        case SolverTables::Board::Box:
        case SolverTables::Board::Folded: run<StrideBoard<false>>(t, options, observer, progress, out, open); break;
        case SolverTables::Board::Cells: run<CellBoard>(t, options, observer, progress, out, open); break;
    }

    // Leave the tables as the search's own steps would: the placement indices and the solution
    // record (each piece's last placement, never cleared on taking it back).
    t.acceptedPlacements = out.accepted;
    SolutionRecord record;
    record.cubeCount = t.cubeCount;
    for (int l = 1; l <= kPieceCount; ++l) {
        const int k = kLevelPiece[l];
        t.placementIndex[k] = static_cast<std::int16_t>(out.index[l]);
        for (int c = 1; c <= 4; ++c)
            record.cells[k][c] = t.solution[k][c] =
                out.lastPlaced[l] != 0 ? t.placements[k][out.lastPlaced[l]][c] : std::int16_t{0};
    }

    observer.searchEnded(progress, out.solved, record);
    return out.solved;
}

}  // namespace kaldo

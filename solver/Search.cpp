#include "solver/Search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "shell/Program.h"
#include "solver/ProgressLines.h"
#include "solver/SolutionReport.h"

namespace kaldo {

namespace {

// Cubes in a set modulo 4 (the count of bits, without relying on a popcount instruction).
int countMod4(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56) & 3;
}

__extension__ typedef unsigned __int128 Wide;

int countMod4(Wide x) {
    return (countMod4(static_cast<std::uint64_t>(x)) + countMod4(static_cast<std::uint64_t>(x >> 64))) & 3;
}

// The region check on a set of free cubes given as a word of the board's own form: grows each
// region from a seed by spreading it until it stops, and fails at the first region whose size is
// not a multiple of 4. Seeds are taken near the middle of the figure first: a region grows a layer
// per step.
template <class Word, class Board>
bool regionsFillableOn(const Board& board, Word rest, Word centre) {
    Word seed = rest & centre;
    if (seed == 0) seed = rest;
    seed &= ~seed + 1;
    while (rest != 0) {
        Word region = seed;
        for (;;) {
            const Word grown = (region | board.spread(region)) & rest;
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
template <class Word, class Board>
bool regionsFillableAroundOn(const Board& board, Word rest, Word piece) {
    Word next = board.spread(piece) & rest;
    while (next != 0) {
        Word region = next & (~next + 1);
        for (;;) {
            const Word grown = (region | board.spread(region)) & rest;
            if ((next & ~grown) == 0) return true;
            if (grown == region) break;
            region = grown;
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
void dropIsolatingOn(const Board& board, std::uint64_t* candidates, int words, int level, const std::uint64_t* masks,
                     std::uint64_t figure, typename Board::Set freeBefore) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t bits = candidates[w];
        std::uint64_t keep = bits;
        while (bits != 0) {
            const int b = std::countr_zero(bits);
            bits &= bits - 1;
            const int j = (w << 6) + b;
            const std::uint64_t m = masks[j];
            const bool drop = (m & figure) != 0 && board.isolatesSet(board.without(freeBefore, level, j, m));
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
template <int RowShift, int LevelShift>  // 0: taken from the tables
struct ShiftBoard {
    explicit ShiftBoard(const SolverTables& t)
        : rowShift(RowShift != 0 ? RowShift : t.rowShift), levelShift(LevelShift != 0 ? LevelShift : t.levelShift),
          notFirstColumn(t.notFirstColumn), notLastColumn(t.notLastColumn), notFirstRow(t.notFirstRow),
          notLastRow(t.notLastRow), levelMove(t.levelMove), centre(t.centreMask) {}

    // The cells next to a set: the set shifted one cell along each axis both ways.
    std::uint64_t spread(std::uint64_t x) const {
        const int rs = RowShift != 0 ? RowShift : rowShift;
        const int ls = LevelShift != 0 ? LevelShift : levelShift;
        return ((x << 1) & notFirstColumn) | ((x >> 1) & notLastColumn) | ((x << rs) & notFirstRow) |
               ((x >> rs) & notLastRow) | ((x << ls) & levelMove) | ((x >> ls) & levelMove);
    }

    // A set of cells in the form the checks work on, and the set less a placement entry.
    using Set = std::uint64_t;
    Set set(std::uint64_t cells) const { return cells; }
    Set without(Set x, int, int, std::uint64_t m) const { return x & ~m; }

    // True when a cube of the set has no neighbour in it: a region of one cube.
    bool isolatesSet(Set freeCubes) const { return (freeCubes & ~spread(freeCubes)) != 0; }

    // The region check without the test for single cubes.
    bool regionsFillableSet(Set freeCubes) const { return regionsFillableOn(*this, freeCubes, centre); }
    Set entry(int, int, std::uint64_t m) const { return m; }
    bool regionsFillableAround(Set freeCubes, Set piece) const {
        return regionsFillableAroundOn(*this, freeCubes, piece);
    }

    bool fillable(std::uint64_t freeCubes) const { return !isolatesSet(freeCubes) && regionsFillableSet(freeCubes); }

    void dropIsolating(std::uint64_t* candidates, int words, int level, const std::uint64_t* masks,
                       std::uint64_t figure, Set freeBefore) const {
        dropIsolatingOn(*this, candidates, words, level, masks, figure, freeBefore);
    }

    int rowShift, levelShift;
    std::uint64_t notFirstColumn, notLastColumn, notFirstRow, notLastRow, levelMove, centre;
};

// The same for a figure too large for the shifts: the region grows a cell at a time from a
// neighbour mask per cell.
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

    using Set = std::uint64_t;
    Set set(std::uint64_t cells) const { return cells; }
    Set without(Set x, int, int, std::uint64_t m) const { return x & ~m; }
    void dropIsolating(std::uint64_t*, int, int, const std::uint64_t*, std::uint64_t, Set) const {}
    bool regionsFillableSet(Set freeCubes) const { return fillable(freeCubes); }
    Set entry(int, int, std::uint64_t m) const { return m; }
    bool regionsFillableAround(Set freeCubes, Set) const { return fillable(freeCubes); }

    const std::uint64_t* neighbours;
};

// A box of up to 128 cells: the search keeps one bit per cell number; the region check spreads a
// set over the box in two words (the box position of each cell looked up) and grows it by shifts.
// The search keeps its own sets in the box form, made of the placement entries' box positions.
inline Wide wideOf(const std::uint64_t (&w)[2]) { return (static_cast<Wide>(w[1]) << 64) | w[0]; }

struct WideBoard {
    explicit WideBoard(const SolverTables& t)
        : cells(t.wideCellBits), entries(t.wideLevelMasks), rowShift(t.rowShift), levelShift(t.levelShift),
          notFirstColumn(wideOf(t.wideNotFirstColumn)), notLastColumn(wideOf(t.wideNotLastColumn)),
          notFirstRow(wideOf(t.wideNotFirstRow)), notLastRow(wideOf(t.wideNotLastRow)),
          levelMove(wideOf(t.wideLevelMove)), centre(wideOf(t.wideCentre)) {}

    // Cell e is bit e - 1 of a set of cells.
    Wide widen(std::uint64_t cellSet) const {
        Wide w = 0;
        for (; cellSet != 0; cellSet &= cellSet - 1) w |= wideOf(cells[std::countr_zero(cellSet) + 1]);
        return w;
    }
    Wide spread(Wide x) const {
        return ((x << 1) & notFirstColumn) | ((x >> 1) & notLastColumn) | ((x << rowShift) & notFirstRow) |
               ((x >> rowShift) & notLastRow) | ((x << levelShift) & levelMove) | ((x >> levelShift) & levelMove);
    }
    using Set = Wide;
    Set set(std::uint64_t cellSet) const { return widen(cellSet); }
    // An entry's cells are taken from its box positions, worked out once per solve.
    Set without(Set x, int level, int j, std::uint64_t) const { return x & ~wideOf(entries[level][j]); }

    bool isolatesSet(Set w) const { return (w & ~spread(w)) != 0; }
    bool regionsFillableSet(Set w) const { return regionsFillableOn(*this, w, centre); }
    Set entry(int level, int j, std::uint64_t) const { return wideOf(entries[level][j]); }
    bool regionsFillableAround(Set w, Set piece) const { return regionsFillableAroundOn(*this, w, piece); }
    bool fillable(std::uint64_t freeCubes) const {
        const Wide w = widen(freeCubes);
        return !isolatesSet(w) && regionsFillableSet(w);
    }

    void dropIsolating(std::uint64_t* candidates, int words, int level, const std::uint64_t* masks,
                       std::uint64_t figure, Set freeBefore) const {
        dropIsolatingOn(*this, candidates, words, level, masks, figure, freeBefore);
    }

    const std::uint64_t (*cells)[2];
    const std::uint64_t (*entries)[kPlacementSlots + 2][2];
    int rowShift, levelShift;
    Wide notFirstColumn, notLastColumn, notFirstRow, notLastRow, levelMove, centre;
};

// Accepted placements between two updates of the screen. The console passes every 256th call on to
// the display, so the display is offered the screen every 65,536 placements: some 10 ms of search.
constexpr long kScreenInterval = 256;

// The first entry after j in a set of entries, or 0.
int nextEntry(const std::uint64_t* words, int wordCount, int j) {
    int w = (j + 1) >> 6;
    if (w >= wordCount) return 0;
    std::uint64_t bits = words[w] & (~std::uint64_t{0} << ((j + 1) & 63));
    while (bits == 0) {
        if (++w >= wordCount) return 0;
        bits = words[w];
    }
    return (w << 6) + std::countr_zero(bits);
}

struct Outcome {
    bool solved;
    int index[kPieceCount + 2];       // by search level
    int lastPlaced[kPieceCount + 2];  // by search level: the entry its piece last held
    std::uint64_t held;               // the cells held at the end
    long accepted;
};

// The candidates still open at every deeper level, by search depth: free[d][level] is the set of
// entries of that level whose cells are all free once the pieces of levels 1 to d - 1 are placed.
using OpenEntries = std::uint64_t[kPieceCount + 2][kPieceCount + 1][kEntryWords];

template <class Board>
void run(Program& program, Outcome& out, OpenEntries& open) {
    SolverTables& t = *program.solver;
    const Board board(t);
    const std::uint64_t figure = t.figureMask;
    const bool output = t.progressOutput;
    ProgressLines progress(program.console);
    std::uint64_t occupied[kPieceCount + 2] = {};
    // The free cubes in the board's form: made from the cells where that costs nothing, else kept
    // from the box positions of the pieces placed.
    using Set = typename Board::Set;
    constexpr bool plain = std::is_same_v<Set, std::uint64_t>;
    const Set figureSet = board.set(figure);
    Set occupiedSet[kPieceCount + 2] = {};
    auto freeAt = [&](int l) -> Set {
        if constexpr (plain) {
            return figure & ~occupied[l];
        } else {
            return figureSet & ~occupiedSet[l];
        }
    };
    // settled[level]: every region of the free cubes at that level holds a multiple of 4 cubes.
    // That holds after any piece placed on the figure (its check passed); before that, only when
    // the figure's own regions do (piece 1 left out).
    bool settled[kPieceCount + 2] = {};
    settled[1] = t.cubeCount % 4 == 0 && board.regionsFillableSet(figureSet);
    long accepted = 0;

    for (int l = 1; l <= kPieceCount; ++l)
        for (int w = 0; w < t.levelWords[l]; ++w) open[1][l][w] = t.levelEntries[l][w];

    board.dropIsolating(open[1][1], t.levelWords[1], 1, t.levelMasks[1], figure, figureSet);
    int level = 1;
    for (;;) {
        const std::uint64_t* masks = t.levelMasks[level];
        const std::uint64_t* candidates = open[level][level];
        const int words = t.levelWords[level];
        const std::uint64_t taken = occupied[level];
        int j = out.index[level];
        std::uint64_t m = 0;
        const Set freeCubes = freeAt(level);
        const bool around = settled[level] && level > 1;
        // The overlap test is done: every entry left in the set has all its cells free.
        while ((j = nextEntry(candidates, words, j)) != 0) {
            m = masks[j];
            // Virtual placements (no cube of the figure) and the last level need no region check.
            if (level == kPieceCount || (m & figure) == 0) break;
            const typename Board::Set rest = board.without(freeCubes, level, j, m);
            if (around ? board.regionsFillableAround(rest, board.entry(level, j, m)) : board.regionsFillableSet(rest))
                break;
        }
        if (j == 0) {
            if (level == 1) {
                out.index[1] = t.levelLength[1] + 1;  // the empty entry that ended the list
                out.solved = false;
                out.held = 0;
                break;
            }
            // Take back the piece of the level before: its cells are free again below it.
            out.index[level] = 0;
            --level;
            continue;
        }
        out.index[level] = j;
        out.lastPlaced[level] = j;
        occupied[level + 1] = taken | m;
        if constexpr (!plain) occupiedSet[level + 1] = occupiedSet[level] | board.entry(level, j, m);
        settled[level + 1] = (m & figure) != 0 || settled[level];
        ++accepted;
        const int piece = kLevelPiece[level];
        if (output) progress.record(piece, j);
        if (accepted % kScreenInterval == 0) {
            if (output) progress.flush();
            program.console.keepAlive();
        }
        if (level == kPieceCount) {
            out.solved = true;
            out.held = occupied[kPieceCount + 1];
            break;
        }
        // The entries of the deeper levels that the new piece's cells close.
        const std::uint8_t* bits = t.levelCellBits[level][j];
        for (int l = level + 1; l <= kPieceCount; ++l) {
            const auto& with = t.entriesWithBit[l];
            const std::uint64_t* from = open[level][l];
            std::uint64_t* to = open[level + 1][l];
            for (int w = 0; w < t.levelWords[l]; ++w)
                to[w] = from[w] & ~(with[w][bits[0]] | with[w][bits[1]] | with[w][bits[2]] | with[w][bits[3]]);
        }
        ++level;
        out.index[level] = 0;
        if (level < kPieceCount)
            board.dropIsolating(open[level][level], t.levelWords[level], level, t.levelMasks[level], figure,
                                freeAt(level));
    }
    if (output) progress.flush();
    out.accepted = accepted;
}

void setWide(std::uint64_t (&w)[2], int position) { w[position >> 6] |= std::uint64_t{1} << (position & 63); }

void buildWideTables(SolverTables& t, const Grid& g, int levels, int rows, int columns) {
    for (auto* m : {&t.wideNotFirstColumn, &t.wideNotLastColumn, &t.wideNotFirstRow, &t.wideNotLastRow,
                    &t.wideLevelMove, &t.wideCentre})
        (*m)[0] = (*m)[1] = 0;
    auto& at = t.wideCellBits;  // the box position of each cell number
    for (auto& a : at) a[0] = a[1] = 0;
    for (int a = 1; a <= levels; ++a)
        for (int b = 1; b <= rows; ++b)
            for (int c = 1; c <= columns; ++c) {
                const int position = ((a - 1) * rows + b - 1) * columns + c - 1;
                if (c != 1) setWide(t.wideNotFirstColumn, position);
                if (c != columns) setWide(t.wideNotLastColumn, position);
                if (b != 1) setWide(t.wideNotFirstRow, position);
                if (b != rows) setWide(t.wideNotLastRow, position);
                if (levels >= 2) setWide(t.wideLevelMove, position);
                if (2 * a >= levels && 2 * a <= levels + 2 && 2 * b >= rows && 2 * b <= rows + 2 &&
                    2 * c >= columns && 2 * c <= columns + 2)
                    setWide(t.wideCentre, position);
                const int e = g.cells[a][b][c];
                if (e != 0) setWide(at[e], position);
            }
}

}  // namespace

void buildSearchTables(Program& program) {
    SolverTables& t = *program.solver;
    const SharedState& s = program.state;
    const Grid& g = t.cellNumbers;
    const int n = t.cubeCount;
    const int levels = s.levelCount, rows = s.rowCount, columns = s.columnCount;
    const int boxCells = levels * rows * columns;

    // The layout of the cells in the bits: a frame of 4 x 4 x 4 (constant shifts) when the box
    // fits in it, the box itself when it has at most 64 cells, else one bit per cell number.
    if (levels <= 4 && rows <= 4 && columns <= 4) {
        t.board = SolverTables::Board::SmallFrame;
        t.rowShift = 4;
        t.levelShift = 16;
    } else if (boxCells <= 64) {
        t.board = SolverTables::Board::Box;
        t.rowShift = columns;
        t.levelShift = levels >= 2 ? rows * columns : 0;
    } else if (boxCells <= 128) {
        t.board = SolverTables::Board::Wide;
        t.rowShift = columns;
        t.levelShift = levels >= 2 ? rows * columns : 0;
    } else {
        t.board = SolverTables::Board::Cells;
    }
    t.geometric = t.board == SolverTables::Board::SmallFrame || t.board == SolverTables::Board::Box;
    for (auto& b : t.cellBits) b = 0;
    if (t.geometric) {
        t.levelMove = levels >= 2 ? ~std::uint64_t{0} : 0;
        t.notFirstColumn = t.notLastColumn = t.notFirstRow = t.notLastRow = t.centreMask = 0;
        std::uint64_t used = 0;
        for (int a = 1; a <= levels; ++a)
            for (int b = 1; b <= rows; ++b)
                for (int c = 1; c <= columns; ++c) {
                    const std::uint64_t mask = std::uint64_t{1} << ((a - 1) * t.levelShift + (b - 1) * t.rowShift + c - 1);
                    if (c != 1) t.notFirstColumn |= mask;
                    if (c != columns) t.notLastColumn |= mask;
                    if (b != 1) t.notFirstRow |= mask;
                    if (b != rows) t.notLastRow |= mask;
                    if (2 * a >= levels && 2 * a <= levels + 2 && 2 * b >= rows && 2 * b <= rows + 2 &&
                        2 * c >= columns && 2 * c <= columns + 2)
                        t.centreMask |= mask;
                    const int e = g.cells[a][b][c];
                    if (e != 0) {
                        t.cellBits[e] = mask;
                        used |= mask;
                    }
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
        if (t.board == SolverTables::Board::Wide) buildWideTables(t, g, levels, rows, columns);
    }
    t.figureMask = 0;
    for (int e = 1; e <= n; ++e) t.figureMask |= t.cellBits[e];

    const bool wide = t.board == SolverTables::Board::Wide;
    std::uint8_t bitIndex[kCellCount + 1];
    for (int e = 0; e <= kCellCount; ++e)
        bitIndex[e] = static_cast<std::uint8_t>(t.cellBits[e] != 0 ? std::countr_zero(t.cellBits[e]) : 64);
    for (int level = 1; level <= kPieceCount; ++level) {
        const int k = kLevelPiece[level];
        const auto& list = t.placements[k];
        int length = 0;
        while (length < kPlacementSlots && list[length + 1][1] != 0) ++length;
        const int words = (length + 1 + 63) / 64;
        t.levelLength[level] = static_cast<std::int16_t>(length);
        t.levelWords[level] = words;
        for (int w = 0; w < words; ++w) {
            // The sets of this word of entries. The search only looks up the bits of cell numbers
            // (and bit 64, no cell), so only those are cleared.
            std::uint64_t* with = t.entriesWithBit[level][w];
            for (int e = 0; e <= kCellCount; ++e) with[bitIndex[e]] = 0;
            std::uint64_t tried = 0;
            const int last = std::min(length, 64 * w + 63);
            for (int j = std::max(1, 64 * w); j <= last; ++j) {
                // Read the entry whole before writing anything (the writes may not be taken for
                // writes into the entry).
                const int e1 = list[j][1], e2 = list[j][2], e3 = list[j][3], e4 = list[j][4];
                const std::uint8_t bits[4] = {bitIndex[e1], bitIndex[e2], bitIndex[e3], bitIndex[e4]};
                const std::uint64_t bit = std::uint64_t{1} << (j & 63);
                for (int c = 0; c < 4; ++c) with[bits[c]] |= bit;
                std::memcpy(t.levelCellBits[level][j], bits, sizeof bits);
                t.levelMasks[level][j] = t.cellBits[e1] | t.cellBits[e2] | t.cellBits[e3] | t.cellBits[e4];
                if (wide)
                    for (int h = 0; h < 2; ++h)
                        t.wideLevelMasks[level][j][h] = t.wideCellBits[e1][h] | t.wideCellBits[e2][h] |
                                                        t.wideCellBits[e3][h] | t.wideCellBits[e4][h];
                const bool colourRejected = level == 1 && n == kCellCount &&
                                            t.cellColours[e1] + t.cellColours[e2] + t.cellColours[e3] != t.colourTarget;
                if (!colourRejected) tried |= bit;
            }
            with[64] = 0;  // bit 64 stands for no cell: its set stays empty
            t.levelEntries[level][w] = tried;
        }
    }
}

bool freeRegionsFillable(const SolverTables& t, std::uint64_t freeCubes) {
    switch (t.board) {
        case SolverTables::Board::SmallFrame:
        case SolverTables::Board::Box: return ShiftBoard<0, 0>(t).fillable(freeCubes);
        case SolverTables::Board::Wide: return WideBoard(t).fillable(freeCubes);
        case SolverTables::Board::Cells: break;
    }
    return CellBoard(t).fillable(freeCubes);
}

void search(Program& program) {
    SolverTables& t = *program.solver;
    buildSearchTables(program);
    Outcome out{};
    OpenEntries open;
    switch (t.board) {
        case SolverTables::Board::SmallFrame: run<ShiftBoard<4, 16>>(program, out, open); break;
        case SolverTables::Board::Box: run<ShiftBoard<0, 0>>(program, out, open); break;
        case SolverTables::Board::Wide: run<WideBoard>(program, out, open); break;
        case SolverTables::Board::Cells: run<CellBoard>(program, out, open); break;
    }

    // Leave the tables as the search's own steps would: the placement indices, the solution
    // record (each piece's last placement, never cleared on taking it back) and the free cells.
    t.acceptedPlacements = out.accepted;
    for (int l = 1; l <= kPieceCount; ++l) {
        const int k = kLevelPiece[l];
        t.placementIndex[k] = static_cast<std::int16_t>(out.index[l]);
        for (int c = 1; c <= 4; ++c)
            t.solution[k][c] = out.lastPlaced[l] != 0 ? t.placements[k][out.lastPlaced[l]][c] : std::int16_t{0};
    }
    t.freeCells[0] = 0;
    for (int e = 1; e <= kCellCount; ++e) t.freeCells[e] = (out.held & t.cellBits[e]) != 0 ? 0 : 1;

    if (out.solved) {
        successReport(program);
    } else {
        failureReport(program);
    }
}

}  // namespace kaldo

#pragma once
// Independent helpers for the solver tests: the pieces as cube coordinates with all their
// rotations, placements enumerated from them, an exact-cover search, a plain step-by-step version
// of the backtracking search, random figures, and the solver's phases run one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/NumberForms.h"
#include "model/Figure.h"
#include "screen/Frame.h"
#include "screen/SolverScreen.h"
#include "solver/CellNumbering.h"
#include "solver/FigureCheck.h"
#include "solver/Placements.h"
#include "solver/Search.h"
#include "solver/SearchPreparation.h"
#include "solver/Solve.h"
#include "solver/SymmetryCut.h"

namespace kaldo {

// The solver's steps on a test program's figure and tables, with the lines the F2 key writes.
inline void numberCells(Program& program) { numberCells(program.figure, *program.solverTables); }
inline void checkFigure(Program& program) {
    SolverScreen screen(program.text, program.keys);
    checkFigure(program.figure, *program.solverTables, screen);
}
inline void generatePlacements(Program& program) { generatePlacements(program.figure, *program.solverTables); }
inline void reduceBySymmetry(Program& program) {
    SolverScreen screen(program.text, program.keys);
    reduceBySymmetry(program.figure, *program.solverTables, screen);
}
inline void prepareSearch(Program& program) { prepareSearch(program.figure, *program.solverTables); }
inline void buildSearchTables(Program& program, const SolveOptions& options = {}) {
    buildSearchTables(program.figure, *program.solverTables, options);
}
// The search with its report; sets the solved flag as the F2 key does.
inline void search(Program& program, const SolveOptions& options = {}) {
    SolverScreen screen(program.text, program.keys);
    program.figure.solved = search(program.figure, *program.solverTables, screen, options) ? 1 : 0;
}
inline void solve(Program& program, const SolveOptions& options = {}) { onProgram::solveOnScreen(program, WriteSolution::Never, options); }
inline void writeSolution(Program& program) { writeSolution(program.figure, *program.solverTables); }

}  // namespace kaldo

namespace kaldo::test {

using Cell = std::array<int, 3>;  // level, row, column
using Shape = std::vector<Cell>;  // sorted, shifted so that every axis starts at 0

inline Shape normalised(Shape s) {
    Cell low{1 << 20, 1 << 20, 1 << 20};
    for (const Cell& c : s)
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]);
    for (Cell& c : s)
        for (int a = 0; a < 3; ++a) c[a] -= low[a];
    std::sort(s.begin(), s.end());
    return s;
}

// The pieces as drawn: pieces 1 to 4 flat (row, column), 5 to 7 as (level, row, column) offsets.
inline Shape referenceShape(int piece) {
    switch (piece) {
        case 1: return {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};              // ##/#.
        case 2: return {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}};   // ###/#..
        case 3: return {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 1}};   // ###/.#.
        case 4: return {{0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1}};   // .##/##.
        case 5: return {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}};
        case 6: return {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}};
        default: return {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    }
}

// Every orientation of a piece under the 24 rotations (no mirror images).
inline std::vector<Shape> orientations(int piece) {
    std::set<Shape> found;
    const Shape base = referenceShape(piece);
    int perm[3] = {0, 1, 2};
    do {
        const bool evenPermutation = (perm[0] == 0 && perm[1] == 1) || (perm[0] == 1 && perm[1] == 2) ||
                                     (perm[0] == 2 && perm[1] == 0);
        for (int signs = 0; signs < 8; ++signs) {
            int negatives = 0;
            for (int a = 0; a < 3; ++a) negatives += (signs >> a) & 1;
            // A rotation: the sign of the permutation times the signs is +1.
            if ((negatives % 2 == 0) != evenPermutation) continue;
            Shape turned;
            for (const Cell& c : base) {
                Cell t{};
                for (int a = 0; a < 3; ++a) t[a] = c[perm[a]] * (((signs >> a) & 1) ? -1 : 1);
                turned.push_back(t);
            }
            found.insert(normalised(turned));
        }
    } while (std::next_permutation(perm, perm + 3));
    return {found.begin(), found.end()};
}

// A figure as the set of its cubes' coordinates (1-based).
using Figure = std::set<Cell>;

inline Figure figureOf(const Grid& grid) {
    Figure f;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (grid.at(l, r, c) != 0) f.insert({l, r, c});
    return f;
}

inline void putFigure(LoadedFigure& s, const Figure& f) {
    s.grid.clear();
    int extent[3] = {0, 0, 0};
    for (const Cell& c : f) {
        s.grid.at(c[0], c[1], c[2]) = 1;
        for (int a = 0; a < 3; ++a) extent[a] = std::max(extent[a], c[a]);
    }
    s.levelCount = static_cast<std::int16_t>(extent[0]);
    s.rowCount = static_cast<std::int16_t>(extent[1]);
    s.columnCount = static_cast<std::int16_t>(extent[2]);
}

// Every placement of a piece inside a figure, as sorted coordinate lists.
inline std::set<Shape> placementsOf(int piece, const Figure& figure) {
    std::set<Shape> out;
    for (const Shape& o : orientations(piece))
        for (const Cell& anchor : figure) {
            Shape placed;
            bool inside = true;
            for (const Cell& c : o) {
                const Cell p{anchor[0] + c[0] - o[0][0], anchor[1] + c[1] - o[0][1], anchor[2] + c[2] - o[0][2]};
                inside = inside && figure.count(p) != 0;
                placed.push_back(p);
            }
            if (inside) {
                std::sort(placed.begin(), placed.end());
                out.insert(placed);
            }
        }
    return out;
}

// Whether the figure can be filled: piece 1 exactly when its size is 3 more than a multiple of
// 4, and as many different four-cube pieces as the rest needs. Fills the lowest empty cube first.
class ExactCover {
public:
    explicit ExactCover(const Figure& figure) : cells_(figure.begin(), figure.end()) {
        for (int k = 1; k <= 7; ++k)
            for (const Shape& p : placementsOf(k, figure)) {
                std::uint32_t mask = 0;
                for (const Cell& c : p) mask |= 1u << indexOf(c);
                byPiece_[k].push_back(mask);
            }
    }
    bool solvable() {
        const int n = static_cast<int>(cells_.size());
        if (n > 27 || n % 4 == 1 || n % 4 == 2 || n == 0) return false;
        usePieceOne_ = n % 4 == 3;
        fours_ = n / 4;
        return fill(0, 0, 0);
    }

private:
    int indexOf(const Cell& c) const {
        return static_cast<int>(std::lower_bound(cells_.begin(), cells_.end(), c) - cells_.begin());
    }
    bool fill(std::uint32_t covered, unsigned usedPieces, int foursUsed) {
        const std::uint32_t all = cells_.size() == 32 ? ~0u : (1u << cells_.size()) - 1;
        if (covered == all) return true;
        const std::uint32_t lowest = ~covered & all & (covered + 1);
        for (int k = 1; k <= 7; ++k) {
            if (usedPieces & (1u << k)) continue;
            if (k == 1 && !usePieceOne_) continue;
            if (k != 1 && foursUsed == fours_) continue;
            for (std::uint32_t m : byPiece_[k])
                if ((m & lowest) && !(m & covered) && fill(covered | m, usedPieces | (1u << k), foursUsed + (k != 1)))
                    return true;
        }
        return false;
    }

    std::vector<Cell> cells_;
    std::vector<std::uint32_t> byPiece_[8];
    bool usePieceOne_ = false;
    int fours_ = 0;
};

// Runs the solve's phases one at a time on a fresh program; `upTo` names the last one.
enum class Phase { Check, Placements, Symmetry, Preparation };
inline void runPhases(Program& program, Phase upTo) {
    drawFrame(program.text);
    numberCells(program);
    program.text.locate(2, 1);
    checkFigure(program);
    if (program.solverTables->checkFailed == 1 || upTo == Phase::Check) return;
    generatePlacements(program);
    if (upTo == Phase::Placements) return;
    reduceBySymmetry(program);
    if (upTo == Phase::Symmetry) return;
    prepareSearch(program);
}

inline int listLength(const SolverTables& t, int piece) {
    int j = 0;
    while (j < kPlacementSlots && t.placements[piece][j + 1][1] != 0) ++j;
    return j;
}

// The search exactly as its steps are written, on a copy of the tables: FREE, CUR, IDX, SOL,
// the colour check and the region check with its queue. Records the progress lines.
struct PlainSearch {
    bool solved = false;
    std::int16_t freeCells[28]{};
    std::int16_t index[8]{};
    std::int16_t sol[5][8]{};  // SOL(c, k)
    std::vector<std::pair<int, int>> lines;  // (piece, IDX) per accepted placement

    PlainSearch(const SolverTables& t, int n) : t_(t), n_(n) { run(); }

private:
    int T(int c, int j, int k) const { return j > kPlacementSlots ? 0 : t_.placements[k][j][c]; }
    int NB(int d, int e) const { return t_.neighbours[d][e]; }

    int colourCheck() const {
        if (n_ < 27) return 0;
        const int sum = t_.cellColours[cur_[1]] + t_.cellColours[cur_[2]] + t_.cellColours[cur_[3]];
        return sum != t_.colourTarget ? 1 : 0;
    }

    int regionCheck() {
        if (cur_[1] > n_) return 0;
        int W[28];
        for (int e = 1; e <= 27; ++e) W[e] = NB(1, e);
        for (int e = 1; e <= 27; ++e)
            if (freeCells[e] == 0) W[e] = 0;
        W[0] = 0;
        for (int c = 1; c <= 4; ++c) W[cur_[c]] = 0;
        int Q[62] = {};
        int head = 1, tail = 1;
        for (int s = 1; s <= 27; ++s) {
            if (W[s] == 0) continue;
            Q[head] = s;
            W[s] = 0;
            int x = s;
            while (x != 0) {
                for (int d = 2; d <= 7; ++d) {
                    const int y = NB(d, x);
                    if (y != 0 && W[y] != 0) {
                        ++tail;
                        Q[tail] = y;
                        W[y] = 0;
                    }
                }
                ++head;
                x = Q[head];
            }
            ++head;
            tail = head;
        }
        head = 1;
        int total = 0, r = 0;
        for (;;) {
            if (r != 0) return 1;
            while (Q[head] > 0) {
                ++total;
                ++head;
            }
            r = total % 4;
            ++head;
            if (Q[head] == 0) return 0;
        }
    }

    void run() {
        static constexpr int pieceOf[8] = {0, 1, 7, 3, 4, 5, 6, 2};
        for (int e = 1; e <= 27; ++e) freeCells[e] = 1;
        int level = 1;
        for (;;) {
            const int p = pieceOf[level];
            const int cubes = p == 1 ? 3 : 4;
            // A.
            ++index[p];
            if (T(1, index[p], p) == 0) {
                if (level == 1) {
                    solved = false;
                    return;
                }
                index[p] = 0;
                const int q = pieceOf[level - 1];
                for (int c = 1; c <= (q == 1 ? 3 : 4); ++c) freeCells[sol[c][q]] = 1;
                --level;
                continue;
            }
            // B.
            bool overlap = false;
            if (level == 1) {
                for (int c = 1; c <= 3; ++c) cur_[c] = T(c, index[1], 1);
                cur_[4] = 0;
            } else {
                for (int c = 1; c <= 4 && !overlap; ++c) {
                    cur_[c] = T(c, index[p], p);
                    if (freeCells[cur_[c]] == 0) overlap = true;
                }
            }
            if (overlap) continue;
            // C, D.
            if (level == 1 && colourCheck() == 1) continue;
            if (level <= 6 && regionCheck() == 1) continue;
            // E.
            for (int c = 1; c <= cubes; ++c) {
                sol[c][p] = static_cast<std::int16_t>(cur_[c]);
                freeCells[cur_[c]] = 0;
            }
            lines.emplace_back(p, index[p]);
            // F.
            if (level == 7) {
                solved = true;
                return;
            }
            ++level;
        }
    }

    const SolverTables& t_;
    int n_;
    int cur_[5]{};
};

// What rows 3 to 9 show after the given progress lines are written over blank rows.
inline std::vector<std::string> progressRows(const std::vector<std::pair<int, int>>& lines) {
    std::vector<std::string> rows(10, std::string(50, ' '));
    for (const auto& [piece, index] : lines) {
        const std::string text = printedNumber(piece) + printedNumber(index);
        rows[static_cast<std::size_t>(piece + 2)].replace(0, text.size(), text);
    }
    return rows;
}

// A random face-connected figure of n cubes inside a box of the given size (of at least n cells),
// placed anywhere in it.
inline Figure randomFigure(std::mt19937& rng, int n, int boxLevels, int boxRows, int boxColumns) {
    auto pick = [&](int limit) { return static_cast<int>(rng() % static_cast<unsigned>(limit)) + 1; };
    Figure f;
    f.insert({pick(boxLevels), pick(boxRows), pick(boxColumns)});
    while (static_cast<int>(f.size()) < n) {
        auto it = f.begin();
        std::advance(it, static_cast<long>(rng() % f.size()));
        Cell c = *it;
        const int axis = static_cast<int>(rng() % 3);
        c[static_cast<std::size_t>(axis)] += (rng() % 2) ? 1 : -1;
        const int limit[3] = {boxLevels, boxRows, boxColumns};
        if (c[static_cast<std::size_t>(axis)] < 1 || c[static_cast<std::size_t>(axis)] > limit[axis]) continue;
        f.insert(c);
    }
    return f;
}

// The coordinates of each cell number as the cell-number grid holds them.
inline std::vector<Cell> cellCoordinates(const Grid& numbers) {
    std::vector<Cell> at(28, Cell{0, 0, 0});
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const int e = numbers.at(l, r, c);
                if (e >= 1 && e <= 27) at[static_cast<std::size_t>(e)] = {l, r, c};
            }
    return at;
}

// n cubes with `odd` of them on cells whose level + row + column is odd (in one level of a wide
// enough slab, taking odd and even cells as needed).
inline Figure withColours(int odd, int even) {
    Figure f;
    for (int r = 1; r <= 16 && (odd > 0 || even > 0); ++r)
        for (int c = 1; c <= 16 && (odd > 0 || even > 0); ++c) {
            const bool isOdd = (1 + r + c) % 2 == 1;
            if (isOdd && odd > 0) {
                f.insert({1, r, c});
                --odd;
            } else if (!isOdd && even > 0) {
                f.insert({1, r, c});
                --even;
            }
        }
    return f;
}

}  // namespace kaldo::test

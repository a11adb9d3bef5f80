#include "mesh/BuildOrder.h"

#include <array>
#include <limits>
#include <utility>

#include "model/Figure.h"
#include "model/PieceSet.h"

namespace kaldo {

namespace {

using Mask = unsigned;  // bit p - 1 for piece p

// What the placed pieces mean for one piece, worked out once from the cells.
struct PieceRelations {
    bool present = false;
    bool onLowestLevel = false;
    Mask blockedBy = 0;    // pieces with a cube above one of its cubes in the same column
    Mask restsOn = 0;      // pieces with a cube directly below one of its cubes
};

// Rules broken from a set of placed pieces to the end: steps not from above, then steps that
// do not rest; compared in that order, added step by step.
using Cost = std::pair<int, int>;
Cost operator+(Cost a, Cost b) { return {a.first + b.first, a.second + b.second}; }
constexpr Cost kUnknown{std::numeric_limits<int>::max(), 0};

BuildStep stepFor(int piece, const PieceRelations& p, Mask placed) {
    return {piece, (p.blockedBy & placed) == 0, p.onLowestLevel || (p.restsOn & placed) != 0, p.onLowestLevel,
            p.restsOn & placed, 0};
}
Cost costOf(const BuildStep& s) { return {s.fromAbove ? 0 : 1, s.rests ? 0 : 1}; }

}  // namespace

BuildOrder findBuildOrder(const Grid& solved) {
    std::array<PieceRelations, kPieceCount + 1> pieces{};
    int lowest = kGridMax + 1;
    bool piecesOnly = true;
    forEachCube(solved, [&](int l, int, int, int v) {
        if (!isPieceNumber(v)) {
            piecesOnly = false;
            return;
        }
        pieces[v].present = true;
        if (l < lowest) lowest = l;
    });
    if (!piecesOnly) return {};
    Mask all = 0;
    for (int p = 1; p <= kPieceCount; ++p)
        if (pieces[p].present) all |= 1u << (p - 1);
    if (all == 0) return {};

    forEachCube(solved, [&](int l, int r, int c, int v) {
        PieceRelations& p = pieces[v];
        if (l == lowest) p.onLowestLevel = true;
        if (l > 1) {
            const int below = solved.at(l - 1, r, c);
            if (below != 0 && below != v) p.restsOn |= 1u << (below - 1);
        }
        for (int above = l + 1; above <= kGridMax; ++above) {
            const int w = solved.at(above, r, c);
            if (w != 0 && w != v) p.blockedBy |= 1u << (w - 1);
        }
    });

    // best[m]: the least cost of placing the pieces not in m once the pieces in m stand.
    std::array<Cost, 1u << kPieceCount> best;
    best.fill(kUnknown);
    best[all] = {0, 0};
    // Larger sets first: every set's successors hold one piece more, so they are done before it.
    for (Mask m = all; m-- > 0;) {
        if ((m & ~all) != 0) continue;
        for (int p = 1; p <= kPieceCount; ++p) {
            const Mask bit = 1u << (p - 1);
            if ((all & bit) == 0 || (m & bit) != 0) continue;
            const Cost c = costOf(stepFor(p, pieces[p], m)) + best[m | bit];
            if (c < best[m]) best[m] = c;
        }
    }

    BuildOrder order;
    Mask placed = 0;
    while (placed != all) {
        for (int p = 1; p <= kPieceCount; ++p) {
            const Mask bit = 1u << (p - 1);
            if ((all & bit) == 0 || (placed & bit) != 0) continue;
            const BuildStep step = stepFor(p, pieces[p], placed);
            if (costOf(step) + best[placed | bit] != best[placed]) continue;
            order.steps.push_back(step);
            placed |= bit;
            break;
        }
    }
    // Who holds up each piece that does not rest: the first piece after it that lies under it.
    for (std::size_t k = 0; k < order.steps.size(); ++k) {
        BuildStep& step = order.steps[k];
        if (step.rests) continue;
        for (std::size_t j = k + 1; j < order.steps.size() && step.heldUpAt == 0; ++j)
            if ((pieces[step.piece].restsOn & (1u << (order.steps[j].piece - 1))) != 0) step.heldUpAt = static_cast<int>(j) + 1;
    }
    order.broken = best[0].first + best[0].second;
    order.valid = order.broken == 0;
    return order;
}

}  // namespace kaldo

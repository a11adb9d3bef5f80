#include "solver/SymmetryCut.h"

#include "solver/SolveObserver.h"
#include "solver/SolverTables.h"

namespace kaldo {

namespace {

void clearMarks(SolverTables& t) {
    for (int e = 1; e <= kCellCount; ++e) t.halfMarks[e] = 0;
}

// Keeps the entries of piece 1 with two or three cubes marked; counts what it removed and examined.
void cutPieceOne(SolverTables& t, SymmetryTest& test) {
    auto& list = t.placements[1];
    int n = 1;
    int w = 1;
    do {
        int marked = 0;
        for (int c = 1; c <= 3; ++c) marked += t.halfMarks[list[n][c]] == 1 ? 1 : 0;
        if (marked >= 2) {
            for (int c = 1; c <= 3; ++c) list[w][c] = list[n][c];
            ++w;
        }
        ++n;
    } while (n <= kPlacementSlots && list[n][1] != 0);
    for (int c = 1; c <= 3; ++c) list[w][c] = 0;
    test.examined = n - 1;
    test.removed = n - w;
}

// The cell number at (level, across, along) where `along` runs along the mirrored axis and
// `across` along the other one of row and column.
struct MirrorView {
    const Grid& g;
    MirrorAxis axis;
    int cell(int level, int across, int along) const {
        return axis == MirrorAxis::X ? g.cells[level][across][along] : g.cells[level][along][across];
    }
};

// Marks the low half of the mirrored axis, level by level and line by line, until a cell of the
// low half and its mirror image differ; true when none does. Mark 0 stands for an empty position.
bool markLowHalf(SolverTables& t, const Figure& figure, MirrorAxis axis) {
    const MirrorView view{t.cellNumbers, axis};
    const int acrossCount = axis == MirrorAxis::X ? figure.rowCount : figure.columnCount;
    const int alongCount = axis == MirrorAxis::X ? figure.columnCount : figure.rowCount;
    const int half = (alongCount + 1) / 2;
    for (int l = 1; l <= figure.levelCount; ++l)
        for (int a = 1; a <= acrossCount; ++a)
            for (int b = 1; b <= half; ++b) {
                const int cell = view.cell(l, a, b);
                t.halfMarks[cell] = 1;
                if ((cell != 0) != (view.cell(l, a, alongCount + 1 - b) != 0)) return false;
            }
    return true;
}

}  // namespace

void reduceBySymmetry(const Figure& figure, SolverTables& t, SolveObserver& observer) {
    for (const MirrorAxis axis : {MirrorAxis::X, MirrorAxis::Y}) {
        clearMarks(t);
        SymmetryTest test;
        test.axis = axis;
        test.mirrored = markLowHalf(t, figure, axis);
        if (test.mirrored) cutPieceOne(t, test);
        observer.symmetryTested(test);
    }
}

}  // namespace kaldo

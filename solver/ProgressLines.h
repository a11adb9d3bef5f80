#pragma once
// The search's progress lines: " p " and IDX(p) in integer form on row p + 2 for every accepted
// placement, written over what the row held (a shorter line leaves the end of a longer one
// standing).
//
// A row is therefore fully determined by the last line of each length (one, two or three digits)
// written to it, in the order they were written. The search records just those; whoever shows them
// takes them out with flush() every so often and at the end of the search, and writes them in the
// order given: whenever the screen is shown it is exactly what a line written at every accepted
// placement would have left, at a fraction of the cost.
#include "solver/Pieces.h"

namespace kaldo {


class ProgressLines {
public:
    void record(int piece, int index) {
        const int width = index >= 100 ? 2 : (index >= 10 ? 1 : 0);
        last_[piece][width] = index;
        stamp_[piece][width] = ++clock_;
        pending_ |= 1u << piece;
    }

    // Hands the lines recorded since the last flush to write(piece, index), in the order they
    // were recorded.
    template <class Write>
    void flush(Write&& write) {
        // At most three lines per piece.
        Line lines[kPieceCount * 3];
        const int count = pendingLines(lines);
        for (int i = 0; i < count; ++i) write(lines[i].piece, lines[i].index);
    }

private:
    struct Line {
        unsigned stamp;
        int piece;
        int index;
    };
    // Fills `lines` in order and marks them flushed; returns how many.
    int pendingLines(Line (&lines)[kPieceCount * 3]);

    int last_[kPieceCount + 1][3] = {};
    unsigned stamp_[kPieceCount + 1][3] = {};
    unsigned clock_ = 0;
    unsigned flushed_ = 0;
    unsigned pending_ = 0;
};

}  // namespace kaldo

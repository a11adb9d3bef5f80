#pragma once
// The search's progress lines: " p " and IDX(p) in integer form on row p + 2 for every accepted
// placement, written over what the row held (a shorter line leaves the end of a longer one
// standing).
//
// A row is therefore fully determined by the last line of each length (one, two or three digits)
// written to it, in the order they were written. The search records just those and writes them to
// the screen every so often, always before the display is given a chance to present it, and at its
// end: whenever the screen is shown it is exactly what a line written at every accepted placement
// would have left, at a fraction of the cost.
#include "platform/Console.h"
#include "solver/SolverTables.h"

namespace kaldo {

class ProgressLines {
public:
    explicit ProgressLines(Console& console) : console_(console) {}

    void record(int piece, int index) {
        const int width = index >= 100 ? 2 : (index >= 10 ? 1 : 0);
        last_[piece][width] = index;
        stamp_[piece][width] = ++clock_;
        pending_ |= 1u << piece;
    }

    // Writes the lines recorded since the last flush, in the order they were recorded.
    void flush();

    // Writes one progress line at once.
    static void write(Console& console, int piece, int index);

private:
    Console& console_;
    int last_[kPieceCount + 1][3] = {};
    unsigned stamp_[kPieceCount + 1][3] = {};
    unsigned clock_ = 0;
    unsigned flushed_ = 0;
    unsigned pending_ = 0;
};

}  // namespace kaldo

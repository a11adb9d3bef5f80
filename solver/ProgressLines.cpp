/*
 * Gathers the fresh lines of each pending piece, then insertion-sorts them by stamp, since the
 * scan meets them by piece and width, not by time.
 */
#include "solver/ProgressLines.h"

#include <utility>

namespace kaldo {

int ProgressLines::pendingLines(Line (&lines)[kPieceCount * 3]) {
    int count = 0;
    for (int p = 1; p <= kPieceCount; ++p) {
        if ((pending_ & (1u << p)) == 0) continue;
        // A width stamped at or before the last flush was already handed out.
        for (int w = 0; w < 3; ++w)
            if (stamp_[p][w] > flushed_) lines[count++] = {stamp_[p][w], p, last_[p][w]};
    }
    for (int i = 1; i < count; ++i)
        for (int k = i; k > 0 && lines[k - 1].stamp > lines[k].stamp; --k) std::swap(lines[k - 1], lines[k]);
    pending_ = 0;
    flushed_ = clock_;
    return count;
}

}  // namespace kaldo

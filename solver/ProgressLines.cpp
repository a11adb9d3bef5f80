#include "solver/ProgressLines.h"

#include <string_view>
#include <utility>

namespace kaldo {

void ProgressLines::flush() {
    // At most three lines per piece.
    struct Line {
        unsigned stamp;
        int piece;
        int index;
    } lines[kPieceCount * 3];
    int count = 0;
    for (int p = 1; p <= kPieceCount; ++p) {
        if ((pending_ & (1u << p)) == 0) continue;
        for (int w = 0; w < 3; ++w)
            if (stamp_[p][w] > flushed_) lines[count++] = {stamp_[p][w], p, last_[p][w]};
    }
    for (int i = 1; i < count; ++i)
        for (int k = i; k > 0 && lines[k - 1].stamp > lines[k].stamp; --k) std::swap(lines[k - 1], lines[k]);
    for (int i = 0; i < count; ++i) write(console_, lines[i].piece, lines[i].index);
    pending_ = 0;
    flushed_ = clock_;
}

static_assert(kPlacementSlots + 1 < 1000, "placement indices have at most three digits");

void ProgressLines::write(Console& console, int piece, int index) {
    char buffer[12];
    buffer[0] = ' ';
    buffer[1] = static_cast<char>('0' + piece);
    buffer[2] = ' ';
    buffer[3] = ' ';
    int pos = 4;
    if (index >= 100) buffer[pos++] = static_cast<char>('0' + index / 100);
    if (index >= 10) buffer[pos++] = static_cast<char>('0' + index / 10 % 10);
    buffer[pos++] = static_cast<char>('0' + index % 10);
    buffer[pos++] = ' ';
    console.locate(piece + 2, 1);
    console.printLine(std::string_view(buffer, static_cast<std::size_t>(pos)));
}

}  // namespace kaldo

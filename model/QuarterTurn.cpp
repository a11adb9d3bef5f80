#include "model/QuarterTurn.h"

#include "model/Figure.h"

namespace kaldo {

namespace {

constexpr int kMirror = kGridMax + 1;  // index i and kMirror - i lie symmetric about 8.5

// Turns each level's 16 x 16 plane about its centre in place: the four cells (r, c), (c, 17 - r),
// (17 - r, 17 - c) and (17 - c, r), one in each quadrant, hand their values round. Home moves the
// content of (r, c) to (17 - c, r); End moves it to (c, 17 - r).
void turnPlanes(Grid& grid, bool home) {
    for (int l = 1; l <= kGridMax; ++l) {
        for (int r = 1; r <= kGridMax / 2; ++r) {
            for (int c = 1; c <= kGridMax / 2; ++c) {
                std::int16_t& a = grid.at(l, r, c);
                std::int16_t& b = grid.at(l, c, kMirror - r);
                std::int16_t& d = grid.at(l, kMirror - r, kMirror - c);
                std::int16_t& e = grid.at(l, kMirror - c, r);
                const std::int16_t saved = a;
                if (home) {
                    a = b;
                    b = d;
                    d = e;
                    e = saved;
                } else {
                    a = e;
                    e = d;
                    d = b;
                    b = saved;
                }
            }
        }
    }
}

}  // namespace

void turnGrid(Grid& grid, Turn turn) { turnPlanes(grid, turn == Turn::Home); }

}  // namespace kaldo

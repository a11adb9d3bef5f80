#include "look/ExplodedLayout.h"

#include <algorithm>
#include <cmath>

namespace kaldo {

namespace {

using Vector = std::array<double, 3>;

constexpr double kReach = 1.2;      // the move out from the centre before any spreading: this times the piece's centre's distance
constexpr double kClearance = 0.35; // the least gap between two pieces' boxes on the screen, in cubes
constexpr double kLeastFactor = 1.45; // the viewer steps back at least this much for an exploded view
constexpr double kMargin = 1.08;     // room around the spread pieces, a share of their extent
constexpr int kPasses = 60;          // passes of pushing apart before the whole layout is widened

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct ScreenBox {
    double left = 0, right = 0, bottom = 0, top = 0;
};

// What the layout needs of each piece: its box on the screen where it stands, and where it has
// been moved to on the screen and along the view.
struct Placed {
    bool present = false;
    ScreenBox box;              // unmoved
    double dx = 0, dy = 0; // the move on the screen
    double depth = 0;      // the move along the view
};

ScreenBox moved(const Placed& p) { return {p.box.left + p.dx, p.box.right + p.dx, p.box.bottom + p.dy, p.box.top + p.dy}; }

// Pushes two overlapping pieces apart along the axis where they overlap least, half each; says
// whether they overlapped.
bool pushApart(Placed& a, Placed& b, int aNumber, int bNumber) {
    const ScreenBox p = moved(a), q = moved(b);
    const double overlapX = std::min(p.right, q.right) - std::max(p.left, q.left) + kClearance;
    const double overlapY = std::min(p.top, q.top) - std::max(p.bottom, q.bottom) + kClearance;
    if (overlapX <= 1e-9 || overlapY <= 1e-9) return false;
    const double centreX = (q.left + q.right - p.left - p.right) / 2;
    const double centreY = (q.top + q.bottom - p.top - p.bottom) / 2;
    // Where the centres meet, the lower number goes left or down.
    const double signX = centreX > 1e-9 ? 1 : centreX < -1e-9 ? -1 : (aNumber < bNumber ? 1 : -1);
    const double signY = centreY > 1e-9 ? 1 : centreY < -1e-9 ? -1 : (aNumber < bNumber ? 1 : -1);
    if (overlapX <= overlapY) {
        a.dx -= signX * overlapX / 2;
        b.dx += signX * overlapX / 2;
    } else {
        a.dy -= signY * overlapY / 2;
        b.dy += signY * overlapY / 2;
    }
    return true;
}

bool pushAllApart(ByPiece<Placed>& placed) {
    bool any = false;
    for (int i = 1; i <= kPieceCount; ++i)
        for (int j = i + 1; j <= kPieceCount; ++j) {
            Placed& a = placed[static_cast<std::size_t>(i)];
            Placed& b = placed[static_cast<std::size_t>(j)];
            if (a.present && b.present) any = pushApart(a, b, i, j) || any;
        }
    return any;
}

}  // namespace

ExplodedLayout explodedLayout(const Grid& grid, const Camera& camera) {
    const Rotation3& m = camera.rotation;
    ByPiece<Placed> placed{};
    ByPiece<Vector> sums{};
    ByPiece<int> counts{};
    Vector all{};
    int total = 0;
    Vector low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    forEachCube(grid, [&](int l, int r, int c, int v) {
        // The cube's centre in figure coordinates (x along columns, y against rows, z up).
        const Vector centre{c - 0.5, 0.5 - r, l - 0.5};
        for (std::size_t k = 0; k < 3; ++k) {
            all[k] += centre[k];
            low[k] = std::min(low[k], centre[k] - 0.5);
            high[k] = std::max(high[k], centre[k] + 0.5);
        }
        ++total;
        if (!isPieceNumber(v)) return;
        const auto p = static_cast<std::size_t>(v);
        for (std::size_t k = 0; k < 3; ++k) sums[p][k] += centre[k];
        ++counts[p];
        Placed& piece = placed[p];
        for (int corner = 0; corner < 8; ++corner) {
            const Vector at{centre[0] + ((corner & 1) ? 0.5 : -0.5), centre[1] + ((corner & 2) ? 0.5 : -0.5),
                            centre[2] + ((corner & 4) ? 0.5 : -0.5)};
            const double x = dot(m[0], at), y = dot(m[1], at);
            if (!piece.present) {
                piece.box = {x, x, y, y};
                piece.present = true;
            }
            piece.box = {std::min(piece.box.left, x), std::max(piece.box.right, x), std::min(piece.box.bottom, y),
                         std::max(piece.box.top, y)};
        }
    });
    ExplodedLayout layout;
    if (total == 0) return layout;
    for (double& v : all) v /= total;

    // First straight out from the centre, as far as the piece's centre lies from it.
    for (std::size_t p = 1; p <= kPieceCount; ++p) {
        if (!placed[p].present) continue;
        Vector out{};
        for (std::size_t k = 0; k < 3; ++k) out[k] = kReach * (sums[p][k] / counts[p] - all[k]);
        placed[p].dx = dot(m[0], out);
        placed[p].dy = dot(m[1], out);
        placed[p].depth = dot(m[2], out);
    }
    // Then apart until no two boxes overlap; where pushing goes round in circles, every move
    // grows a little (moves that differ grow apart, so this ends).
    for (int round = 0; round < 200; ++round) {
        bool overlapping = false;
        for (int pass = 0; pass < kPasses; ++pass) {
            overlapping = pushAllApart(placed);
            if (!overlapping) break;
        }
        if (!overlapping) break;
        for (Placed& p : placed) {
            p.dx *= 1.1;
            p.dy *= 1.1;
        }
    }

    // The spread pieces centred where the figure was, and the viewer far enough back to see
    // them all: the renderer fits the figure's box's diagonal into the picture's shorter side.
    const Vector middle{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    const double middleX = dot(m[0], middle), middleY = dot(m[1], middle);
    ScreenBox spread{1e9, -1e9, 1e9, -1e9};
    for (const Placed& p : placed) {
        if (!p.present) continue;
        const ScreenBox b = moved(p);
        spread = {std::min(spread.left, b.left), std::max(spread.right, b.right), std::min(spread.bottom, b.bottom),
                  std::max(spread.top, b.top)};
    }
    const double shiftX = middleX - (spread.left + spread.right) / 2;
    const double shiftY = middleY - (spread.bottom + spread.top) / 2;
    for (std::size_t p = 1; p <= kPieceCount; ++p) {
        if (!placed[p].present) continue;
        const double x = placed[p].dx + shiftX, y = placed[p].dy + shiftY, z = placed[p].depth;
        for (std::size_t k = 0; k < 3; ++k) layout.offsets[p][k] = x * m[0][k] + y * m[1][k] + z * m[2][k];
    }
    const double diameter = std::max(
        1.0, std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                       (high[2] - low[2]) * (high[2] - low[2])));
    const double extent = std::max(spread.right - spread.left, spread.top - spread.bottom) * kMargin;
    layout.distanceFactor = std::max(kLeastFactor, extent / (diameter * Camera::kStartDistance));
    return layout;
}

}  // namespace kaldo

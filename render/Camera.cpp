#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/MathLibrary.h"

namespace kaldo {

namespace {

Rotation3 aboutAxis(int axis, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    // Quarter turns exactly, so that four of them come back to the start bit for bit.
    double c = math::cos(a), s = math::sin(a);
    if (math::fmod(std::abs(degrees), 90.0) == 0.0) {
        c = math::round(c);
        s = math::round(s);
    }
    Rotation3 m{};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m[axis][axis] = 1;
    m[i][i] = c;
    m[i][j] = -s;
    m[j][i] = s;
    m[j][j] = c;
    return m;
}

// Takes the rounding drift out of a rotation made of many small turns (Gram-Schmidt on its
// rows, the third row the cross product of the first two), so it stays a rotation.
Rotation3 orthonormal(Rotation3 m) {
    auto normalise = [](std::array<double, 3>& v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v) x /= n;
    };
    normalise(m[0]);
    const double d = m[1][0] * m[0][0] + m[1][1] * m[0][1] + m[1][2] * m[0][2];
    for (int k = 0; k < 3; ++k) m[1][k] -= d * m[0][k];
    normalise(m[1]);
    m[2] = {m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
            m[0][0] * m[1][1] - m[0][1] * m[1][0]};
    return m;
}

Camera looking(std::array<double, 3> right, std::array<double, 3> up) {
    Camera camera;
    camera.rotation = orthonormal({right, up, {0, 0, 0}});
    return camera;
}

}  // namespace

Rotation3 product(const Rotation3& a, const Rotation3& b) {
    Rotation3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

double determinant(const Rotation3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

Camera standardCamera(StandardView view) {
    switch (view) {
        // The old view draws column c, row r, level l at x = 7(c - r), y = 8l - 4r - 4c: right
        // along (1, 1, 0), up along (-1, 1, 2).
        case StandardView::Old: return looking({1, 1, 0}, {-1, 1, 2});
        case StandardView::Top: return looking({1, 0, 0}, {0, 1, 0});
        case StandardView::Front: return looking({1, 0, 0}, {0, 0, 1});
        case StandardView::Side: return looking({0, 1, 0}, {0, 0, 1});
        case StandardView::Bottom: return looking({1, 0, 0}, {0, -1, 0});
    }
    return {};
}

Camera turnedAboutVertical(const Camera& camera, double degrees) {
    Camera out = camera;
    out.rotation = orthonormal(product(camera.rotation, aboutAxis(2, degrees)));
    return out;
}

Camera tilted(const Camera& camera, double degrees) {
    // About the screen's x axis: the up row turns toward the viewer row.
    Camera out = camera;
    out.rotation = orthonormal(product(aboutAxis(0, degrees), camera.rotation));
    return out;
}

Camera zoomed(const Camera& camera, double factor) {
    Camera out = camera;
    out.distance = std::clamp(camera.distance * factor, Camera::kNearest, Camera::kFarthest);
    return out;
}

}  // namespace kaldo

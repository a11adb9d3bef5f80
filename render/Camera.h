#pragma once
// The camera of the 3D screen and of the figure pictures: a rotation (never a reflection) and a
// distance. Rows of the rotation are the screen's right, the screen's up and the direction toward
// the viewer, in figure coordinates (x along columns, y against rows, z up the levels).
#include <array>

namespace kaldo {

using Rotation3 = std::array<std::array<double, 3>, 3>;

struct Camera {
    Rotation3 rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // How far the viewer stands, in figure sizes: 1 fits the figure's widest extent into the
    // picture's shorter side, larger shows it smaller.
    double distance = kStartDistance;

    static constexpr double kStartDistance = 1.2;
    static constexpr double kNearest = 0.3;
    static constexpr double kFarthest = 6.0;
};

// The standard views. Old: the angle of the old view (from above, front and right).
enum class StandardView { Old, Top, Front, Side, Bottom };
Camera standardCamera(StandardView view);

// Turntable turns. `degrees` about the figure's vertical axis (positive turns the figure
// counter-clockwise seen from above, as Home does in the old view); a tilt about the screen's
// horizontal axis (positive brings the top toward the viewer), without limit.
Camera turnedAboutVertical(const Camera& camera, double degrees);
Camera tilted(const Camera& camera, double degrees);
// The distance times `factor`, kept between the nearest and the farthest.
Camera zoomed(const Camera& camera, double factor);

double determinant(const Rotation3& m);
// Multiplies two rotations, a then b applied to a vector as a * (b * v).
Rotation3 product(const Rotation3& a, const Rotation3& b);

}  // namespace kaldo

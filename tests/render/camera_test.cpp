// The camera: every view and every turn is a rotation (determinant +1, rows of length 1 at right
// angles), never a mirror image; the old view's angle is the old drawing's; quarter turns come
// back to the start exactly; zoom stays within its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/Camera.h"

namespace kaldo::test {
namespace {

using Vector = std::array<double, 3>;

Vector onScreen(const Rotation3& m, const Vector& v) {
    Vector out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out[i] += m[i][k] * v[k];
    return out;
}

void expectRotation(const Rotation3& m, const std::string& what) {
    EXPECT_NEAR(determinant(m), 1.0, 1e-9) << what;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += m[i][k] * m[j][k];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << what << " rows " << i << ", " << j;
        }
}

TEST(Camera, EveryStandardViewIsARotation) {
    for (StandardView view : {StandardView::Old, StandardView::Top, StandardView::Front, StandardView::Side,
                              StandardView::Bottom})
        expectRotation(standardCamera(view).rotation, "view " + std::to_string(static_cast<int>(view)));
}

// Where figure directions land on the screen (right, up, toward the viewer) in each view.
TEST(Camera, StandardViewsLookFromWhereTheirNamesSay) {
    struct Case {
        StandardView view;
        Vector figure;  // a figure direction
        Vector screen;  // where it must point on the screen
    };
    const double r2 = 1 / std::sqrt(2.0), r3 = 1 / std::sqrt(3.0);
    const std::vector<Case> cases = {
        // The old drawing: column c, row r, level l at x = 7(c - r), y = 8l - 4r - 4c.
        {StandardView::Old, {1, 1, 0}, {std::sqrt(2.0), 0, 0}},  // x + y: along the screen's right
        {StandardView::Old, {1, -1, 1}, {0, 0, std::sqrt(3.0)}},  // from above, front (high rows) and right
        {StandardView::Old, {0, 0, 1}, {0, std::sqrt(2.0 / 3.0), r3}},
        {StandardView::Old, {1, 0, 0}, {r2, -1 / std::sqrt(6.0), r3}},  // a column to the right goes down right
        {StandardView::Top, {0, 0, 1}, {0, 0, 1}},
        {StandardView::Top, {0, 1, 0}, {0, 1, 0}},                     // row 1 at the top of the screen
        {StandardView::Front, {0, -1, 0}, {0, 0, 1}},                  // the front is the last row
        {StandardView::Front, {0, 0, 1}, {0, 1, 0}},
        {StandardView::Side, {1, 0, 0}, {0, 0, 1}},                    // seen from the right
        {StandardView::Bottom, {0, 0, -1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Vector got = onScreen(standardCamera(c.view).rotation, c.figure);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.screen[k], 1e-9) << "view " << static_cast<int>(c.view) << " axis " << k;
    }
}

TEST(Camera, TurnsAboutTheVerticalGoCounterClockwiseSeenFromAboveAsHomeDoes) {
    const Camera top = standardCamera(StandardView::Top);
    // Seen from above, the figure's +x turned by +90 degrees points where +y pointed.
    const Vector turned = onScreen(turnedAboutVertical(top, 90).rotation, {1, 0, 0});
    const Vector before = onScreen(top.rotation, {0, 1, 0});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(turned[k], before[k], 1e-12);
}

TEST(Camera, FourQuarterTurnsComeBackExactly) {
    const Camera start = standardCamera(StandardView::Old);
    Camera c = start;
    for (int i = 0; i < 4; ++i) c = turnedAboutVertical(c, 90);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(c.rotation[i][j], start.rotation[i][j], 1e-12);
}

TEST(Camera, ATiltBringsTheTopTowardTheViewerWithoutLimit) {
    const Camera front = standardCamera(StandardView::Front);
    // Tilted by 90 degrees the top faces the viewer: the front view becomes the top view.
    const Vector up = onScreen(tilted(front, 90).rotation, {0, 0, 1});
    EXPECT_NEAR(up[2], 1.0, 1e-9);
    // On past the top to the underside and round again: 24 steps of 15 degrees.
    Camera c = front;
    for (int i = 0; i < 12; ++i) c = tilted(c, 15);
    EXPECT_NEAR(onScreen(c.rotation, {0, 0, -1})[1], 1.0, 1e-9) << "upside down after 180 degrees";
    for (int i = 0; i < 12; ++i) c = tilted(c, 15);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(c.rotation[i][j], front.rotation[i][j], 1e-9);
}

// Any sequence of turns, tilts and drags stays a rotation, however long.
TEST(Camera, ManyTurnsAndTiltsStayARotation) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> angle(-40, 40);
    Camera c = standardCamera(StandardView::Old);
    for (int i = 0; i < 20000; ++i) {
        c = (i & 1) ? tilted(c, angle(random)) : turnedAboutVertical(c, angle(random));
        if (i % 997 == 0) expectRotation(c.rotation, "after " + std::to_string(i) + " turns");
    }
    expectRotation(c.rotation, "at the end");
}

TEST(Camera, ZoomStaysBetweenNearestAndFarthest) {
    Camera c;
    for (int i = 0; i < 100; ++i) c = zoomed(c, 0.8);
    EXPECT_DOUBLE_EQ(c.distance, Camera::kNearest);
    for (int i = 0; i < 100; ++i) c = zoomed(c, 1.25);
    EXPECT_DOUBLE_EQ(c.distance, Camera::kFarthest);
    EXPECT_NEAR(zoomed(Camera{}, 1.5).distance, Camera::kStartDistance * 1.5, 1e-12);
}

}  // namespace
}  // namespace kaldo::test

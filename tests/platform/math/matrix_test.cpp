/*
 * Compares the matrix, vector and plane helpers with results that can be worked out by hand.
 * Points act as row vectors, so in a product the left matrix applies first and translation sits in
 * the last row. View and projection matrices are left-handed and map depth to 0 to 1, as in
 * Direct3D. Results that pass through floating-point rounding are compared per component within a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/math/matrix.h"

namespace {

using math::Mat4;
using math::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component. It is needed even for quarter turns,
// since the cosine of a rounded pi / 2 is not exactly zero.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(Matrix, RotationsTurnTheAxesAsWorkedOutByHand) {
    struct Case {
        const char* what;
        Mat4 m;
        // Axes such as {0, 2, 0} are not of unit length, so RotationAxis has to normalise them. In
        // the last case roll takes +x to +y and yaw leaves it there; yaw first would end at -z.
        Vec3 in, out;
    } cases[] = {
        {"y quarter turn takes +x to -z", math::RotationY(kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {"y quarter turn takes +z to +x", math::RotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {"x quarter turn takes +y to +z", math::RotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"z quarter turn takes +x to +y", math::RotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"axis y equals rotation y", math::RotationAxis({0, 2, 0}, kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {"axis x equals rotation x", math::RotationAxis({3, 0, 0}, kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"half turn about the diagonal", math::RotationAxis({1, 1, 0}, kPi), {1, 0, 0}, {0, 1, 0}},
        {"yaw pitch roll: yaw alone", math::RotationYawPitchRoll(kPi / 2, 0, 0), {1, 0, 0}, {0, 0, -1}},
        {"yaw pitch roll: roll first, then yaw", math::RotationYawPitchRoll(kPi / 2, 0, kPi / 2), {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) ExpectNear(math::TransformCoord(c.in, c.m), c.out, c.what);
}

TEST(Matrix, ProductAppliesTheLeftMatrixFirst) {
    // The origin moves to x = 1 and is then doubled to 2. In the reverse order below, {1, 1, 1}
    // scales to {2, 3, 4} and then moves to {3, 3, 4}.
    Mat4 m = math::Translation(1, 0, 0) * math::Scaling(2, 3, 4);
    ExpectNear(math::TransformCoord({0, 0, 0}, m), {2, 0, 0}, "translate then scale");
    Mat4 n = math::Scaling(2, 3, 4) * math::Translation(1, 0, 0);
    ExpectNear(math::TransformCoord({1, 1, 1}, n), {3, 3, 4}, "scale then translate");
    ExpectNear(math::TransformNormal({1, 1, 1}, n), {2, 3, 4}, "normals ignore translation");
    math::Vec4 h = math::Transform(Vec3{1, 2, 3}, math::Translation(1, 1, 1));
    EXPECT_EQ(h, (math::Vec4{2, 3, 4, 1}));
}

TEST(Matrix, LookAtLeftHandedFromAbove) {
    // Camera at height 10 looking down, +z up the screen: world x stays x, world z becomes view y.
    Mat4 view = math::LookAtLH({0, 10, 0}, {0, 0, 0}, {0, 0, 1});
    // View z is the distance along the line of sight: a ground point lies 10 below the eye. The up
    // vector is +z because +y would be parallel to the view direction.
    ExpectNear(math::TransformCoord({1, 0, 2}, view), {1, 2, 10}, "ground point");
    ExpectNear(math::TransformCoord({0, 10, 0}, view), {0, 0, 0}, "eye at origin");
    Mat4 side = math::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(math::TransformCoord({1, 2, 0}, side), {1, 2, 5}, "looking along +z");
}

TEST(Matrix, ProjectionsMapDepthToZeroOne) {
    // Half of 90 degrees has a tangent of 1, so at depth 1 the view reaches exactly 1 to each
    // side.
    Mat4 p = math::PerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 100.0f);
    ExpectNear(math::TransformCoord({0, 0, 1}, p), {0, 0, 0}, "near plane");
    ExpectNear(math::TransformCoord({0, 0, 100}, p), {0, 0, 1}, "far plane");
    ExpectNear(math::TransformCoord({1, 1, 1}, p), {1, 1, 0}, "edge of a 90 degree view");
    // With aspect 2, x becomes 2 / 2 / 2 = 0.5 and y is -1 / 2. Depth is 100 / 99 * (2 - 1) / 2,
    // about 0.50505, hence the wider tolerance for the rounded figure.
    ExpectNear(math::TransformCoord({2, -1, 2}, math::PerspectiveFovLH(kPi / 2, 2.0f, 1, 100)), {0.5f, -0.5f, 0.50505f},
               "aspect squeezes x", 1e-4f);

    Mat4 o = math::OrthoLH(160, 160, 50, 500);
    ExpectNear(math::TransformCoord({80, 0, 50}, o), {1, 0, 0}, "ortho right edge at near");
    ExpectNear(math::TransformCoord({0, -80, 500}, o), {0, -1, 1}, "ortho bottom edge at far");
    // Bottom is 600 and top 0, which flips y so that pixel rows count downwards.
    Mat4 oc = math::OrthoOffCenterLH(0, 800, 600, 0, 0, 1);
    ExpectNear(math::TransformCoord({0, 0, 0}, oc), {-1, 1, 0}, "top left pixel");
    ExpectNear(math::TransformCoord({800, 600, 1}, oc), {1, -1, 1}, "bottom right pixel");
}

TEST(Matrix, InverseUndoesAndSingularIsRefused) {
    Mat4 m = math::RotationY(0.7f) * math::Scaling(2, 0.5f, 3) * math::Translation(4, -2, 9);
    Mat4 inv;
    float det = 0;
    ASSERT_TRUE(math::Inverse(m, inv, &det));
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 0.5 * 3 = 3.
    EXPECT_NEAR(det, 3.0f, 1e-4f);
    Mat4 id = m * inv;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
    Mat4 flat = math::Scaling(1, 0, 1);
    Mat4 untouched = math::Translation(7, 7, 7);
    EXPECT_FALSE(math::Inverse(flat, untouched));
    // A refused inversion must leave the output matrix as it was.
    EXPECT_EQ(untouched, math::Translation(7, 7, 7));
    EXPECT_EQ(math::Transpose(math::Translation(1, 2, 3))(0, 3), 1.0f);
}

TEST(Matrix, Transformation2DScalesThenTranslates) {
    math::Vec2 s{2, 3}, t{10, 20};
    // Null pointers leave out their step. The point becomes 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23.
    Mat4 m = math::Transformation2D(nullptr, 0, &s, nullptr, 0, &t);
    ExpectNear(math::TransformCoord({1, 1, 0}, m), {12, 23, 0}, "scale and move");
    math::Vec2 mirror{-1, 1}, centre{5, 0};
    Mat4 r = math::Transformation2D(&centre, 0, &mirror, nullptr, 0, nullptr);
    // The point is 1 right of the centre at x = 5, so it lands 1 left of it, at 4.
    ExpectNear(math::TransformCoord({6, 2, 0}, r), {4, 2, 0}, "mirrored about its centre");
    math::Vec2 rc{1, 1};
    Mat4 q = math::Transformation2D(nullptr, 0, nullptr, &rc, kPi / 2, nullptr);
    // Relative to the centre the point is {1, 0}; a quarter turn makes that {0, 1}, which is {1,
    // 2} again in full coordinates.
    ExpectNear(math::TransformCoord({2, 1, 0}, q), {1, 2, 0}, "turned about its centre");
}

TEST(Vector, BasicsAndPlanes) {
    ExpectNear(math::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, "x cross y");
    ExpectNear(math::Normalize(Vec3{3, 0, 4}), {0.6f, 0, 0.8f}, "normalise");
    ExpectNear(math::Normalize(Vec3{0, 0, 0}), {0, 0, 0}, "zero stays zero");
    EXPECT_FLOAT_EQ(math::Length(Vec3{2, 3, 6}), 7.0f);
    math::Vec4 n4 = math::Normalize(math::Vec4{0, 3, 0, 4});
    EXPECT_FLOAT_EQ(n4.w, 0.8f);

    // The order of the points sets the side the normal faces: +z cross +x is +y, so heights above
    // the ground come out positive.
    math::Plane ground = math::PlaneFromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_FLOAT_EQ(ground.b, 1.0f);
    EXPECT_FLOAT_EQ(math::PlaneDotCoord(ground, {5, 2, 5}), 2.0f);
    Vec3 hit;
    // The two points define an endless line, not a segment. Height drops by 1 per step from 5, so
    // the hit is five steps along, at z = 2 + 5 = 7, beyond the second point.
    ASSERT_TRUE(math::PlaneIntersectLine(ground, {1, 5, 2}, {1, 4, 3}, hit));
    ExpectNear(hit, {1, 0, 7}, "ray down to the ground");
    // This line runs parallel to the plane at height 1 and never meets it.
    EXPECT_FALSE(math::PlaneIntersectLine(ground, {0, 1, 0}, {1, 1, 0}, hit));
}

}  // namespace

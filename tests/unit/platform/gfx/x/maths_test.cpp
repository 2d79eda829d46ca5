#include "platform/gfx/x/maths.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/gfx_types.h"

using namespace platform::gfx;

namespace {

void ExpectMatrix(const Matrix& actual, const float (&expected)[4][4], float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected[i][j], tolerance) << "element " << i << j;
}

void ExpectVector(const Vector3& actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Maths, RightHandedLookAtPutsTheTargetOnTheNegativeZAxis) {
    // Eye at (0, 0, 10) looking at the origin: the view is a translation by −10 along z.
    ExpectMatrix(MatrixLookAtRH({0, 0, 10}, {0, 0, 0}, {0, 1, 0}),
                 {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}});
    // Eye at (10, 0, 0) looking at the origin: x axis (0, 0, −1), z axis (1, 0, 0).
    Matrix view = MatrixLookAtRH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    ExpectMatrix(view, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, -10, 1}});
    ExpectVector(Vec3TransformCoord({0, 0, 0}, view), {0, 0, -10});
    ExpectVector(Vec3TransformCoord({10, 0, -3}, view), {3, 0, 0});
}

// The car simulation's orientation and replays depend on these bits: the axes are divided by
// their length, which here rounds otherwise than multiplying by the reciprocal would.
TEST(Maths, LookAtDividesItsAxesByTheirLength) {
    const float length = std::sqrt(22.0f);
    ASSERT_NE(3.0f / length, 3.0f * (1.0f / length));
    const Matrix view = MatrixLookAtRH({3, 2, 3}, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(view.m[0][2], 3.0f / length);
    EXPECT_EQ(view.m[1][2], 2.0f / length);
    EXPECT_EQ(view.m[2][2], 3.0f / length);
}

TEST(Maths, RightHandedPerspectiveMapsNearAndFarToDepthZeroAndOne) {
    // 90° with aspect 2: y scale 1, x scale 0.5; zf / (zn − zf) and zn·zf / (zn − zf).
    Matrix projection = MatrixPerspectiveFovRH(3.14159265f / 2, 2.0f, 5.0f, 45000.0f);
    const float q = 45000.0f / (5.0f - 45000.0f);
    ExpectMatrix(projection, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, q, -1}, {0, 0, 5 * q, 0}}, 1e-4f);
    EXPECT_NEAR(Vec3TransformCoord({0, 0, -5}, projection).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3TransformCoord({0, 0, -45000}, projection).z, 1.0f, 1e-6f);
    Vector4 clip = Vec3Transform({2, 1, -10}, projection);
    EXPECT_FLOAT_EQ(clip.w, 10.0f);
    EXPECT_FLOAT_EQ(clip.x, 1.0f);
    // A point is not divided by w.
    const Vector3 point = Vec3TransformPoint({2, 1, -10}, projection);
    EXPECT_EQ(point.x, clip.x);
    EXPECT_EQ(point.y, clip.y);
    EXPECT_EQ(point.z, clip.z);
}

TEST(Maths, RightHandedOrthographicCoversItsWidthAndDepthRange) {
    Matrix ortho = MatrixOrthoRH(1.94f, 1.94f, 5.0f, 45000.0f);
    ExpectVector(Vec3TransformCoord({0.97f, -0.97f, -5}, ortho), {1, -1, 0});
    EXPECT_NEAR(Vec3TransformCoord({0, 0, -45000}, ortho).z, 1.0f, 1e-6f);
}

TEST(Maths, RotationsActOnRowVectors) {
    const float half = 3.14159265f / 2;
    ExpectVector(Vec3TransformCoord({1, 0, 0}, MatrixRotationY(half)), {0, 0, -1});
    ExpectVector(Vec3TransformCoord({0, 1, 0}, MatrixRotationX(half)), {0, 0, 1});
    ExpectVector(Vec3TransformCoord({1, 0, 0}, MatrixRotationZ(half)), {0, 1, 0});
    // v × (A × B): A acts first.
    Matrix ab = MatrixTranslation(1, 0, 0) * MatrixRotationZ(half);
    ExpectVector(Vec3TransformCoord({0, 0, 0}, ab), {0, 1, 0});
    ExpectVector(Vec3TransformNormal({1, 0, 0}, ab), {0, 1, 0});
}

TEST(Maths, InverseUndoesAndRefusesASingularMatrix) {
    Matrix m = MatrixScaling(2, 4, 8) * MatrixRotationY(0.3f) * MatrixTranslation(5, -6, 7);
    Matrix inverse;
    float determinant = 0;
    ASSERT_TRUE(MatrixInverse(m, &inverse, &determinant));
    EXPECT_NEAR(determinant, 64.0f, 1e-3f);
    ExpectMatrix(m * inverse, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 1e-5f);
    Matrix untouched = MatrixIdentity();
    EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), &untouched));
    EXPECT_EQ(untouched.m[0][0], 1.0f);
}

TEST(Maths, VectorHelpers) {
    EXPECT_FLOAT_EQ(Vec3Length({3, 4, 12}), 13.0f);
    ExpectVector(Vec3Normalize({0, 3, 4}), {0, 0.6f, 0.8f});
    ExpectVector(Vec3Normalize({0, 0, 0}), {0, 0, 0});
    ExpectVector(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}

TEST(Maths, ProjectLandsInViewportPixelsRowsDown) {
    Viewport viewport = {100, 50, 640, 480, 0, 1};
    Matrix view = MatrixLookAtRH({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    Matrix projection = MatrixPerspectiveFovRH(3.14159265f / 2, 640.0f / 480.0f, 1, 100);
    Matrix world = MatrixIdentity();
    ExpectVector(Vec3Project({0, 0, -10}, viewport, projection, view, world),
                 {420, 290, Vec3TransformCoord({0, 0, -10}, projection).z});
    // The top edge of the view at depth 10 is y = 10: the viewport's first row.
    EXPECT_NEAR(Vec3Project({0, 10, -10}, viewport, projection, view, world).y, 50.0f, 1e-3f);
}

}  // namespace

/*
 * Checks the global matrix stack by where its top matrix sends points: a test issues stack calls,
 * runs a point through Transformed and compares the result. The fixture resets the stack first,
 * since it outlives each test. Angles are in radians.
 */
#include "render/matrix_stack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::gfx::MatrixPerspectiveFovRH;

void ExpectPoint(const Vector3f& p, Vector3f expected) {
    EXPECT_NEAR(p.x, expected.x, 1e-5f);
    EXPECT_NEAR(p.y, expected.y, 1e-5f);
    EXPECT_NEAR(p.z, expected.z, 1e-5f);
}

Vector3f Transformed(Vector3f in) {
    Vector3f out;
    TransformByTopMatrix(in, &out);
    return out;
}

class MatrixStackTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMatrixStack(); }
};

TEST_F(MatrixStackTest, ResetLeavesIdentityAtDepthZero) {
    TranslateMatrix(4, 5, 6);
    PushMatrix();
    ScaleMatrixUniform(3);
    ResetMatrixStack();
    EXPECT_EQ(g_matrixStackDepth, 0);
    ExpectPoint(Transformed({1, 2, 3}), {1, 2, 3});
    for (const Matrix4& m : g_matrixStack) EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST_F(MatrixStackTest, PushDuplicatesUpToSixteenAndPopStopsAtZero) {
    TranslateMatrix(1, 0, 0);
    for (int i = 0; i < 17; ++i) {
        PushMatrix();
        TranslateMatrix(1, 0, 0);
    }
    EXPECT_EQ(g_matrixStackDepth, 16);
    // The ignored push composed onto level 16: 16 pushes + 1 ignored + the base = 18.
    ExpectPoint(Transformed({0, 0, 0}), {18, 0, 0});
    // Sixteen pops empty the stack and the last four find depth 0. The base level still holds its
    // single translation, so the origin lands on x = 1.
    for (int i = 0; i < 20; ++i) PopMatrix();
    EXPECT_EQ(g_matrixStackDepth, 0);
    ExpectPoint(Transformed({0, 0, 0}), {1, 0, 0});
}

TEST_F(MatrixStackTest, TheOperationIssuedLastActsFirst) {
    TranslateMatrix(1, 0, 0);
    RotateMatrixY(3.14159265f / 2);
    // The quarter turn takes (1, 0, 0) to (0, 0, -1) before the translation adds 1 to x.
    ExpectPoint(Transformed({1, 0, 0}), {1, 0, -1});
    LoadIdentityMatrix();
    ScaleMatrix(2, 3, 4);
    TranslateMatrixV({1, 1, 1});
    ExpectPoint(Transformed({0, 0, 0}), {2, 3, 4});
}

TEST_F(MatrixStackTest, CombinedRotationsComposeInTheirNamedOrder) {
    const Vector3f angles = {0.3f, -0.7f, 1.1f};
    RotateMatrixZYX(angles);
    Matrix4 zyx;
    StoreTopMatrix(&zyx);
    LoadIdentityMatrix();
    RotateMatrixZ(angles.z);
    RotateMatrixY(angles.y);
    RotateMatrixX(angles.x);
    ExpectPoint(Transformed({1, 2, 3}), platform::gfx::Vec3TransformCoord({1, 2, 3}, zyx));
    // Y, X, Z: a point is turned about z first, then x, then y.
    LoadIdentityMatrix();
    RotateMatrixYXZ({3.14159265f / 2, 3.14159265f / 2, 0});
    // With no z angle, the x turn takes (0, 1, 0) to (0, 0, 1) and the y turn takes that to (1, 0,
    // 0).
    ExpectPoint(Transformed({0, 1, 0}), {1, 0, 0});
}

TEST_F(MatrixStackTest, TransformKeepsTheUndividedCoordinates) {
    LoadTopMatrix(MatrixPerspectiveFovRH(3.14159265f / 2, 1.0f, 5, 45000));
    // A 90° view with aspect 1 scales x and y by 1; a divide by w would give 0.2 and 0.3.
    Vector3f out = Transformed({2, 3, -10});
    // w would be 10; x and y stay as the matrix made them.
    ExpectPoint(out, {2, 3, -10 * 45000.0f / (5 - 45000.0f) + 5 * 45000.0f / (5 - 45000.0f)});
}

}  // namespace

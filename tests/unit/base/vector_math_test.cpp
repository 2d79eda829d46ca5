/*
 * Checks the vector and angle helpers against values worked out by hand and against the platform's
 * own matrices. Results are compared with a tolerance, except where an exact zero, its sign or an
 * untouched component matters.
 */
#include "base/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(VectorMathTest, NormalizeGivesTheLengthOrZeroForTinyVectors) {
    Vector3f v{3, 0, 4};
    // The value returned is the length before scaling, here the root of 9 + 16, while the vector
    // itself becomes 3/5 and 4/5.
    EXPECT_FLOAT_EQ(Vec3Normalize(v), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_FLOAT_EQ(Vec3Length(v), 1);
    // A length of 0.001 still counts as tiny. Such a vector is set to zero instead of being
    // divided by its length.
    for (Vector3f tiny : {Vector3f{0.0005f, 0, 0}, Vector3f{0, 0.001f, 0}, Vector3f{}}) {
        EXPECT_EQ(Vec3Normalize(tiny), 0.0f);
        EXPECT_EQ(tiny.x, 0.0f);
        EXPECT_EQ(tiny.y, 0.0f);
        EXPECT_EQ(tiny.z, 0.0f);
    }
}

TEST(VectorMathTest, SixteenBitRotationsApplyAfterTheMatrix) {
    // A full turn is 65536 steps, so 16384 is a quarter turn, or half of pi.
    EXPECT_FLOAT_EQ(Angle16ToRadians(16384), 1.5707964f);
    EXPECT_FLOAT_EQ(Angle16ToRadians(-32768), -3.1415927f);
    // Translate, then turn a quarter about Y: the translation turns with it.
    Matrix4 m = platform::gfx::MatrixTranslation(10, 0, 0);
    MatrixRotateY16(m, 16384);
    // The origin moves to (10, 0, 0) and then turns to (0, 0, -10). With the rotation first it
    // would end at (10, 0, 0).
    const Vector3f p = platform::gfx::Vec3TransformCoord({0, 0, 0}, m);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.z, -10, 1e-4f);
    Matrix4 r = platform::gfx::MatrixIdentity();
    MatrixRotateX16(r, -16384);
    const Vector3f q = platform::gfx::Vec3TransformCoord({0, 1, 0}, r);
    EXPECT_NEAR(q.y, 0, 1e-4f);
    EXPECT_NEAR(q.z, -1, 1e-4f);
}

TEST(VectorMathTest, TurnAboutYMatchesTheRotationMatrixAndKeepsTheSignOfZero) {
    const Vector3f v{3, -2, 5};
    const float angle = 0.7f;
    const Vector3f turned = Vec3RotateAboutY(v, angle);
    const Vector3f byMatrix = platform::gfx::Vec3TransformNormal(v, platform::gfx::MatrixRotationY(angle));
    EXPECT_FLOAT_EQ(turned.x, byMatrix.x);
    EXPECT_EQ(turned.y, -2);
    EXPECT_FLOAT_EQ(turned.z, byMatrix.z);
    // The matrix adds its zero terms and turns −0 into +0; the angles taken of the result
    // (atan2) tell the two apart.
    const Vector3f negativeZeros{-0.0f, 0, -0.0f};
    // The sign bit is tested because -0 and +0 compare as equal.
    EXPECT_TRUE(std::signbit(Vec3RotateAboutY(negativeZeros, 0).x));
    EXPECT_FALSE(std::signbit(
        platform::gfx::Vec3TransformNormal(negativeZeros, platform::gfx::MatrixRotationY(0)).x));
}

TEST(VectorMathTest, WrapAngleBringsAnAngleBackByOneTurn) {
    constexpr float kPi = std::numbers::pi_v<float>;
    struct Case {
        float angle, wrapped;
    } cases[] = {{0.5f, 0.5f}, {-3.0f, -3.0f}, {3.5f, 3.5f - 2 * kPi}, {-3.5f, -3.5f + 2 * kPi}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(WrapAngle(c.angle), c.wrapped) << c.angle;
}

}  // namespace

#include "base/vector_math.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorMathTest, NormalizeGivesTheLengthOrZeroForTinyVectors) {
    Vector3f v{3, 0, 4};
    EXPECT_FLOAT_EQ(Vec3Normalize(v), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_FLOAT_EQ(Vec3Length(v), 1);
    for (Vector3f tiny : {Vector3f{0.0005f, 0, 0}, Vector3f{0, 0.001f, 0}, Vector3f{}}) {
        EXPECT_EQ(Vec3Normalize(tiny), 0.0f);
        EXPECT_EQ(tiny.x, 0.0f);
        EXPECT_EQ(tiny.y, 0.0f);
        EXPECT_EQ(tiny.z, 0.0f);
    }
}

TEST(VectorMathTest, SixteenBitRotationsApplyAfterTheMatrix) {
    EXPECT_FLOAT_EQ(Angle16ToRadians(16384), 1.5707964f);
    EXPECT_FLOAT_EQ(Angle16ToRadians(-32768), -3.1415927f);
    // Translate, then turn a quarter about Y: the translation turns with it.
    Matrix4 m = platform::gfx::MatrixTranslation(10, 0, 0);
    MatrixRotateY16(m, 16384);
    const Vector3f p = platform::gfx::Vec3TransformCoord({0, 0, 0}, m);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.z, -10, 1e-4f);
    Matrix4 r = platform::gfx::MatrixIdentity();
    MatrixRotateX16(r, -16384);
    const Vector3f q = platform::gfx::Vec3TransformCoord({0, 1, 0}, r);
    EXPECT_NEAR(q.y, 0, 1e-4f);
    EXPECT_NEAR(q.z, -1, 1e-4f);
}

}  // namespace

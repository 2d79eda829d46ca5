/*
 * Normalises vectors and turns vectors and matrices, with 16-bit angles converted to radians
 * first.
 */
#include "base/vector_math.h"

#include <cmath>
#include <numbers>

float Vec3Normalize(Vector3f& v) {
    const float length = Vec3Length(v);
    if (length > 0.001f) {
        v = v * (1.0f / length);
        return length;
    }
    // Tiny vectors become zero instead of being divided by a length near zero.
    v = {};
    return 0.0f;
}

Vector3f Vec3RotateAboutY(const Vector3f& v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// 16384 gives π/2, and -32768 gives -π.
float Angle16ToRadians(int16_t angle) {
    return static_cast<float>(angle) * std::numbers::pi_v<float> / 32768.0f;
}

void MatrixRotateX16(Matrix4& matrix, int16_t angle) {
    matrix = matrix * platform::gfx::MatrixRotationX(Angle16ToRadians(angle));
}

void MatrixRotateY16(Matrix4& matrix, int16_t angle) {
    matrix = matrix * platform::gfx::MatrixRotationY(Angle16ToRadians(angle));
}

// Vector lengths and normalisation, turns about Y, angles kept within one turn, and rotations
// by 16-bit angles (65536 units a turn).
#pragma once

#include <cstdint>

#include "render/matrix_stack.h"

using platform::gfx::Vec3Length;

// Divides v by its length and returns the length; a vector of length 0.001 or less becomes
// (0, 0, 0) and gives 0.
float Vec3Normalize(Vector3f& v);

// v turned about Y by the angle, as a rotation on the matrix stack turns it; computed without the
// matrix's zero terms, so a zero component keeps its sign (the car simulation relies on it).
Vector3f Vec3RotateAboutY(const Vector3f& v, float angle);

// An angle brought back into [−π, π] by one turn.
inline float WrapAngle(float angle) {
    constexpr float kPi = 3.14159265358979f;
    if (angle > kPi) return angle - 2 * kPi;
    if (angle < -kPi) return angle + 2 * kPi;
    return angle;
}

float Angle16ToRadians(int16_t angle);
// matrix = matrix × the rotation about X (or Y) by the angle.
void MatrixRotateX16(Matrix4& matrix, int16_t angle);
void MatrixRotateY16(Matrix4& matrix, int16_t angle);

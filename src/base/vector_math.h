// Vector lengths and normalisation, and rotations by 16-bit angles (65536 units a turn).
#pragma once

#include <cstdint>

#include "render/matrix_stack.h"

using platform::gfx::Vec3Length;

// Divides v by its length and returns the length; a vector of length 0.001 or less becomes
// (0, 0, 0) and gives 0.
float Vec3Normalize(Vector3f& v);

float Angle16ToRadians(int16_t angle);
// matrix = matrix × the rotation about X (or Y) by the angle.
void MatrixRotateX16(Matrix4& matrix, int16_t angle);
void MatrixRotateY16(Matrix4& matrix, int16_t angle);

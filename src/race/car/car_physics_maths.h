// The few vectors and matrices the car simulation needs, in the device's conventions: row
// vectors, a point transforms as v × M, rotations as the matrix stack builds them.
#pragma once

namespace carmath {

struct Vector3 {
    float x, y, z;
};

struct Matrix {
    float m[4][4];
};

Matrix MatrixIdentity();
// a × b: with row vectors, a acts first.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
Matrix MatrixLookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up);
// The x, y, z of (v, 1) × M, without dividing by w.
Vector3 TransformPoint(const Vector3& v, const Matrix& m);
// v rotated about y by angle, as a rotation on the matrix stack does it.
Vector3 RotateAboutY(const Vector3& v, float angle);

// An angle brought back into [−π, π] by one turn.
inline float WrapAngle(float angle) {
    constexpr float kPi = 3.14159265358979f;
    if (angle > kPi) return angle - 2 * kPi;
    if (angle < -kPi) return angle + 2 * kPi;
    return angle;
}

}  // namespace carmath


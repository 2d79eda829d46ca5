// Matrices and vectors in the device's conventions: row vectors, a point transforms as v × M,
// the translation sits in the fourth row; views and projections are right-handed with clip
// depth 0..w.
#pragma once

namespace platform::gfx {

struct Vector2 {
    float x = 0, y = 0;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix {
    float m[4][4] = {};
};

struct Viewport;

Vector3 operator+(const Vector3& a, const Vector3& b);
Vector3 operator-(const Vector3& a, const Vector3& b);
Vector3 operator*(const Vector3& a, float s);
float Vec3Dot(const Vector3& a, const Vector3& b);
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
float Vec3Length(const Vector3& v);
// A zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& v);
// (v, 1) × M, all four components.
Vector4 Vec3Transform(const Vector3& v, const Matrix& m);
// The x, y, z of (v, 1) × M, not divided by w: points through affine matrices.
Vector3 Vec3TransformPoint(const Vector3& v, const Matrix& m);
// (v, 1) × M divided by its w.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// (v, 0) × M: directions, no translation.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
// World point to viewport pixels (x, y) and depth in the viewport's depth range.
Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix& projection,
                    const Matrix& view, const Matrix& world);

Matrix MatrixIdentity();
// a × b: with row vectors, a acts first.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
// False (and out untouched) when m cannot be inverted.
bool MatrixInverse(const Matrix& m, Matrix* out, float* determinant = nullptr);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// Its axes are normalised by division, bit for bit as the car simulation needs them.
Matrix MatrixLookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixOrthoRH(float width, float height, float zNear, float zFar);

}  // namespace platform::gfx

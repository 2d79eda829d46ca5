/*
 * Vector and matrix arithmetic for row vectors: a point is multiplied from the left, translation
 * sits in row 3, and in a * b the transform a applies first. The transforms build on
 * Vec3Transform, and Vec3Project chains world, view and projection before mapping to the viewport.
 * The view and projection builders are right-handed, with the camera looking down negative z and
 * depth running from 0 at the near plane to 1 at the far plane. The functions keep no state, but
 * the order of their float operations affects the exact bits of a result.
 */
#include "platform/gfx/x/maths.h"

#include <cmath>

#include "platform/gfx/gfx_types.h"

namespace platform::gfx {

namespace {

// Each component divided by the length rather than multiplied by its reciprocal, which rounds
// differently: the car simulation builds its orientation with the look-at, and replays depend
// on its bits. A zero vector is returned as it is.
Vector3 DivideByLength(const Vector3& v) {
    const float length = Vec3Length(v);
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Length(const Vector3& v) { return std::sqrt(Vec3Dot(v, v)); }

// Multiplies by the reciprocal, so its last bits can differ from DivideByLength and the two aren't
// interchangeable. A zero vector gives a zero vector.
Vector3 Vec3Normalize(const Vector3& v) {
    float length = Vec3Length(v);
    return length > 0 ? v * (1.0f / length) : Vector3{};
}

// Treats v as having w = 1, which is why row 3 is added unscaled.
Vector4 Vec3Transform(const Vector3& v, const Matrix& m) {
    const auto& a = m.m;
    return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + a[3][0],
            v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + a[3][1],
            v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + a[3][2],
            v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + a[3][3]};
}

// Drops w without dividing, which is right for matrices whose last column is 0, 0, 0, 1; a
// projection needs Vec3TransformCoord.
Vector3 Vec3TransformPoint(const Vector3& v, const Matrix& m) {
    const Vector4 r = Vec3Transform(v, m);
    return {r.x, r.y, r.z};
}

// Divides by w to undo the perspective. A point with w = 0 has no finite image and comes back as
// the zero vector.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
    Vector4 r = Vec3Transform(v, m);
    float inv = r.w != 0 ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// Leaves out row 3, so translation has no effect on directions. The result isn't renormalised, and
// under uneven scaling a surface normal stays perpendicular only if m is the inverse transpose.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
    const auto& a = m.m;
    return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0],
            v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1],
            v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2]};
}

Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix& projection,
                    const Matrix& view, const Matrix& world) {
    Vector3 ndc = Vec3TransformCoord(v, world * view * projection);
    // Maps -1..1 to the viewport, with y flipped because screen rows grow downwards. In a 640 by
    // 480 viewport at the origin, (0.5, 0.5) lands on (480, 120).
    return {viewport.x + (1.0f + ndc.x) * 0.5f * viewport.width,
            viewport.y + (1.0f - ndc.y) * 0.5f * viewport.height,
            viewport.minZ + ndc.z * (viewport.maxZ - viewport.minZ)};
}

Matrix MatrixIdentity() {
    // Only the diagonal is written, here and in the scaling and projection builders, so they
    // depend on a default-constructed Matrix being all zeros.
    Matrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

Matrix operator*(const Matrix& a, const Matrix& b) { return MatrixMultiply(a, b); }

Matrix MatrixTranspose(const Matrix& m) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    return r;
}

// Inverts through the adjugate: inv collects the transposed cofactors, which are then divided by
// the determinant. For a diagonal of 2, 4, 5, 1, inv[0] is 20 and the determinant 40, so the first
// element becomes 0.5. With a zero determinant it returns false and leaves out untouched, though
// the determinant is still reported.
bool MatrixInverse(const Matrix& matrix, Matrix* out, float* determinant) {
    const float* m = &matrix.m[0][0];
    // A separate buffer lets out point to the input matrix, since nothing is written to it until
    // all cofactors are known.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row, reusing the cofactors already in the first column of the
    // adjugate.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (determinant) *determinant = det;
    // Tests for exactly zero, so a nearly singular matrix still passes and yields very large
    // elements.
    if (det == 0) return false;
    float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i) (&out->m[0][0])[i] = inv[i] * scale;
    return true;
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixScaling(float x, float y, float z) {
    Matrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    // Keeps w at 1 for transformed points.
    r.m[3][3] = 1;
    return r;
}

// Angles are in radians. A positive quarter turn takes +y to +z.
Matrix MatrixRotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

// The sine signs are mirrored compared with the other two axes: a positive quarter turn takes +z
// to +x, and +x to -z.
Matrix MatrixRotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

// A positive quarter turn takes +x to +y.
Matrix MatrixRotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix MatrixLookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    // Points from the target back to the eye, so what the camera looks at has negative z in view
    // space.
    Vector3 zAxis = DivideByLength(eye - at);
    // If up is parallel to the viewing direction the cross product is zero and stays so, which
    // leaves the matrix singular.
    Vector3 xAxis = DivideByLength(Vec3Cross(up, zAxis));
    // Needs no normalising, as the cross product of two perpendicular unit vectors already has
    // length 1.
    Vector3 yAxis = Vec3Cross(zAxis, xAxis);
    Matrix r = MatrixIdentity();
    const Vector3 axes[3] = {xAxis, yAxis, zAxis};
    // The axes go into the columns, which is the inverse of the camera's rotation, and row 3 moves
    // the eye to the origin. With the eye at (0, 0, 5) looking at the origin with +y up, r.m[3][2]
    // is -5, so the origin ends up 5 units in front.
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
        r.m[3][c] = -Vec3Dot(axes[c], eye);
    }
    return r;
}

// Needs a nonzero aspect and different near and far distances, both given as positive numbers.
Matrix MatrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar) {
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    Matrix r;
    r.m[0][0] = yScale / aspect;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zNear - zFar);
    // Puts -z into w, so the later divide shrinks things with distance. With planes at 1 and 5,
    // both depth terms are -1.25: z = -1 gives 0 / 1 = 0, and z = -5 gives 5 / 5 = 1.
    r.m[2][3] = -1;
    r.m[3][2] = zNear * zFar / (zNear - zFar);
    return r;
}

// The volume is centred on the view axis, so x = width / 2 maps to 1. Depth is linear here because
// w stays 1: with planes at 1 and 5, both terms are -0.25, and z = -5 gives 1.25 - 0.25 = 1.
Matrix MatrixOrthoRH(float width, float height, float zNear, float zFar) {
    Matrix r;
    r.m[0][0] = 2.0f / width;
    r.m[1][1] = 2.0f / height;
    r.m[2][2] = 1.0f / (zNear - zFar);
    r.m[3][2] = zNear / (zNear - zFar);
    r.m[3][3] = 1;
    return r;
}

}  // namespace platform::gfx

/*
 * Keeps a fixed array of matrices and a depth index, and composes transforms on the current top.
 * The rotate, translate and scale calls funnel into MultTopMatrix, so order matters: translating
 * by 10 and then scaling by 2 takes x = 1 to 12, not 22. ResetMatrixStack gives each level a known
 * identity and returns to the bottom.
 */
#include "render/matrix_stack.h"

using namespace platform::gfx;

Matrix4 g_matrixStack[kMatrixStackSize];
int32_t g_matrixStackDepth = 0;

// Points into the array itself, so after a push or pop a kept pointer no longer names the top.
Matrix4* GetTopMatrix() { return &g_matrixStack[g_matrixStackDepth]; }

void PushMatrix() {
    // The last usable depth is 16, and a push there would write past the array.
    if (g_matrixStackDepth >= kMatrixStackSize - 1) return;
    g_matrixStack[g_matrixStackDepth + 1] = g_matrixStack[g_matrixStackDepth];
    ++g_matrixStackDepth;
}

void PopMatrix() {
    if (g_matrixStackDepth > 0) --g_matrixStackDepth;
}

void StoreTopMatrix(Matrix4* out) { *out = *GetTopMatrix(); }

void LoadTopMatrix(const Matrix4& matrix) { *GetTopMatrix() = matrix; }

void MultTopMatrix(const Matrix4& matrix) {
    // Copied first, so the product is not built from the slot being overwritten.
    Matrix4 top = *GetTopMatrix();
    *GetTopMatrix() = MatrixMultiply(matrix, top);
}

Matrix4* LoadIdentityMatrix() {
    *GetTopMatrix() = MatrixIdentity();
    return GetTopMatrix();
}

void ResetMatrixStack() {
    for (Matrix4& matrix : g_matrixStack) matrix = MatrixIdentity();
    g_matrixStackDepth = 0;
}

void RotateMatrixX(float angle) { MultTopMatrix(MatrixRotationX(angle)); }
void RotateMatrixY(float angle) { MultTopMatrix(MatrixRotationY(angle)); }
void RotateMatrixZ(float angle) { MultTopMatrix(MatrixRotationZ(angle)); }

void RotateMatrixZYX(const Vector3f& angles) {
    // Issued in Z, Y, X order, so a vertex is turned about X first.
    RotateMatrixZ(angles.z);
    RotateMatrixY(angles.y);
    RotateMatrixX(angles.x);
}

void RotateMatrixYXZ(const Vector3f& angles) {
    RotateMatrixY(angles.y);
    RotateMatrixX(angles.x);
    RotateMatrixZ(angles.z);
}

void TranslateMatrixV(const Vector3f& offset) { TranslateMatrix(offset.x, offset.y, offset.z); }
void TranslateMatrix(float x, float y, float z) { MultTopMatrix(MatrixTranslation(x, y, z)); }
void ScaleMatrix(float x, float y, float z) { MultTopMatrix(MatrixScaling(x, y, z)); }
void ScaleMatrixUniform(float scale) { ScaleMatrix(scale, scale, scale); }

void TransformByTopMatrix(const Vector3f& in, Vector3f* out) {
    *out = Vec3TransformPoint(in, *GetTopMatrix());
}

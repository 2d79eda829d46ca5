// The one stack of transformation matrices every 3-D drawer composes its world matrix on.
// Row vectors (v × M): each composing operation left-multiplies the top, so the operation
// issued last acts on a vertex first.
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"

using Matrix4 = platform::gfx::Matrix;
using Vector3f = platform::gfx::Vector3;

constexpr int kMatrixStackSize = 17;

extern Matrix4 g_matrixStack[kMatrixStackSize];
extern int32_t g_matrixStackDepth;

Matrix4* GetTopMatrix();
// Duplicates the top; ignored at the deepest level.
void PushMatrix();
// Ignored at the bottom.
void PopMatrix();
void StoreTopMatrix(Matrix4* out);
void LoadTopMatrix(const Matrix4& matrix);
// top = matrix × top
void MultTopMatrix(const Matrix4& matrix);
Matrix4* LoadIdentityMatrix();
void ResetMatrixStack();
void RotateMatrixX(float angle);
void RotateMatrixY(float angle);
void RotateMatrixZ(float angle);
// Rx × Ry × Rz × top
void RotateMatrixZYX(const Vector3f& angles);
// Rz × Rx × Ry × top
void RotateMatrixYXZ(const Vector3f& angles);
void TranslateMatrixV(const Vector3f& offset);
void TranslateMatrix(float x, float y, float z);
void ScaleMatrix(float x, float y, float z);
void ScaleMatrixUniform(float scale);
// The x, y, z of (in, 1) × top, not divided by w.
void TransformByTopMatrix(const Vector3f& in, Vector3f* out);

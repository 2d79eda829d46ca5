/*
 * Draws a number as up to three digit meshes that face the camera. The A, B and C variants differ
 * only in their mesh table and share one spacing; all the work is in DrawGlyphNumber, which queues
 * the meshes under a temporary matrix.
 */
#include "sprites/glyph_numbers.h"

#include <algorithm>

#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

namespace {

constexpr float kFixedSpacing = 2.0f;

constexpr DigitMeshes DigitRun(int pack, int first) {
    DigitMeshes meshes{};
    for (int d = 0; d < 10; ++d) meshes[size_t(d)] = MakeMeshId(pack, first + d);
    return meshes;
}

}  // namespace

const DigitMeshes kDigitMeshesA = DigitRun(0, 0);
const DigitMeshes kDigitMeshesB = DigitRun(10, 46);
const DigitMeshes kDigitMeshesC = DigitRun(10, 56);

void DrawGlyphNumber(float x, float y, float z, float spacing, const DigitMeshes& table,
                     int value) {
    // Keeps the hundreds digit within the table's ten entries.
    value = std::clamp(value, 0, 999);
    Matrix4 cameraToWorld = platform::gfx::MatrixIdentity();
    // With the inverse view as the top matrix, the view transform cancels out, so x, y, z and the
    // spacing count along the camera's axes.
    platform::gfx::MatrixInverse(GetViewMatrix(), &cameraToWorld);
    PushMatrix();
    LoadTopMatrix(cameraToWorld);
    TranslateMatrix(x, y, z);
    if (value >= 100) QueueMesh(table[size_t(value / 100)]);
    // The move happens whether or not a digit was queued: 42 at spacing 2 leaves x empty, puts 4
    // at x + 2 and 2 at x + 4.
    TranslateMatrix(spacing, 0, 0);
    if (value >= 10) QueueMesh(table[size_t(value / 10 % 10)]);
    TranslateMatrix(spacing, 0, 0);
    QueueMesh(table[size_t(value % 10)]);
    PopMatrix();
}

void DrawGlyphNumberA(float x, float y, float z, int value) {
    DrawGlyphNumber(x, y, z, kFixedSpacing, kDigitMeshesA, value);
}

void DrawGlyphNumberB(float x, float y, float z, int value) {
    DrawGlyphNumber(x, y, z, kFixedSpacing, kDigitMeshesB, value);
}

void DrawGlyphNumberC(float x, float y, float z, int value) {
    DrawGlyphNumber(x, y, z, kFixedSpacing, kDigitMeshesC, value);
}

/*
 * Collects squares as ready-transformed vertices and draws the whole batch with one call. AddQuad
 * appends six vertices to the system-memory array, and Render uploads and draws what has been
 * counted so far. A batch starts with no capacity and ignores squares until Create succeeds.
 * Drawing does not empty it: the squares stay until Clear or Release drops them.
 */
#include "race/effects/quad_marks.h"

#include "render/matrix_stack.h"
#include "render/renderer.h"

using namespace platform::gfx;

namespace {
constexpr const char* kBufferFailed = "Smoke effect create : cannot create VB!";
constexpr uint32_t kWhite = 0xFFFFFFFF;
}  // namespace

bool CQuadMarkBatch::Create(int capacity) {
    Release();
    const int32_t wanted = capacity < 0 ? defaultCapacity_ : capacity;
    if (!vertices_.Create(uint32_t(wanted) * 6, kBufferFailed)) {
        // Frees whatever half of the pair was obtained; the capacity is still 0 from the Release
        // above, so AddQuad stays off.
        vertices_.Release();
        return false;
    }
    capacity_ = wanted;
    return true;
}

void CQuadMarkBatch::Release() {
    vertices_.Release();
    count_ = capacity_ = 0;
}

void CQuadMarkBatch::AddQuad(int kind) {
    // The kind is checked for range but does not alter the square.
    if (capacity_ <= 0 || count_ >= capacity_ || kind < 0 || kind > 14) return;
    Vector3 c[4];
    const Vector3 corners[4] = {{-5, 5, 0}, {-5, -5, 0}, {5, 5, 0}, {5, -5, 0}};
    for (int i = 0; i < 4; ++i) TransformByTopMatrix(corners[i], &c[i]);
    // Six vertices per square put the third one, at count 2, at vertex 12.
    EffectVertex* v = vertices_.Data() + count_ * 6;
    const auto put = [&v](const Vector3& p, float s, float t) { *v++ = {p.x, p.y, p.z, kWhite, s, t}; };
    put(c[0], 0, 0);
    put(c[1], 0, 1);
    put(c[2], 1, 0);
    put(c[1], 0, 1);
    put(c[3], 1, 1);
    put(c[2], 1, 0);
    ++count_;
}

void CQuadMarkBatch::Render() {
    if (count_ < 1 || count_ > capacity_) {
        count_ = 0;
        return;
    }
    if (!vertices_.Upload(uint32_t(count_) * 6)) return;
    // The colour is the vertices' white alone, so the texture shapes the square through its alpha.
    SetEffectStates(true, false, true);
    // Lighting is off so that the vertex colour reaches the texture stage unlit; it is switched on
    // again after the draw.
    g_d3dDevice->SetRenderState(kRsLighting, 0);
    SetEffectTransformAndMaterial(1.0f);
    vertices_.Draw(EffectTexture(texture_), uint32_t(count_) * 2);
    RestoreEffectStates(true);
    g_d3dDevice->SetRenderState(kRsLighting, 1);
}

CQuadMarkBatch& GetQuadMarksA() {
    static CQuadMarkBatch batch(1024, MakeTextureHandle(55, 8));
    return batch;
}

CQuadMarkBatch& GetQuadMarksB() {
    static CQuadMarkBatch batch(512, MakeTextureHandle(55, 24));
    return batch;
}

// Flat 10 × 10 textured squares placed in the world during a frame, drawn additively in one
// call. Batch A (1024, pack 55 member 8) takes the particle pools' marks; batch B (512,
// member 24). The device is reset only at shutdown, so their default-pool buffers are never
// re-created.
#pragma once

#include <cstdint>

#include "packs/texture_manager.h"
#include "race/effects/effect_vertices.h"

class CQuadMarkBatch {
public:
    CQuadMarkBatch(int32_t defaultCapacity, TextureHandle texture)
        : defaultCapacity_(defaultCapacity), texture_(texture) {}

    // A negative capacity takes the batch's default.
    bool Create(int capacity);
    void Release();
    // One square at the top of the matrix stack; a kind outside 0..14 adds nothing.
    void AddQuad(int kind);
    void Render();
    void Clear() { count_ = 0; }

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    const EffectVertex* Vertices() const { return vertices_.Data(); }

private:
    int32_t defaultCapacity_;
    TextureHandle texture_;
    CEffectVertices vertices_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

CQuadMarkBatch& GetQuadMarksA();
CQuadMarkBatch& GetQuadMarksB();

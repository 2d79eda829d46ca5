// What the line batch, the quad marks and the smoke trails share: coloured, textured
// vertices written in system memory and copied into one default-pool buffer per draw, and
// the additive states they draw with.
#pragma once

#include <cstdint>
#include <memory>

#include "packs/texture_manager.h"
#include "platform/gfx/device.h"

struct EffectVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(EffectVertex) == 24);

constexpr uint32_t kEffectFvf =
    platform::gfx::kFvfXyz | platform::gfx::kFvfDiffuse | platform::gfx::kFvfTex1;

class CEffectVertices {
public:
    // Room for `count` vertices; on a failed buffer shows `failText` in an "Error" box.
    bool Create(uint32_t count, const char* failText);
    void Release();
    bool IsCreated() const { return buffer_ != nullptr && copy_ != nullptr; }
    EffectVertex* Data() { return copy_.get(); }
    const EffectVertex* Data() const { return copy_.get(); }
    // Copies the first `count` vertices into the buffer; false when the lock fails.
    bool Upload(uint32_t count);
    // A triangle list from the buffer's start with the texture on stage 0, then no texture.
    void Draw(const platform::gfx::Texture* texture, uint32_t triangles);

    CEffectVertices() = default;
    CEffectVertices(const CEffectVertices&) = delete;
    CEffectVertices& operator=(const CEffectVertices&) = delete;
    ~CEffectVertices() { Release(); }

private:
    platform::gfx::VertexBuffer* buffer_ = nullptr;
    std::unique_ptr<EffectVertex[]> copy_;
};

// The device texture of a pack texture, or none.
platform::gfx::Texture* EffectTexture(TextureHandle handle);

// Depth test, alpha test at 1, alpha = texture × diffuse, and source-alpha / one blending when
// `additive`; the colour is the diffuse alone when `colourFromDiffuse`, else texture × diffuse.
void SetEffectStates(bool additive, bool depthWrite, bool colourFromDiffuse);
// Colour = texture × diffuse again, and source-alpha / inverse-source-alpha blending after an
// additive draw (blending stays on).
void RestoreEffectStates(bool additive);
// World identity and a material of one grey level on every colour.
void SetEffectTransformAndMaterial(float level);

/*
 * Pairs a system-memory vertex array with a default-pool device buffer of the same size, and sets
 * the device states that effects draw with. A caller fills the array through Data, Upload copies
 * its leading part into the buffer, and Draw issues that buffer as a triangle list. Draw sets no
 * blending, depth or material, so the state functions have to run before it and
 * RestoreEffectStates after it.
 */
#include "race/effects/effect_vertices.h"

#include <cstring>
#include <new>

#include "platform/window/window.h"
#include "render/renderer.h"

using namespace platform::gfx;

bool CEffectVertices::Create(uint32_t count, const char* failText) {
    Release();
    if (g_d3dDevice == nullptr ||
        Failed(g_d3dDevice->CreateVertexBuffer(count * sizeof(EffectVertex), 0, kEffectFvf,
                                               kPoolDefault, &buffer_))) {
        buffer_ = nullptr;
        platform::ShowMessageBox(nullptr, failText, "Error", platform::kMbOk | platform::kMbIconError);
        return false;
    }
    // If the array cannot be had, no box is shown and the buffer stays held, but IsCreated is
    // false, so Upload refuses until Create succeeds. The next Release frees the buffer.
    copy_.reset(new (std::nothrow) EffectVertex[count]);
    return copy_ != nullptr;
}

void CEffectVertices::Release() {
    if (buffer_ != nullptr) buffer_->Release();
    buffer_ = nullptr;
    copy_.reset();
}

// The count must not exceed the one given to Create, since nothing here checks it against the size
// of either copy.
bool CEffectVertices::Upload(uint32_t count) {
    void* data = nullptr;
    const uint32_t bytes = count * sizeof(EffectVertex);
    if (!IsCreated() || Failed(buffer_->Lock(0, bytes, &data, 0))) return false;
    std::memcpy(data, copy_.get(), bytes);
    buffer_->Unlock();
    return true;
}

void CEffectVertices::Draw(const Texture* texture, uint32_t triangles) {
    Device* d = g_d3dDevice;
    d->SetTexture(0, const_cast<Texture*>(texture));
    // No vertex shader selects the fixed-function pipeline, which reads the vertices by the FVF
    // set next.
    d->SetVertexShader(nullptr);
    d->SetFVF(kEffectFvf);
    d->SetStreamSource(0, buffer_, 0, sizeof(EffectVertex));
    d->DrawPrimitive(kPtTriangleList, 0, triangles);
    d->SetTexture(0, nullptr);
}

Texture* EffectTexture(TextureHandle handle) {
    const TexEntry* entry = handle != 0 ? LookupTexture(handle) : nullptr;
    return entry != nullptr && entry->texture ? entry->texture->DeviceTexture() : nullptr;
}

void SetEffectStates(bool additive, bool depthWrite, bool colourFromDiffuse) {
    Device* d = g_d3dDevice;
    // Without additive the blend states are left as the caller had them.
    if (additive) {
        d->SetRenderState(kRsAlphaBlendEnable, 1);
        d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        d->SetRenderState(kRsDestBlend, kBlendOne);
    }
    d->SetRenderState(kRsZEnable, 1);
    d->SetRenderState(kRsZWriteEnable, depthWrite ? 1 : 0);
    d->SetRenderState(kRsAlphaTestEnable, 1);
    d->SetRenderState(kRsAlphaRef, 1);
    if (colourFromDiffuse) {
        d->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        d->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    } else {
        d->SetTextureStageState(0, kTssColorOp, kTopModulate);
        d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    }
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
}

// Depth write, alpha test and the alpha stage are not touched, so they stay as SetEffectStates
// left them.
void RestoreEffectStates(bool additive) {
    Device* d = g_d3dDevice;
    if (additive) {
        d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    }
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
}

void SetEffectTransformAndMaterial(float level) {
    Device* d = g_d3dDevice;
    // The identity makes the device take the vertices as positions already placed in the world.
    const Matrix identity = MatrixIdentity();
    d->SetTransform(kTsWorld, &identity);
    Material material;
    material.diffuse = material.ambient = material.specular = material.emissive = {level, level, level, level};
    material.power = 0;
    d->SetMaterial(&material);
}

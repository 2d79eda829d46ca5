// The device side of the font groups: glyph sheets, vertex buffers and drawing.
#include <cstring>

#include "fonts/font_groups.h"
#include "packs/texture_manager.h"
#include "render/renderer.h"

using namespace platform::gfx;

namespace {

// Must match the layout of GlyphVertex as Print fills it: screen position with w, colour, then one
// texture coordinate pair.
constexpr uint32_t kGlyphFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;

void SetFontStates() {
    Device* d = g_d3dDevice;
    d->SetRenderState(kRsFogEnable, 0);
    d->SetRenderState(kRsRangeFogEnable, 0);
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    d->SetRenderState(kRsAlphaTestEnable, 1);
    d->SetRenderState(kRsAlphaRef, 1);
    Material white;
    white.diffuse = white.ambient = white.specular = white.emissive = {1, 1, 1, 1};
    d->SetMaterial(&white);
    // Texture and vertex colour are multiplied, so white texels take the group's colour and its
    // alpha fades the text.
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    // Clamping keeps glyphs at a sheet's edge from picking up texels of the opposite edge; Render
    // sets wrapping again when done.
    for (SamplerState s : {kSampAddressU, kSampAddressV, kSampAddressW})
        d->SetSamplerState(0, s, kTaddressClamp);
    const Matrix identity = MatrixIdentity();
    d->SetTransform(kTsWorld, &identity);
}

}  // namespace

std::shared_ptr<platform::XTexture> LookupGlyphSheet(TextureHandle sheet) {
    const TexEntry* entry = LookupTexture(sheet);
    return entry ? entry->texture : nullptr;
}

bool CFontGroupManager::CreateGlyphBuffer(FontGroup& group) {
    // The capacity check keeps the byte count below from overflowing 32 bits.
    if (!g_d3dDevice || size_t(group.glyphCapacity) > UINT32_MAX / kGlyphBytes) return false;
    return !Failed(g_d3dDevice->CreateVertexBuffer(uint32_t(group.glyphCapacity) * kGlyphBytes,
                                                   kUsageWriteOnly, kGlyphFvf, kPoolDefault,
                                                   &group.buffer));
}

void CFontGroupManager::ReleaseGlyphBuffer(FontGroup& group) {
    if (group.buffer) group.buffer->Release();
    // Clearing the pointer lets FreeSlot run again on the same slot without a second Release.
    group.buffer = nullptr;
}

// Draws the groups in slot order, so higher slots cover lower ones. The vertices are copied from
// memory in every call, which is how text changed by Print or MoveString reaches the screen.
void CFontGroupManager::Render() {
    if (!groups_ || !g_d3dDevice) return;
    SetFontStates();
    Device* d = g_d3dDevice;
    d->SetVertexShader(nullptr);
    d->SetFVF(kGlyphFvf);
    bool bound = false;
    Texture* boundSheet = nullptr;
    for (int i = 0; i < slotsInUse_; ++i) {
        FontGroup& group = groups_[i];
        // A negative fontType marks a free slot and must be ruled out before it indexes metrics_
        // below.
        if (group.fontType < 0 || group.glyphsUsed <= 0 || !group.visible || !group.buffer)
            continue;
        const uint32_t bytes = uint32_t(group.glyphsUsed) * kGlyphBytes;
        void* data = nullptr;
        // A failed lock drops this group for the current call only; the next Render tries again.
        if (Failed(group.buffer->Lock(0, bytes, &data, kLockDiscard))) continue;
        std::memcpy(data, group.vertices.get(), bytes);
        group.buffer->Unlock();
        // Types 1 and 2 share a sheet: it is bound once for consecutive groups of either.
        const platform::XTexture* held = metrics_[group.fontType].sheet.get();
        Texture* sheet = held ? held->DeviceTexture() : nullptr;
        // The flag is needed because a missing sheet is also null: without it, a first group with
        // no sheet would match the initial boundSheet and draw with whatever texture was bound
        // before.
        if (!bound || sheet != boundSheet) {
            d->SetTexture(0, sheet);
            boundSheet = sheet;
            bound = true;
        }
        d->SetStreamSource(0, group.buffer, 0, sizeof(GlyphVertex));
        // Each glyph is two triangles, matching the six vertices Print writes.
        d->DrawPrimitive(kPtTriangleList, 0, uint32_t(group.glyphsUsed) * 2);
    }
    for (SamplerState s : {kSampAddressU, kSampAddressV, kSampAddressW})
        d->SetSamplerState(0, s, kTaddressWrap);
    d->SetTexture(0, nullptr);
}

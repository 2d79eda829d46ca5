/*
 * Draws textured quads in screen space through the device's fixed-function pipeline, batching
 * neighbours that share a texture. Begin copies the device states it is about to change and sets
 * its own; Draw transforms four corners on the CPU and appends two triangles; a change of texture
 * or End sends the batch out in one draw call; End then puts the saved states back. Drawing is
 * accepted only between Begin and End. The object is reference counted and holds a reference on
 * its device for its whole life.
 */
#include "platform/gfx/x/sprite.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace platform::gfx {

namespace {

// The vertices are already in screen space, so the device applies no matrices to them. The field
// order of Vertex must match this format.
constexpr uint32_t kSpriteFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;

// SaveStates and RestoreStates both walk these lists, so a state that SetSpriteStates changes must
// be listed too, or the sprite's value would stay on the device after End.
constexpr RenderState kSpriteRenderStates[] = {
    kRsAlphaBlendEnable, kRsSrcBlend,  kRsDestBlend,      kRsBlendOp,  kRsAlphaTestEnable,
    kRsAlphaRef,         kRsAlphaFunc, kRsCullMode,       kRsZEnable,  kRsZWriteEnable,
    kRsFogEnable,        kRsLighting,  kRsSpecularEnable, kRsFillMode, kRsColorWriteEnable,
};
constexpr TextureStageState kSpriteStageStates[] = {
    kTssColorOp,   kTssColorArg1, kTssColorArg2,     kTssAlphaOp,
    kTssAlphaArg1, kTssAlphaArg2, kTssTexCoordIndex, kTssTextureTransformFlags,
};
constexpr SamplerState kSpriteSamplerStates[] = {kSampAddressU, kSampAddressV, kSampMagFilter,
                                                 kSampMinFilter, kSampMipFilter};
constexpr size_t kRenderCount = std::size(kSpriteRenderStates);
constexpr size_t kStage0StateCount = std::size(kSpriteStageStates);
constexpr size_t kSamplerCount = std::size(kSpriteSamplerStates);

}  // namespace

// Values read at Begin, each array in the order of its list above. The two pointers carry a
// reference only between SaveStates and RestoreStates.
struct Sprite::SavedStates {
    std::array<uint32_t, kRenderCount> render{};
    std::array<uint32_t, kStage0StateCount> stage0{};
    // Only the two operations of stage 1 are changed, so its arguments need no saving.
    uint32_t stage1ColorOp = 0, stage1AlphaOp = 0;
    std::array<uint32_t, kSamplerCount> sampler{};
    uint32_t fvf = 0;
    Texture* texture = nullptr;
    VertexShader* shader = nullptr;
};

// With row vectors the leftmost matrix acts first, so the rotation centre is in scaled units: with
// scaling 2 and centre (10, 0), the point (5, 0) lands on the centre and no rotation moves it.
Matrix MatrixTransformation2D(const Vector2& scaling, const Vector2& rotationCentre, float rotation,
                              const Vector2& translation) {
    return MatrixScaling(scaling.x, scaling.y, 1) *
           MatrixTranslation(-rotationCentre.x, -rotationCentre.y, 0) * MatrixRotationZ(rotation) *
           MatrixTranslation(rotationCentre.x, rotationCentre.y, 0) *
           MatrixTranslation(translation.x, translation.y, 0);
}

// The new sprite starts with one reference, which belongs to the caller.
HResult CreateSprite(Device* device, Sprite** sprite) {
    if (!device || !sprite) return kErrInvalidCall;
    *sprite = new Sprite(device);
    return kOk;
}

Sprite::Sprite(Device* device) : device_(device), saved_(new SavedStates) {
    device_->AddRef();
}

Sprite::~Sprite() {
    delete saved_;
    device_->Release();
}

uint32_t Sprite::Release() {
    // Kept in a local because refs_ is gone once the object has deleted itself.
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

void Sprite::SaveStates() {
    SavedStates& s = *saved_;
    for (size_t i = 0; i < kRenderCount; ++i)
        device_->GetRenderState(kSpriteRenderStates[i], &s.render[i]);
    for (size_t i = 0; i < kStage0StateCount; ++i)
        device_->GetTextureStageState(0, kSpriteStageStates[i], &s.stage0[i]);
    device_->GetTextureStageState(1, kTssColorOp, &s.stage1ColorOp);
    device_->GetTextureStageState(1, kTssAlphaOp, &s.stage1AlphaOp);
    for (size_t i = 0; i < kSamplerCount; ++i)
        device_->GetSamplerState(0, kSpriteSamplerStates[i], &s.sampler[i]);
    device_->GetFVF(&s.fvf);
    // Both hold a reference until they are given back.
    device_->GetTexture(0, &s.texture);
    device_->GetVertexShader(&s.shader);
}

void Sprite::SetSpriteStates(uint32_t flags) {
    // Without the flag both blending and the alpha test are off, so texels are written whatever
    // their alpha.
    const bool blend = (flags & kSpriteAlphaBlend) != 0;
    device_->SetRenderState(kRsAlphaBlendEnable, blend);
    device_->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    device_->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    device_->SetRenderState(kRsBlendOp, kBlendOpAdd);
    // Fully transparent texels are left out, as the sprite object of the original layer does.
    device_->SetRenderState(kRsAlphaTestEnable, blend);
    device_->SetRenderState(kRsAlphaRef, 0);
    device_->SetRenderState(kRsAlphaFunc, kCmpGreater);
    // A transform that mirrors a quad reverses its winding; without culling it still shows.
    device_->SetRenderState(kRsCullMode, kCullNone);
    device_->SetRenderState(kRsZEnable, 0);
    device_->SetRenderState(kRsZWriteEnable, 0);
    device_->SetRenderState(kRsFogEnable, 0);
    device_->SetRenderState(kRsLighting, 0);
    device_->SetRenderState(kRsSpecularEnable, 0);
    device_->SetRenderState(kRsFillMode, kFillSolid);
    device_->SetRenderState(kRsColorWriteEnable, 0xF);
    device_->SetTextureStageState(0, kTssColorOp, kTopModulate);
    device_->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    device_->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    device_->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    device_->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    device_->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    device_->SetTextureStageState(0, kTssTexCoordIndex, 0);
    device_->SetTextureStageState(0, kTssTextureTransformFlags, kTtffDisable);
    // Ends the texture cascade after stage 0, whatever the caller had set up on later stages.
    device_->SetTextureStageState(1, kTssColorOp, kTopDisable);
    device_->SetTextureStageState(1, kTssAlphaOp, kTopDisable);
    device_->SetSamplerState(0, kSampAddressU, kTaddressClamp);
    device_->SetSamplerState(0, kSampAddressV, kTaddressClamp);
    device_->SetSamplerState(0, kSampMagFilter, kTexfLinear);
    device_->SetSamplerState(0, kSampMinFilter, kTexfLinear);
    device_->SetSamplerState(0, kSampMipFilter, kTexfLinear);
    device_->SetVertexShader(nullptr);
    device_->SetFVF(kSpriteFvf);
}

void Sprite::RestoreStates() {
    SavedStates& s = *saved_;
    for (size_t i = 0; i < kRenderCount; ++i)
        device_->SetRenderState(kSpriteRenderStates[i], s.render[i]);
    for (size_t i = 0; i < kStage0StateCount; ++i)
        device_->SetTextureStageState(0, kSpriteStageStates[i], s.stage0[i]);
    device_->SetTextureStageState(1, kTssColorOp, s.stage1ColorOp);
    device_->SetTextureStageState(1, kTssAlphaOp, s.stage1AlphaOp);
    for (size_t i = 0; i < kSamplerCount; ++i)
        device_->SetSamplerState(0, kSpriteSamplerStates[i], s.sampler[i]);
    device_->SetFVF(s.fvf);
    // The saved reference is dropped only after the texture is bound again, so the texture is
    // alive throughout the call. The shader below follows the same order.
    device_->SetTexture(0, s.texture);
    if (s.texture) s.texture->Release();
    device_->SetVertexShader(s.shader);
    if (s.shader) s.shader->Release();
    s.texture = nullptr;
    s.shader = nullptr;
}

// A second Begin before End is refused: it would save the sprite's own states over the caller's.
HResult Sprite::Begin(uint32_t flags) {
    if (begun_) return kErrInvalidCall;
    begun_ = true;
    transform_ = MatrixIdentity();
    SaveStates();
    SetSpriteStates(flags);
    return kOk;
}

HResult Sprite::SetTransform(const Matrix& transform) {
    transform_ = transform;
    return kOk;
}

HResult Sprite::Draw(Texture* texture, const Vector3* centre, const Vector3* position,
                     uint32_t colour) {
    return Draw(texture, nullptr, centre, position, colour);
}

HResult Sprite::Draw(Texture* texture, const Rect* source, const Vector3* centre,
                     const Vector3* position, uint32_t colour) {
    if (!begun_) return kErrInvalidCall;
    if (!texture) return kOk;
    // Quads already queued belong to the old texture, so they go out before batchTexture_ changes.
    // This also keeps the quads in the order they were drawn.
    if (texture != batchTexture_) FlushBatch();
    batchTexture_ = texture;
    const float tw = float(texture->Width()), th = float(texture->Height());
    const Rect whole{0, 0, int32_t(tw), int32_t(th)};
    const Rect& part = source ? *source : whole;
    const float w = float(part.right - part.left), h = float(part.bottom - part.top);
    // For a 64 x 32 texture and a source from (16, 0) to (32, 16), the quad is 16 x 16, u runs
    // from 0.25 to 0.5 and v from 0 to 0.5.
    const float u0 = part.left / tw, v0 = part.top / th;
    const float u1 = part.right / tw, v1 = part.bottom / th;
    // The position is applied before the transform, so a scaling moves the quad as well as growing
    // it: position 100, centre 8 and scale 2 put the left edge at (100 - 8) * 2 = 184, less the
    // half pixel taken off below.
    const float ox = (position ? position->x : 0) - (centre ? centre->x : 0);
    const float oy = (position ? position->y : 0) - (centre ? centre->y : 0);
    auto corner = [&](float x, float y, float u, float v) {
        // Corners are transformed here and not at the flush, so SetTransform may change between
        // quads of one batch.
        const Vector3 p = Vec3TransformCoord({ox + x, oy + y, 0}, transform_);
        // Pixel centres lie on whole coordinates: texel centres then fall on pixel centres.
        return Vertex{p.x - 0.5f, p.y - 0.5f, 0, 1, colour, u, v};
    };
    const Vertex topLeft = corner(0, 0, u0, v0), topRight = corner(w, 0, u1, v0);
    const Vertex bottomLeft = corner(0, h, u0, v1), bottomRight = corner(w, h, u1, v1);
    for (const Vertex& v : {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight})
        batch_.push_back(v);
    return kOk;
}

void Sprite::FlushBatch() {
    // Covers the first Draw after Begin too, when batchTexture_ is still null.
    if (batch_.empty()) return;
    device_->SetTexture(0, batchTexture_);
    device_->DrawPrimitiveUP(kPtTriangleList, uint32_t(batch_.size() / 3), batch_.data(),
                             sizeof(Vertex));
    batch_.clear();
}

HResult Sprite::End() {
    if (!begun_) return kErrInvalidCall;
    // The last quads must go out while the sprite's states are still set, hence before
    // RestoreStates.
    FlushBatch();
    batchTexture_ = nullptr;
    RestoreStates();
    begun_ = false;
    return kOk;
}

}  // namespace platform::gfx

/*
 * Keeps a device's drawing state in state_, with the argument checks and reference counting around
 * it; a backend derives from it and supplies the native resources, uploads and draws. Setters
 * check and then store; getters copy a value out or add a reference to the object they return. The
 * Create calls build a resource and pass it through Adopt, which gives it its native part.
 * InitDefaultState has to run once the backend can serve CreateNative, and ReleaseEverything while
 * it can still serve DestroyNative. Each bound slot in state_ owns one reference, while resources_
 * lists plain pointers and owns nothing.
 */
#include "platform/gfx/device.h"

#include <algorithm>

namespace platform::gfx {

namespace {

// Render states are uint32_t slots, so switches are stored as 1 and 0.
constexpr uint32_t kTrue = 1;
constexpr uint32_t kFalse = 0;

bool IsColorFormat(Format format) { return format == kFmtA8R8G8B8 || format == kFmtX8R8G8B8; }

}  // namespace

// Makes no resources: the back buffer needs the backend's CreateNative, which a virtual call
// cannot reach while this base constructor runs. The count starts at 1, for the creator.
Device::Device(const Caps& caps, const PresentParameters& parameters)
    : parameters_(parameters), caps_(caps), gammaRamp_(IdentityGammaRamp()) {}

// Frees nothing itself: the derived part is gone by now, so DestroyNative can no longer be
// reached. ReleaseEverything has to run in the backend's destructor at the latest.
Device::~Device() = default;

// Returns the references left. No member may be touched after the delete, hence the constant 0.
uint32_t Device::Release() {
    if (--refs_ > 0) return refs_;
    delete this;
    return 0;
}

template <class T>
void Device::Rebind(T*& slot, T* value) {
    // The new object gains its reference before the old one loses its own: rebinding what the slot
    // already holds goes from 1 to 2 and back to 1, where the other order would pass through 0. A
    // null value just empties the slot.
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Hands the new resource's first reference to the caller. On failure out is not written, and it
// reads null because the Create calls clear it beforehand.
template <class T>
HResult Device::Adopt(T* made, T** out) {
    HResult hr = CreateNative(*made);
    if (Failed(hr)) {
        made->Release();
        return hr;
    }
    *out = made;
    return kOk;
}

// Adds no reference, so a resource has to be forgotten before it is freed, or the list keeps a
// dangling pointer.
void Device::TrackResource(Resource& resource) { resources_.push_back(&resource); }

// The native part goes first, while the resource still has its device. A null device_ afterwards
// is the same mark ReleaseEverything leaves.
void Device::ForgetResource(Resource& resource) {
    DestroyNative(resource);
    std::erase(resources_, &resource);
    resource.device_ = nullptr;
}

HResult Device::InitDefaultState() {
    auto& rs = state_.renderStates;
    // States not named below start at 0, so the fill has to come first.
    rs.fill(0);
    // Depth testing starts on only when a depth surface is made along with the back buffer.
    rs[kRsZEnable] = parameters_.enableAutoDepthStencil ? kTrue : kFalse;
    rs[kRsFillMode] = kFillSolid;
    rs[kRsShadeMode] = 2;
    rs[kRsZWriteEnable] = kTrue;
    rs[kRsLastPixel] = kTrue;
    rs[kRsSrcBlend] = kBlendOne;
    rs[kRsDestBlend] = kBlendZero;
    rs[kRsCullMode] = kCullCcw;
    rs[kRsZFunc] = kCmpLessEqual;
    rs[kRsAlphaFunc] = kCmpAlways;
    // The fog values are floats kept in uint32_t slots, so their bits are stored rather than a
    // converted integer.
    rs[kRsFogStart] = FloatBits(0.0f);
    rs[kRsFogEnd] = FloatBits(1.0f);
    rs[kRsFogDensity] = FloatBits(1.0f);
    rs[kRsTextureFactor] = 0xFFFFFFFFu;
    rs[kRsClipping] = kTrue;
    rs[kRsLighting] = kTrue;
    rs[kRsColorVertex] = kTrue;
    rs[kRsLocalViewer] = kTrue;
    rs[kRsDiffuseMaterialSource] = kMcsColor1;
    rs[kRsSpecularMaterialSource] = kMcsColor2;
    rs[kRsAmbientMaterialSource] = kMcsMaterial;
    rs[kRsEmissiveMaterialSource] = kMcsMaterial;
    rs[kRsColorWriteEnable] = 0xF;
    rs[kRsBlendOp] = kBlendOpAdd;
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        auto& ts = state_.stageStates[stage];
        ts.fill(0);
        // Only stage 0 starts active; stages 1 to 7 are disabled until the game sets their
        // operations.
        ts[kTssColorOp] = stage == 0 ? kTopModulate : kTopDisable;
        ts[kTssColorArg1] = kTaTexture;
        ts[kTssColorArg2] = kTaCurrent;
        ts[kTssAlphaOp] = stage == 0 ? kTopSelectArg1 : kTopDisable;
        ts[kTssAlphaArg1] = kTaTexture;
        ts[kTssAlphaArg2] = kTaCurrent;
        ts[kTssTexCoordIndex] = stage;
        ts[kTssTextureTransformFlags] = kTtffDisable;
        auto& ss = state_.samplerStates[stage];
        ss.fill(0);
        ss[kSampAddressU] = ss[kSampAddressV] = ss[kSampAddressW] = kTaddressWrap;
        ss[kSampMagFilter] = ss[kSampMinFilter] = kTexfPoint;
        ss[kSampMipFilter] = kTexfNone;
        ss[kSampMaxAnisotropy] = 1;
        state_.textureTransforms[stage] = MatrixIdentity();
    }
    state_.world = state_.view = state_.projection = MatrixIdentity();
    HResult hr = CreateBackBuffer();
    if (Failed(hr)) return hr;
    // The bound slots take references of their own beside backBuffer_ and autoDepth_, so binding
    // another target later does not free the back buffer. Without automatic depth, autoDepth_ is
    // null and its slot is emptied.
    Rebind(state_.renderTarget, backBuffer_);
    Rebind(state_.depthStencil, autoDepth_);
    state_.viewport = {0, 0, backBuffer_->Width(), backBuffer_->Height(), 0.0f, 1.0f};
    return kOk;
}

// ReleaseBackBuffer has to come before a second call, since CreateDepthStencilSurface clears
// autoDepth_ without releasing what it held. The size passes CreateTexture's checks, so zero or
// anything above the caps fails.
HResult Device::CreateBackBuffer() {
    Texture* colour = nullptr;
    HResult hr = CreateTexture(parameters_.backBufferWidth, parameters_.backBufferHeight, 1,
                               kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault, &colour);
    if (Failed(hr)) return hr;
    // Only the level 0 surface is kept; the local reference to its texture is given back next.
    colour->GetSurfaceLevel(0, &backBuffer_);
    colour->Release();
    if (parameters_.enableAutoDepthStencil) {
        hr = CreateDepthStencilSurface(parameters_.backBufferWidth, parameters_.backBufferHeight,
                                       parameters_.autoDepthStencilFormat, 0, 0, true,
                                       &autoDepth_);
        if (Failed(hr)) return hr;
    }
    return kOk;
}

// Drops whichever target and depth surface are bound, including ones the game set. The type is
// spelled out because T cannot be deduced from nullptr.
void Device::ReleaseBackBuffer() {
    Rebind<Surface>(state_.renderTarget, nullptr);
    Rebind<Surface>(state_.depthStencil, nullptr);
    Rebind<Surface>(backBuffer_, nullptr);
    Rebind<Surface>(autoDepth_, nullptr);
}

void Device::ReleaseEverything() {
    for (auto& texture : state_.textures) Rebind<Texture>(texture, nullptr);
    Rebind<VertexBuffer>(state_.stream, nullptr);
    Rebind<IndexBuffer>(state_.indices, nullptr);
    Rebind<VertexShader>(state_.vertexShader, nullptr);
    ReleaseBackBuffer();
    // The unbinding has to come first: a resource freed by it leaves through ForgetResource, which
    // changes resources_ and would break this loop. What is still listed has other holders, so the
    // objects stay and only lose their native part and device.
    for (Resource* resource : resources_) {
        DestroyNative(*resource);
        resource->device_ = nullptr;
    }
    resources_.clear();
}

HResult Device::GetDeviceCaps(Caps* caps) const {
    if (!caps) return kErrInvalidCall;
    *caps = caps_;
    return kOk;
}

HResult Device::SetRenderState(RenderState state, uint32_t value) {
    // The state is used as an array index, so a value past the end is refused before the access.
    if (state >= kRenderStateCount) return kErrInvalidCall;
    state_.renderStates[state] = value;
    return kOk;
}

HResult Device::GetRenderState(RenderState state, uint32_t* value) const {
    if (state >= kRenderStateCount || !value) return kErrInvalidCall;
    *value = state_.renderStates[state];
    return kOk;
}

HResult Device::SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) {
    // Stages 0 to 7 are stored and read back, although kDrawnStages is 2.
    if (stage >= kStageCount || type >= kTextureStageStateCount) return kErrInvalidCall;
    state_.stageStates[stage][type] = value;
    return kOk;
}

HResult Device::GetTextureStageState(uint32_t stage, TextureStageState type,
                                     uint32_t* value) const {
    if (stage >= kStageCount || type >= kTextureStageStateCount || !value) return kErrInvalidCall;
    *value = state_.stageStates[stage][type];
    return kOk;
}

HResult Device::SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) {
    if (sampler >= kStageCount || type >= kSamplerStateCount) return kErrInvalidCall;
    state_.samplerStates[sampler][type] = value;
    return kOk;
}

HResult Device::GetSamplerState(uint32_t sampler, SamplerState type, uint32_t* value) const {
    if (sampler >= kStageCount || type >= kSamplerStateCount || !value) return kErrInvalidCall;
    *value = state_.samplerStates[sampler][type];
    return kOk;
}

namespace {

// Finds the matrix for a transform type: kTsTexture0 + 3 gives textureTransforms[3], while
// kTsTexture0 + 8 is past the last stage and gives null, which both callers turn into
// kErrInvalidCall.
Matrix* TransformSlot(DeviceState& state, TransformType type) {
    if (type == kTsWorld) return &state.world;
    if (type == kTsView) return &state.view;
    if (type == kTsProjection) return &state.projection;
    if (type >= kTsTexture0 && type < kTsTexture0 + kStageCount)
        return &state.textureTransforms[type - kTsTexture0];
    return nullptr;
}

}  // namespace

HResult Device::SetTransform(TransformType type, const Matrix* matrix) {
    Matrix* slot = TransformSlot(state_, type);
    if (!slot || !matrix) return kErrInvalidCall;
    *slot = *matrix;
    return kOk;
}

HResult Device::GetTransform(TransformType type, Matrix* matrix) const {
    // The helper takes a mutable state; the slot is only read here, so the const promise holds.
    const Matrix* slot = TransformSlot(const_cast<DeviceState&>(state_), type);
    if (!slot || !matrix) return kErrInvalidCall;
    *matrix = *slot;
    return kOk;
}

HResult Device::SetMaterial(const Material* material) {
    if (!material) return kErrInvalidCall;
    state_.material = *material;
    return kOk;
}

HResult Device::GetMaterial(Material* material) const {
    if (!material) return kErrInvalidCall;
    *material = state_.material;
    return kOk;
}

HResult Device::SetLight(uint32_t index, const Light* light) {
    if (index >= kLightCount || !light) return kErrInvalidCall;
    // Stored whether or not the light is on; LightEnable keeps its switch separately.
    state_.lights[index] = *light;
    return kOk;
}

HResult Device::GetLight(uint32_t index, Light* light) const {
    if (index >= kLightCount || !light) return kErrInvalidCall;
    *light = state_.lights[index];
    return kOk;
}

HResult Device::LightEnable(uint32_t index, bool enable) {
    if (index >= kLightCount) return kErrInvalidCall;
    state_.lightEnabled[index] = enable;
    return kOk;
}

HResult Device::GetLightEnable(uint32_t index, bool* enable) const {
    if (index >= kLightCount || !enable) return kErrInvalidCall;
    *enable = state_.lightEnabled[index];
    return kOk;
}

HResult Device::SetTexture(uint32_t stage, Texture* texture) {
    if (stage >= kStageCount) return kErrInvalidCall;
    // A null texture is accepted and unbinds the stage.
    Rebind(state_.textures[stage], texture);
    return kOk;
}

HResult Device::GetTexture(uint32_t stage, Texture** texture) const {
    if (stage >= kStageCount || !texture) return kErrInvalidCall;
    *texture = state_.textures[stage];
    // An empty stage gives null with kOk; otherwise the caller has to release the reference added
    // here.
    if (*texture) (*texture)->AddRef();
    return kOk;
}

HResult Device::SetViewport(const Viewport* viewport) {
    if (!viewport || !state_.renderTarget) return kErrInvalidCall;
    // The viewport has to end inside the target: at a width of 640, x 600 with width 40 passes and
    // with width 41 fails. The depth range is stored as given.
    if (viewport->x + viewport->width > state_.renderTarget->Width() ||
        viewport->y + viewport->height > state_.renderTarget->Height())
        return kErrInvalidCall;
    state_.viewport = *viewport;
    return kOk;
}

HResult Device::GetViewport(Viewport* viewport) const {
    if (!viewport) return kErrInvalidCall;
    *viewport = state_.viewport;
    return kOk;
}

HResult Device::SetRenderTarget(uint32_t index, Surface* surface) {
    // IsDepth is tested before GetTexture because CreateDepthStencilSurface makes surfaces without
    // a texture. Null is refused, so this call cannot leave the device without a target.
    if (index != 0 || !surface || surface->IsDepth() || !surface->GetTexture()->IsRenderTarget())
        return kErrInvalidCall;
    Rebind(state_.renderTarget, surface);
    // The old viewport could reach past a smaller target, so both rectangles restart at its full
    // size: 256 by 128 gives {0, 0, 256, 128}.
    state_.viewport = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    state_.scissorRect = {0, 0, int32_t(surface->Width()), int32_t(surface->Height())};
    return kOk;
}

HResult Device::SetScissorRect(const Rect* rect) {
    // Equal edges pass and make an empty rectangle. The target's size is not compared, as it is
    // for the viewport.
    if (!rect || rect->left < 0 || rect->top < 0 || rect->left > rect->right ||
        rect->top > rect->bottom)
        return kErrInvalidCall;
    state_.scissorRect = *rect;
    return kOk;
}

HResult Device::GetScissorRect(Rect* rect) const {
    if (!rect) return kErrInvalidCall;
    *rect = state_.scissorRect;
    return kOk;
}

HResult Device::GetRenderTarget(uint32_t index, Surface** surface) const {
    if (index != 0 || !surface) return kErrInvalidCall;
    *surface = state_.renderTarget;
    // An empty slot is an error here, where GetTexture returns kOk; the target is null after
    // ReleaseBackBuffer.
    if (!*surface) return kErrNotAvailable;
    (*surface)->AddRef();
    return kOk;
}

HResult Device::SetDepthStencilSurface(Surface* surface) {
    // Null passes and leaves no depth surface bound.
    if (surface && !surface->IsDepth()) return kErrInvalidCall;
    Rebind(state_.depthStencil, surface);
    return kOk;
}

HResult Device::GetDepthStencilSurface(Surface** surface) const {
    if (!surface) return kErrInvalidCall;
    *surface = state_.depthStencil;
    if (!*surface) return kErrNotAvailable;
    (*surface)->AddRef();
    return kOk;
}

HResult Device::GetBackBuffer(uint32_t swapChain, uint32_t index, BackBufferType,
                              Surface** surface) const {
    // There is one swap chain with one back buffer, so both indices have to be 0.
    if (swapChain != 0 || index != 0 || !surface || !backBuffer_) return kErrInvalidCall;
    *surface = backBuffer_;
    backBuffer_->AddRef();
    return kOk;
}

HResult Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                uint32_t stride) {
    // Only stream 0 exists. A null buffer unbinds it, and offset and stride are not compared with
    // the buffer's length.
    if (stream != 0) return kErrInvalidCall;
    Rebind(state_.stream, buffer);
    state_.streamOffset = offset;
    state_.streamStride = stride;
    return kOk;
}

HResult Device::SetIndices(IndexBuffer* buffer) {
    Rebind(state_.indices, buffer);
    return kOk;
}

HResult Device::SetFVF(uint32_t fvf) {
    state_.fvf = fvf;
    return kOk;
}

HResult Device::GetFVF(uint32_t* fvf) const {
    if (!fvf) return kErrInvalidCall;
    *fvf = state_.fvf;
    return kOk;
}

void Device::SetGammaRamp(uint32_t swapChain, uint32_t, const GammaRamp* ramp) {
    // There is no result to report through, so a null ramp or another swap chain is ignored and
    // the old ramp stays.
    if (swapChain == 0 && ramp) gammaRamp_ = *ramp;
}

void Device::GetGammaRamp(uint32_t, GammaRamp* ramp) const {
    if (ramp) *ramp = gammaRamp_;
}

HResult Device::BeginScene() {
    // Begin and end have to alternate: a second begin fails and leaves the scene open.
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
}

HResult Device::EndScene() {
    if (!inScene_) return kErrInvalidCall;
    inScene_ = false;
    return kOk;
}

HResult Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                              Format format, Pool pool, Texture** texture) {
    if (!texture) return kErrInvalidCall;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth ||
        height > caps_.maxTextureHeight)
        return kErrInvalidCall;
    if (!IsColorFormat(format)) return kErrNotAvailable;
    // A render target needs the default pool and exactly one level, so a level count of 0 is
    // refused for it, while for other textures 0 is passed on to Texture.
    if ((usage & kUsageRenderTarget) && (pool != kPoolDefault || levels != 1))
        return kErrInvalidCall;
    auto* made = new Texture(this, width, height, levels, usage, format, pool);
    return Adopt(made, texture);
}

HResult Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                          uint32_t multiSample, uint32_t, bool,
                                          Surface** surface) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    // The size has no upper limit here, unlike a texture's. The unnamed quality and discard
    // arguments have no effect.
    if (width == 0 || height == 0 || multiSample != 0) return kErrInvalidCall;
    if (format != kFmtD24S8 && format != kFmtD24X8 && format != kFmtD16) return kErrNotAvailable;
    auto* made = new Surface(this, width, height, format);
    return Adopt(made, surface);
}

// The unnamed usage and pool arguments have no effect; only the length and the vertex format reach
// the buffer.
HResult Device::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, Pool,
                                   VertexBuffer** buffer) {
    if (!buffer) return kErrInvalidCall;
    *buffer = nullptr;
    if (length == 0) return kErrInvalidCall;
    auto* made = new VertexBuffer(this, length, fvf);
    return Adopt(made, buffer);
}

HResult Device::CreateIndexBuffer(uint32_t length, uint32_t, Format format, Pool,
                                  IndexBuffer** buffer) {
    if (!buffer) return kErrInvalidCall;
    *buffer = nullptr;
    // A wrong index format is kErrInvalidCall, where textures and depth surfaces answer
    // kErrNotAvailable.
    if (length == 0 || (format != kFmtIndex16 && format != kFmtIndex32)) return kErrInvalidCall;
    auto* made = new IndexBuffer(this, length, format);
    return Adopt(made, buffer);
}

HResult Device::CreateVertexShader(const char* source, VertexShader** shader) {
    if (!shader) return kErrInvalidCall;
    *shader = nullptr;
    if (!source) return kErrInvalidCall;
    auto* made = new VertexShader(this, source);
    // Compiling is left to the backend's CreateNative, so its error code is what the caller gets,
    // with a null shader.
    return Adopt(made, shader);
}

HResult Device::SetVertexShader(VertexShader* shader) {
    Rebind(state_.vertexShader, shader);
    return kOk;
}

HResult Device::GetVertexShader(VertexShader** shader) const {
    if (!shader) return kErrInvalidCall;
    *shader = state_.vertexShader;
    if (*shader) (*shader)->AddRef();
    return kOk;
}

HResult Device::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    // Testing start first keeps the subtraction from wrapping, which a sum of start and count
    // could do. With 96 constants, start 90 allows a count of 6 but not 7, and start 96 passes
    // only with 0.
    if (!data || start > kVertexShaderConstantCount || count > kVertexShaderConstantCount - start)
        return kErrInvalidCall;
    // Each constant takes four floats: with start 10, i = 1 fills constant 11 from data[4] to
    // data[7].
    for (uint32_t i = 0; i < count; ++i)
        state_.vertexShaderConstants[start + i] = {data[4 * i], data[4 * i + 1], data[4 * i + 2],
                                                   data[4 * i + 3]};
    return kOk;
}

HResult Device::GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count) const {
    if (!data || start > kVertexShaderConstantCount || count > kVertexShaderConstantCount - start)
        return kErrInvalidCall;
    // The caller's array needs room for 4 * count floats, so a count of 2 writes eight.
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4& c = state_.vertexShaderConstants[start + i];
        data[4 * i] = c.x;
        data[4 * i + 1] = c.y;
        data[4 * i + 2] = c.z;
        data[4 * i + 3] = c.w;
    }
    return kOk;
}

}  // namespace platform::gfx

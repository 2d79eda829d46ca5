// The drawing device, shaped after what the game calls: fixed-function render states, two
// texture stages, light 0 and a material, transforms, vertex buffers, render targets and depth
// surfaces, clear, present and the gamma ramp. This base keeps every state (states persist
// across frames); a backend turns them into pixels (GL) or into a log (recording).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "platform/gfx/resources.h"

namespace platform::gfx {

constexpr uint32_t kStageCount = 8;
constexpr uint32_t kDrawnStages = 2;
constexpr uint32_t kLightCount = 8;
constexpr uint32_t kVertexShaderConstantCount = 96;

// Everything a draw depends on; recorded with each draw by the recording backend.
struct DeviceState {
    std::array<uint32_t, kRenderStateCount> renderStates{};
    std::array<std::array<uint32_t, kTextureStageStateCount>, kStageCount> stageStates{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kStageCount> samplerStates{};
    Matrix world, view, projection;
    std::array<Matrix, kStageCount> textureTransforms{};
    Material material;
    std::array<Light, kLightCount> lights{};
    std::array<bool, kLightCount> lightEnabled{};
    std::array<Texture*, kStageCount> textures{};
    Viewport viewport;
    Rect scissorRect;  // draws keep inside it while kRsScissorTestEnable is on
    uint32_t fvf = 0;
    VertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0, streamStride = 0;
    IndexBuffer* indices = nullptr;
    Surface* renderTarget = nullptr;
    Surface* depthStencil = nullptr;
    VertexShader* vertexShader = nullptr;  // null: the fixed-function vertex stage
    std::array<Vector4, kVertexShaderConstantCount> vertexShaderConstants{};
};

class Device {
public:
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();

    HResult GetDeviceCaps(Caps* caps) const;
    virtual HResult TestCooperativeLevel() { return kOk; }
    virtual HResult Reset(PresentParameters* parameters) = 0;

    virtual HResult SetRenderState(RenderState state, uint32_t value);
    HResult GetRenderState(RenderState state, uint32_t* value) const;
    virtual HResult SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value);
    HResult GetTextureStageState(uint32_t stage, TextureStageState type, uint32_t* value) const;
    virtual HResult SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value);
    HResult GetSamplerState(uint32_t sampler, SamplerState type, uint32_t* value) const;
    virtual HResult SetTransform(TransformType type, const Matrix* matrix);
    HResult GetTransform(TransformType type, Matrix* matrix) const;
    virtual HResult SetMaterial(const Material* material);
    HResult GetMaterial(Material* material) const;
    virtual HResult SetLight(uint32_t index, const Light* light);
    HResult GetLight(uint32_t index, Light* light) const;
    virtual HResult LightEnable(uint32_t index, bool enable);
    HResult GetLightEnable(uint32_t index, bool* enable) const;
    virtual HResult SetTexture(uint32_t stage, Texture* texture);
    HResult GetTexture(uint32_t stage, Texture** texture) const;
    // Also called by a render-target change, which resets it to the whole target.
    virtual HResult SetViewport(const Viewport* viewport);
    HResult GetViewport(Viewport* viewport) const;
    // Also reset, with the viewport, by a render-target change.
    virtual HResult SetScissorRect(const Rect* rect);
    HResult GetScissorRect(Rect* rect) const;
    virtual HResult SetRenderTarget(uint32_t index, Surface* surface);
    HResult GetRenderTarget(uint32_t index, Surface** surface) const;
    virtual HResult SetDepthStencilSurface(Surface* surface);
    HResult GetDepthStencilSurface(Surface** surface) const;
    HResult GetBackBuffer(uint32_t swapChain, uint32_t index, BackBufferType type,
                          Surface** surface) const;
    virtual HResult SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                    uint32_t stride);
    virtual HResult SetIndices(IndexBuffer* buffer);
    virtual HResult SetFVF(uint32_t fvf);
    HResult GetFVF(uint32_t* fvf) const;
    virtual HResult SetVertexShader(VertexShader* shader);
    // Adds a reference to what it returns.
    HResult GetVertexShader(VertexShader** shader) const;
    // count four-float constants from start.
    virtual HResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count);
    HResult GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count) const;
    // The ramp maps the presented picture; it is kept until changed or the device goes
    // windowed.
    virtual void SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp);
    void GetGammaRamp(uint32_t swapChain, GammaRamp* ramp) const;

    virtual HResult BeginScene();
    virtual HResult EndScene();
    // Clears within the viewport (the rectangles, when given, further limit it; the scissor
    // rectangle does not).
    virtual HResult Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil) = 0;
    virtual HResult DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                                  uint32_t primitiveCount) = 0;
    virtual HResult DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex,
                                         uint32_t minIndex, uint32_t vertexCount,
                                         uint32_t startIndex, uint32_t primitiveCount) = 0;
    virtual HResult DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount,
                                    const void* vertices, uint32_t stride) = 0;
    // Copies between colour surfaces (whole surfaces when a rectangle is null).
    virtual HResult StretchRect(Surface* source, const Rect* sourceRect, Surface* dest,
                                const Rect* destRect, TextureFilter filter) = 0;
    virtual HResult Present() = 0;
    // Whether any sample of the draws between the two calls passed the depth and alpha tests
    // (reached the target); false from EndSampleCount when the device cannot tell.
    virtual void BeginSampleCount() {}
    virtual bool EndSampleCount(bool* anyPassed) {
        (void)anyPassed;
        return false;
    }

    HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          Format format, Pool pool, Texture** texture);
    HResult CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                      uint32_t multiSample, uint32_t multiSampleQuality,
                                      bool discard, Surface** surface);
    HResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                               VertexBuffer** buffer);
    HResult CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                              IndexBuffer** buffer);
    // Fails when the backend cannot compile the program.
    HResult CreateVertexShader(const char* source, VertexShader** shader);

    const DeviceState& State() const { return state_; }
    const PresentParameters& Parameters() const { return parameters_; }

    // Backend work for the resources (called by them).
    virtual void UploadTexture(Texture& texture, uint32_t level) = 0;
    virtual void ReadBackTexture(Texture& texture, uint32_t level) = 0;
    virtual void UploadBuffer(Buffer& buffer, uint32_t offset, uint32_t size) = 0;
    // Whether a buffer lock is refused (a lost or busy buffer); never by default.
    virtual bool RefusesLock(const Buffer&) const { return false; }
    void TrackResource(Resource& resource);
    void ForgetResource(Resource& resource);

protected:
    Device(const Caps& caps, const PresentParameters& parameters);
    virtual ~Device();

    virtual HResult CreateNative(Resource& resource) = 0;
    virtual void DestroyNative(Resource& resource) = 0;
    // Sets every state to its starting value and makes the back buffer and its depth surface.
    HResult InitDefaultState();
    // Drops the bound objects and the back buffer and parts every resource from the device;
    // the backend's DestroyNative still runs for each.
    void ReleaseEverything();
    // The back buffer and depth surface for the current parameters.
    HResult CreateBackBuffer();
    void ReleaseBackBuffer();

    DeviceState state_;
    PresentParameters parameters_;
    Caps caps_;
    GammaRamp gammaRamp_;
    Surface* backBuffer_ = nullptr;
    Surface* autoDepth_ = nullptr;
    bool inScene_ = false;

private:
    template <class T>
    static void Rebind(T*& slot, T* value);
    // Gives a new resource its backend part; on failure the resource is dropped.
    template <class T>
    HResult Adopt(T* made, T** out);

    uint32_t refs_ = 1;
    std::vector<Resource*> resources_;
};

}  // namespace platform::gfx

// A device without pixels: it keeps every state as the real one does and writes each call
// into a log, with a copy of the state and the vertices at every draw. Tests run the game's
// drawing against it without a context.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"

namespace platform::gfx {

struct RecordedDraw {
    PrimitiveType type = kPtTriangleList;
    uint32_t primitiveCount = 0;
    bool indexed = false;
    DeviceState state;
    // The vertices the draw reads, in the bound format.
    std::vector<uint8_t> vertices;
};

// A font object's text draw: the CP932 text, its rectangle and colour.
struct RecordedText {
    std::string text;
    Rect rect;
    uint32_t colour = 0;
};

// One log line: the call's name and its arguments in decimal ("SetRenderState 24 254").
std::string CallText(const char* name, std::initializer_list<double> arguments = {});

class RecordingDevice : public Device {
public:
    RecordingDevice(const Caps& caps, const PresentParameters& parameters);
    HResult Init() { return InitDefaultState(); }

    const std::vector<std::string>& Calls() const { return calls_; }
    const std::vector<RecordedDraw>& Draws() const { return draws_; }
    uint32_t PresentCount() const { return presents_; }
    const std::vector<RecordedText>& Texts() const { return texts_; }
    void RecordText(std::string text, const Rect& rect, uint32_t colour) {
        texts_.push_back({std::move(text), rect, colour});
    }
    void ClearLog();
    // Every later resource creation fails with "out of video memory".
    void FailResourceCreation(bool fail) { failCreation_ = fail; }
    // Only the n-th resource creation from now fails (1 the next one; 0 none).
    void FailNthResourceCreation(int n) { creationsUntilFailure_ = n; }
    // Every later vertex-buffer lock fails.
    void FailBufferLocks(bool fail) { failLocks_ = fail; }
    // Only the n-th clear from now fails (1 the next one; 0 none).
    void FailNthClear(int n) { clearsUntilFailure_ = n; }
    bool RefusesLock(const Buffer& buffer) const override {
        return failLocks_ && !buffer.IsIndexBuffer();
    }

    HResult Reset(PresentParameters* parameters) override;
    HResult SetRenderState(RenderState state, uint32_t value) override;
    HResult SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) override;
    HResult SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) override;
    HResult SetTransform(TransformType type, const Matrix* matrix) override;
    HResult SetMaterial(const Material* material) override;
    HResult SetLight(uint32_t index, const Light* light) override;
    HResult LightEnable(uint32_t index, bool enable) override;
    HResult SetTexture(uint32_t stage, Texture* texture) override;
    HResult SetViewport(const Viewport* viewport) override;
    HResult SetRenderTarget(uint32_t index, Surface* surface) override;
    HResult SetDepthStencilSurface(Surface* surface) override;
    HResult SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                            uint32_t stride) override;
    HResult SetIndices(IndexBuffer* buffer) override;
    HResult SetFVF(uint32_t fvf) override;
    HResult SetVertexShader(VertexShader* shader) override;
    HResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) override;
    HResult BeginScene() override;
    HResult EndScene() override;
    HResult Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                  uint32_t stencil) override;
    HResult DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                          uint32_t primitiveCount) override;
    HResult DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                 uint32_t vertexCount, uint32_t startIndex,
                                 uint32_t primitiveCount) override;
    HResult DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                            uint32_t stride) override;
    HResult StretchRect(Surface* source, const Rect* sourceRect, Surface* dest,
                        const Rect* destRect, TextureFilter filter) override;
    HResult Present() override;

    void UploadTexture(Texture&, uint32_t) override {}
    void ReadBackTexture(Texture&, uint32_t) override {}
    void UploadBuffer(Buffer&, uint32_t, uint32_t) override {}

protected:
    ~RecordingDevice() override;
    HResult CreateNative(Resource&) override;
    void DestroyNative(Resource&) override {}

private:
    void Log(const char* name, std::initializer_list<double> arguments = {});
    void RecordDraw(PrimitiveType type, uint32_t primitiveCount, bool indexed,
                    const uint8_t* vertices, size_t bytes);

    std::vector<std::string> calls_;
    std::vector<RecordedDraw> draws_;
    std::vector<RecordedText> texts_;
    uint32_t presents_ = 0;
    bool failCreation_ = false;
    int creationsUntilFailure_ = 0;
    bool failLocks_ = false;
    int clearsUntilFailure_ = 0;
};

// A graphics system over a described adapter that makes recording devices.
class RecordingDirect3D : public Direct3D {
public:
    explicit RecordingDirect3D(AdapterDesc desc) : Direct3D(std::move(desc)) {}

    // Refuse devices with hardware vertex processing, as an adapter without it would.
    void RefuseHardwareVertexProcessing(bool refuse) { refuseHardware_ = refuse; }
    HResult CreateDevice(uint32_t adapter, DeviceType type, WindowHandle focusWindow,
                         uint32_t behaviour, PresentParameters* parameters,
                         Device** device) override;

private:
    bool refuseHardware_ = false;
};

}  // namespace platform::gfx

/*
 * Stands in for a drawing device by writing calls to a text log and passing state changes on to
 * Device, which keeps them in state_. The draw methods check the scene flag and their vertex
 * source, then store a copy of state_ with the vertices where they are at hand. Logging comes
 * before the checks, so a refused draw still leaves its line but no RecordedDraw. Countdown
 * settings make a chosen clear or resource creation fail. RecordingDirect3D builds and initialises
 * these devices.
 */
#include "platform/gfx/recording_device.h"

#include <cstdio>

namespace platform::gfx {

std::string CallText(const char* name, std::initializer_list<double> arguments) {
    std::string text = name;
    for (double argument : arguments) {
        char number[32];
        // Whole numbers of up to nine digits print exactly; 4278190080 has ten and prints as
        // 4.27819008e+09. The longest result, sign and exponent included, fits well within the 32
        // bytes.
        std::snprintf(number, sizeof number, " %.9g", argument);
        text += number;
    }
    return text;
}

RecordingDevice::RecordingDevice(const Caps& caps, const PresentParameters& parameters)
    : Device(caps, parameters) {}

// The release happens here and not in the base destructor, because virtual calls reach this
// class's overrides only while this part of the object still exists.
RecordingDevice::~RecordingDevice() { ReleaseEverything(); }

// Texts, the present count and the failure settings survive, so a test that clears the log between
// frames must compare PresentCount with its earlier value.
void RecordingDevice::ClearLog() {
    calls_.clear();
    draws_.clear();
}

void RecordingDevice::Log(const char* name, std::initializer_list<double> arguments) {
    calls_.push_back(CallText(name, arguments));
}

HResult RecordingDevice::Reset(PresentParameters* parameters) {
    // Null parameters return before the log line, whose arguments are read from them.
    if (!parameters) return kErrInvalidCall;
    Log("Reset", {double(parameters->backBufferWidth), double(parameters->backBufferHeight),
                  double(parameters->windowed)});
    ReleaseBackBuffer();
    parameters_ = *parameters;
    // A windowed reset puts the identity ramp back; a full-screen one leaves gammaRamp_ alone
    // here.
    if (parameters_.windowed) gammaRamp_ = IdentityGammaRamp();
    return InitDefaultState();
}

HResult RecordingDevice::SetRenderState(RenderState state, uint32_t value) {
    Log("SetRenderState", {double(state), double(value)});
    return Device::SetRenderState(state, value);
}

HResult RecordingDevice::SetTextureStageState(uint32_t stage, TextureStageState type,
                                              uint32_t value) {
    Log("SetTextureStageState", {double(stage), double(type), double(value)});
    return Device::SetTextureStageState(stage, type, value);
}

HResult RecordingDevice::SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) {
    Log("SetSamplerState", {double(sampler), double(type), double(value)});
    return Device::SetSamplerState(sampler, type, value);
}

HResult RecordingDevice::SetTransform(TransformType type, const Matrix* matrix) {
    // Only the type is logged; to check the matrix itself, look at the state copied with a draw.
    Log("SetTransform", {double(type)});
    return Device::SetTransform(type, matrix);
}

HResult RecordingDevice::SetMaterial(const Material* material) {
    Log("SetMaterial");
    return Device::SetMaterial(material);
}

HResult RecordingDevice::SetLight(uint32_t index, const Light* light) {
    Log("SetLight", {double(index)});
    return Device::SetLight(index, light);
}

HResult RecordingDevice::LightEnable(uint32_t index, bool enable) {
    Log("LightEnable", {double(index), double(enable)});
    return Device::LightEnable(index, enable);
}

HResult RecordingDevice::SetTexture(uint32_t stage, Texture* texture) {
    Log("SetTexture", {double(stage), double(texture != nullptr)});
    return Device::SetTexture(stage, texture);
}

HResult RecordingDevice::SetViewport(const Viewport* viewport) {
    // A null viewport has no fields to log, so the call leaves no line but still goes to Device
    // for its result.
    if (viewport)
        Log("SetViewport", {double(viewport->x), double(viewport->y), double(viewport->width),
                            double(viewport->height)});
    return Device::SetViewport(viewport);
}

HResult RecordingDevice::SetRenderTarget(uint32_t index, Surface* surface) {
    // The second number is 1 when the surface is the device's own back buffer. Logging the
    // comparison instead of the pointer keeps the text the same from run to run.
    Log("SetRenderTarget", {double(index), double(surface == backBuffer_)});
    return Device::SetRenderTarget(index, surface);
}

HResult RecordingDevice::SetDepthStencilSurface(Surface* surface) {
    Log("SetDepthStencilSurface", {double(surface == autoDepth_)});
    return Device::SetDepthStencilSurface(surface);
}

HResult RecordingDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                         uint32_t stride) {
    Log("SetStreamSource", {double(stream), double(offset), double(stride)});
    return Device::SetStreamSource(stream, buffer, offset, stride);
}

HResult RecordingDevice::SetIndices(IndexBuffer* buffer) {
    Log("SetIndices", {double(buffer != nullptr)});
    return Device::SetIndices(buffer);
}

HResult RecordingDevice::SetVertexShader(VertexShader* shader) {
    Log("SetVertexShader", {shader ? 1.0 : 0.0});
    return Device::SetVertexShader(shader);
}

HResult RecordingDevice::SetVertexShaderConstantF(uint32_t start, const float* data,
                                                  uint32_t count) {
    Log("SetVertexShaderConstantF", {double(start), double(count)});
    return Device::SetVertexShaderConstantF(start, data, count);
}

HResult RecordingDevice::SetFVF(uint32_t fvf) {
    Log("SetFVF", {double(fvf)});
    return Device::SetFVF(fvf);
}

void RecordingDevice::SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) {
    Log("SetGammaRamp", {double(swapChain), double(flags)});
    Device::SetGammaRamp(swapChain, flags, ramp);
}

HResult RecordingDevice::BeginScene() {
    Log("BeginScene");
    return Device::BeginScene();
}

HResult RecordingDevice::EndScene() {
    Log("EndScene");
    return Device::EndScene();
}

namespace {

// Counts down a "fail the n-th" setting; true on the call that fails.
bool CountDownToFailure(int& callsLeft) {
    // From 2, the first call leaves 1 and passes, the second reaches 0 and fails, and later calls
    // stop here because 0 means no failure is due.
    if (callsLeft <= 0) return false;
    return --callsLeft == 0;
}

}  // namespace

HResult RecordingDevice::CreateNative(Resource&) {
    // The countdown runs before failCreation_ is looked at, so creations use it up even while that
    // flag makes them all fail.
    if (CountDownToFailure(creationsUntilFailure_)) return kErrOutOfVideoMemory;
    return failCreation_ ? kErrOutOfVideoMemory : kOk;
}

HResult RecordingDevice::Clear(uint32_t count, const Rect*, uint32_t flags, uint32_t color,
                               float z, uint32_t stencil) {
    Log("Clear", {double(count), double(flags), double(color), double(z), double(stencil)});
    // Nothing is filled: the rectangles are ignored and only their count reaches the log.
    return CountDownToFailure(clearsUntilFailure_) ? kErrInvalidCall : kOk;
}

void RecordingDevice::RecordDraw(PrimitiveType type, uint32_t primitiveCount, bool indexed,
                                 const uint8_t* vertices, size_t bytes) {
    RecordedDraw draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.indexed = indexed;
    // The state is copied so that later changes cannot alter the record. Its stream still leads to
    // the live buffer, whose bytes a later lock may overwrite, which is why the vertices are
    // copied separately.
    draw.state = state_;
    if (vertices) draw.vertices.assign(vertices, vertices + bytes);
    draws_.push_back(std::move(draw));
}

HResult RecordingDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                                       uint32_t primitiveCount) {
    Log("DrawPrimitive", {double(type), double(startVertex), double(primitiveCount)});
    if (!state_.stream || !inScene_) return kErrInvalidCall;
    size_t stride = state_.streamStride;
    // With a stream offset of 48, a stride of 24 and start vertex 2, reading begins at byte 96. A
    // draw of 6 vertices takes 144 bytes, so the buffer must hold at least 240.
    size_t begin = state_.streamOffset + stride * startVertex;
    size_t bytes = stride * VertexCountOf(type, primitiveCount);
    // Ending exactly at the buffer's end is allowed. The check must precede RecordDraw, which
    // copies the range without one of its own.
    if (begin + bytes > state_.stream->Length()) return kErrInvalidCall;
    RecordDraw(type, primitiveCount, false, state_.stream->Bytes() + begin, bytes);
    return kOk;
}

HResult RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex,
                                              uint32_t minIndex, uint32_t vertexCount,
                                              uint32_t startIndex, uint32_t primitiveCount) {
    Log("DrawIndexedPrimitive", {double(type), double(baseVertex), double(minIndex),
                                 double(vertexCount), double(startIndex), double(primitiveCount)});
    if (!state_.stream || !state_.indices || !inScene_) return kErrInvalidCall;
    // Indexed draws keep no vertices, so the record's vector stays empty; their ranges are found
    // in the log line.
    RecordDraw(type, primitiveCount, true, nullptr, 0);
    return kOk;
}

HResult RecordingDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount,
                                         const void* vertices, uint32_t stride) {
    Log("DrawPrimitiveUP", {double(type), double(primitiveCount), double(stride)});
    // No bound stream is needed, since the vertices come from the caller. Their length is unknown
    // here, so the caller must supply stride times the vertex count in readable bytes.
    if (!vertices || !inScene_) return kErrInvalidCall;
    RecordDraw(type, primitiveCount, false, static_cast<const uint8_t*>(vertices),
               size_t(stride) * VertexCountOf(type, primitiveCount));
    return kOk;
}

HResult RecordingDevice::StretchRect(Surface* source, const Rect*, Surface* dest, const Rect*,
                                     TextureFilter filter) {
    Log("StretchRect", {double(filter)});
    // Only colour surfaces pass, that is, those which belong to a texture. No pixels are copied on
    // success.
    if (!source || !dest || source->IsDepth() || dest->IsDepth()) return kErrInvalidCall;
    return kOk;
}

HResult RecordingDevice::Present() {
    Log("Present");
    // Presenting between BeginScene and EndScene fails and does not raise the count.
    if (inScene_) return kErrInvalidCall;
    ++presents_;
    return kOk;
}

HResult RecordingDirect3D::CreateDevice(uint32_t adapter, DeviceType type, WindowHandle,
                                        uint32_t behaviour, PresentParameters* parameters,
                                        Device** device) {
    HResult hr = ValidateCreate(adapter, type, behaviour, parameters, device);
    if (Failed(hr)) return hr;
    // Only a request for hardware vertex processing is refused, so a caller that falls back to
    // another mode can still get a device.
    if (refuseHardware_ && (behaviour & kCreateHardwareVertexProcessing)) return kErrNotAvailable;
    auto* made = new RecordingDevice(desc_.caps, *parameters);
    // Init is separate from construction because its failure has to come back as an HResult. The
    // caller's pointer is written only after it succeeds.
    hr = made->Init();
    if (Failed(hr)) {
        // The destructor is protected, so the device is disposed of by dropping its one reference.
        made->Release();
        return hr;
    }
    *device = made;
    return kOk;
}

}  // namespace platform::gfx


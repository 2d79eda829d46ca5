// The device over OpenGL 3.3 core on the game's SDL window. It draws into a back buffer and
// depth buffer of its own and presents that picture scaled into the window, aspect kept,
// through the gamma ramp. When the window (and with it the context) is gone, every call is
// harmless and no GL call is made. One device draws at a time: the one whose context is
// current on the main thread.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_programs.h"

namespace platform::gfx {

class GlDevice : public Device {
public:
    static HResult Create(const Caps& caps, const PresentParameters& parameters,
                          SDL_Window* window, Device** device);

    HResult Reset(PresentParameters* parameters) override;
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) override;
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

    void UploadTexture(Texture& texture, uint32_t level) override;
    void ReadBackTexture(Texture& texture, uint32_t level) override;
    void UploadBuffer(Buffer& buffer, uint32_t offset, uint32_t size) override;

protected:
    ~GlDevice() override;
    HResult CreateNative(Resource& resource) override;
    void DestroyNative(Resource& resource) override;

private:
    GlDevice(const Caps& caps, const PresentParameters& parameters, SDL_Window* window);
    HResult Start();
    bool Live() const;
    void EnterFullScreen();
    void UploadGammaRamp();
    void BindTargets();
    void ApplyRasterStates();
    void ApplyStages();
    void ApplyBlock(const VertexLayout& layout);
    void BindVertices(GLuint buffer, size_t offset, const VertexLayout& layout, uint32_t stride);
    HResult Draw(PrimitiveType type, uint32_t primitiveCount, GLuint buffer, size_t offset,
                 uint32_t stride, const IndexBuffer* indices, uint32_t startIndex);
    void ForgetAppliedState();

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    GLuint program_ = 0, presentProgram_ = 0;
    GLuint vertexArray_ = 0, blockBuffer_ = 0, userBuffer_ = 0;
    GLuint drawFramebuffer_ = 0, readFramebuffer_ = 0, blitFramebuffer_ = 0;
    std::array<GLuint, kDrawnStages> samplers_{};
    GLuint presentSampler_ = 0, whiteTexture_ = 0, gammaTexture_ = 0;
    FixedFunctionBlock appliedBlock_{};
    bool blockValid_ = false;
    std::array<uint32_t, 16> appliedRaster_{};
    bool rasterValid_ = false;
    std::array<std::array<uint32_t, kSamplerStateCount>, kDrawnStages> appliedSamplers_{};
    bool samplersValid_ = false;
    Surface* attachedColour_ = nullptr;
    Surface* attachedDepth_ = nullptr;
    bool targetsValid_ = false;
};

}  // namespace platform::gfx

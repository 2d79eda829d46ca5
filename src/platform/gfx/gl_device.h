// The device over OpenGL 3.3 core on the game's SDL window. It draws into a back buffer and
// depth buffer of its own and presents that picture scaled into the window, aspect kept,
// through the gamma ramp. When the window (and with it the context) is gone, every call is
// harmless and no GL call is made. One device draws at a time: the one whose context is
// current on the main thread. GL state is changed only where the device's differs from what
// GL already has, and that shadow is kept across presents.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <unordered_map>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_programs.h"
#include "platform/gfx/gl_stream_ring.h"

namespace platform::gfx {

// What the device has done since it was made, for benchmarks and tests.
struct GlDeviceCounters {
    uint64_t draws = 0;
    uint64_t primitives = 0;  // triangles, lines or points drawn
    uint64_t programSwitches = 0;
    uint64_t programsCompiled = 0;
    uint64_t bytesUploaded = 0;  // uniforms, vertex-program constants and vertices from memory
    uint64_t presents = 0;
    uint64_t presentsThroughRamp = 0;  // the others are plain copies
};

class GlDevice : public Device {
public:
    static HResult Create(const Caps& caps, const PresentParameters& parameters,
                          SDL_Window* window, Device** device);

    HResult Reset(PresentParameters* parameters) override;
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) override;
    HResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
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
    void BeginSampleCount() override;
    bool EndSampleCount(bool* anyPassed) override;

    void UploadTexture(Texture& texture, uint32_t level) override;
    void ReadBackTexture(Texture& texture, uint32_t level) override;
    void UploadBuffer(Buffer& buffer, uint32_t offset, uint32_t size) override;

    const GlDeviceCounters& Counters() const { return counters_; }

protected:
    ~GlDevice() override;
    HResult CreateNative(Resource& resource) override;
    void DestroyNative(Resource& resource) override;

private:
    struct CachedProgram {
        GLuint program = 0;
        GLint constants = -1;  // a vertex program's constant array
        uint64_t constantsVersion = 0;
    };
    // A vertex-array object is made once for each buffer, offset, stride, format and index
    // buffer drawn.
    struct VertexArrayKey {
        GLuint vertices, indices;
        uint32_t offset, stride, fvf;
        bool operator==(const VertexArrayKey&) const = default;
    };
    struct VertexArrayKeyHash {
        size_t operator()(const VertexArrayKey& key) const;
    };
    // One draw's source of vertices.
    // The least and most alpha 0..255 that a draw's colours can give its fragments.
    struct AlphaRange {
        uint8_t lowest = 0, highest = 255;
    };
    struct VertexSource {
        GLuint buffer;
        uint32_t offset, stride;
        const IndexBuffer* indices;
        uint32_t first;      // first vertex, or first index
        int32_t baseVertex;  // added to each index
        // What the vertices are read from: the whole buffer, or only the draw's own vertices
        // when drawn from memory.
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        bool fromMemory = false;
    };

    GlDevice(const Caps& caps, const PresentParameters& parameters, SDL_Window* window);
    HResult Start();
    bool Live() const;
    void EnterFullScreen();
    void UploadGammaRamp();
    void BindDrawFramebuffer(GLuint framebuffer);
    void BindTexture(uint32_t unit, GLuint texture);
    void BindSampler(uint32_t unit, GLuint sampler);
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vertexArray);
    void BindTargets();
    void ApplyRasterStates(bool opaque = false);
    void ApplyStages();
    ProgramKey KeyOf(const VertexLayout& layout, uint32_t shader, bool opaque = false) const;
    bool TexelsOpaque(uint32_t stage) const;
    AlphaRange VertexAlphas(const VertexSource& source, int element, uint32_t vertexCount);
    AlphaRange DiffuseAlphas(const VertexSource& source, const VertexLayout& layout,
                             uint32_t vertexCount);
    bool FragmentsOpaque(const VertexSource& source, const VertexLayout& layout,
                         uint32_t vertexCount);
    bool FragmentsAllTurnedAway(const VertexSource& source, const VertexLayout& layout,
                                uint32_t vertexCount);
    void ForgetVertexAlphas(GLuint buffer);
    CachedProgram* ProgramFor(const ProgramKey& key, const VertexShader* shader);
    void ApplyBlocks();
    void BindVertices(const VertexSource& source, const VertexLayout& layout);
    HResult Draw(PrimitiveType type, uint32_t primitiveCount, const VertexSource& source);
    void ForgetVertexArrays(GLuint buffer);
    void ForgetAppliedState();

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    GLuint presentProgram_ = 0, emptyVertexArray_ = 0;
    GLuint drawFramebuffer_ = 0, readFramebuffer_ = 0, blitFramebuffer_ = 0;
    std::array<GLuint, kDrawnStages> samplers_{};
    GLuint presentSampler_ = 0, whiteTexture_ = 0, gammaTexture_ = 0;
    GLuint sampleQuery_ = 0;
    bool countingSamples_ = false;
    uint64_t drawsBeforeCount_ = 0;
    bool presentAsCopy_ = true;  // the gamma ramp keeps every level
    bool textureStorage_ = false;  // textures can be allocated whole (glTexStorage2D)
    GlStreamRing uniformRing_, vertexRing_;
    size_t uniformAlignment_ = 256;
    std::unordered_map<ProgramKey, CachedProgram, ProgramKeyHash> programs_;
    std::unordered_map<VertexArrayKey, GLuint, VertexArrayKeyHash> vertexArrays_;
    // Textures by the levels uploaded with every texel opaque; a texture drawn into is dropped.
    std::unordered_map<GLuint, uint32_t> opaqueLevels_;
    // The alphas of a vertex buffer's colours (by the bytes scanned, stride and colour
    // element); forgotten when the buffer is written.
    std::unordered_map<VertexArrayKey, AlphaRange, VertexArrayKeyHash> vertexAlphas_;
    uint32_t nextShaderSerial_ = 1;
    uint64_t constantsVersion_ = 1;
    GlDeviceCounters counters_;

    // What GL has now.
    StateBlock appliedState_{};
    DrawBlock appliedDraw_{};
    Matrix appliedWorld_, appliedView_;
    bool stateBlockValid_ = false, drawBlockValid_ = false;
    std::array<uint32_t, 22> appliedRaster_{};
    bool rasterValid_ = false;
    std::array<std::array<uint32_t, kSamplerStateCount>, kDrawnStages> appliedSamplers_{};
    bool samplersValid_ = false;
    std::array<GLuint, kDrawnStages> boundTextures_{};
    std::array<GLuint, kDrawnStages> boundSamplers_{};
    uint32_t activeUnit_ = 0;
    GLuint boundDrawFramebuffer_ = 0, boundProgram_ = 0, boundVertexArray_ = 0;
    Surface* attachedColour_ = nullptr;
    Surface* attachedDepth_ = nullptr;
    bool targetsValid_ = false;
};

}  // namespace platform::gfx

/*
 * Carries out Direct3D 9 style device calls with OpenGL in an SDL window. The state gathered in
 * state_ reaches GL when something is drawn or cleared: Draw works out the vertex layout, attaches
 * the targets, applies raster and texture state, finds or builds a program for that combination,
 * uploads the uniform blocks and binds the vertices. Records of what was last applied let
 * unchanged state be skipped, so code that changes GL directly must clear the matching valid flag.
 * The picture is kept in a texture with its top row first, and Present turns it over on its way to
 * the window.
 */
#include "platform/gfx/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/gfx/frame_log.h"

namespace platform::gfx {

namespace {

GLenum PrimitiveMode(PrimitiveType type) {
    switch (type) {
        case kPtPointList: return GL_POINTS;
        case kPtLineList: return GL_LINES;
        case kPtLineStrip: return GL_LINE_STRIP;
        case kPtTriangleList: return GL_TRIANGLES;
        case kPtTriangleStrip: return GL_TRIANGLE_STRIP;
        case kPtTriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Serves the depth test; numbers outside the list mean "always".
GLenum CompareOf(uint32_t func) {
    switch (func) {
        case kCmpNever: return GL_NEVER;
        case kCmpLess: return GL_LESS;
        case kCmpEqual: return GL_EQUAL;
        case kCmpLessEqual: return GL_LEQUAL;
        case kCmpGreater: return GL_GREATER;
        case kCmpNotEqual: return GL_NOTEQUAL;
        case kCmpGreaterEqual: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

GLenum BlendOf(uint32_t blend) {
    switch (blend) {
        case kBlendZero: return GL_ZERO;
        case kBlendSrcColor: return GL_SRC_COLOR;
        case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case kBlendSrcAlpha: return GL_SRC_ALPHA;
        case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case kBlendDestAlpha: return GL_DST_ALPHA;
        case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case kBlendDestColor: return GL_DST_COLOR;
        case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
        case kBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
        // kBlendOne and any unknown factor both end here.
        default: return GL_ONE;
    }
}

GLenum BlendEquationOf(uint32_t op) {
    switch (op) {
        case kBlendOpSubtract: return GL_FUNC_SUBTRACT;
        case kBlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case kBlendOpMin: return GL_MIN;
        case kBlendOpMax: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

GLint AddressOf(uint32_t address) {
    switch (address) {
        case kTaddressMirror: return GL_MIRRORED_REPEAT;
        case kTaddressClamp: return GL_CLAMP_TO_EDGE;
        case kTaddressBorder: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

GLint MinFilterOf(uint32_t min, uint32_t mip) {
    // Anisotropic filtering is taken as linear. The mip filter chooses between no mip levels, the
    // nearest level and a mix of two, so linear with a point mip filter gives
    // GL_LINEAR_MIPMAP_NEAREST.
    bool linear = min >= kTexfLinear;
    if (mip == kTexfNone) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == kTexfPoint) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

void ColorOf(const ColorValue& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void ArgbOf(uint32_t argb, float out[4]) {
    // Alpha is the top byte and blue the lowest, so 0xFF800000 becomes red 0.502, green 0, blue 0,
    // alpha 1.
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// Where the back buffer lands in a window of the given size: as large as fits, aspect kept,
// centred.
SDL_Rect FitRect(int windowWidth, int windowHeight, uint32_t width, uint32_t height) {
    // The smaller ratio makes both sides fit. A 1024x768 picture in a 1920x1080 window has ratios
    // 1.875 and 1.40625, so it comes out 1440x1080 at x 240, y 0. The size is kept at 1 or more,
    // for a window with no area.
    double scale = std::min(double(windowWidth) / width, double(windowHeight) / height);
    int w = std::max(1, int(std::lround(width * scale)));
    int h = std::max(1, int(std::lround(height * scale)));
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

// The level a ramp entry comes to in the window's 8-bit channels.
uint8_t WindowLevel(uint16_t entry) {
    // Adding 32767, half the divisor, rounds to the nearest level: entries 32768 to 33024 all give
    // 128. The largest sum still fits 32 bits.
    return uint8_t((uint32_t(entry) * 255 + 32767) / 65535);
}

// True when the ramp gives every 8-bit level back as it is once the window's 8-bit channels
// round it: such a ramp (the brightness curve through the middle, say, a sixteenth-bit below
// the identity here and there) presents as a plain copy, pixel for pixel the same.
bool KeepsEveryLevel(const GammaRamp& ramp) {
    for (const uint16_t* channel : {ramp.red, ramp.green, ramp.blue})
        for (uint32_t level = 0; level < 256; ++level)
            if (WindowLevel(channel[level]) != level) return false;
    return true;
}

// Colour targets are made unsized, so that Mesa stores them in the BGRA order our texels come
// in, which is also the window's: the present's copy to the window is then a plain copy of
// rows, where a sized RGBA8 target made every present a full-screen textured draw.
constexpr GLint kColourTargetFormat = GL_RGBA;

// A few frames of per-draw uniforms and of vertices drawn from memory.
constexpr size_t kUniformRingBytes = 4u << 20;
// Holds the vertices of DrawPrimitiveUP, which come from the caller's memory instead of a buffer.
constexpr size_t kVertexRingBytes = 4u << 20;
// Past this many vertex-array objects they are all made anew as drawn.
constexpr size_t kMostVertexArrays = 1024;

}  // namespace

size_t GlDevice::VertexArrayKeyHash::operator()(const VertexArrayKey& key) const {
    // Multiplying before each exclusive-or makes the order count, so an offset and a stride that
    // trade values hash differently. All five fields take part.
    size_t hash = key.vertices;
    for (uint32_t word : {key.indices, key.offset, key.stride, key.fvf})
        hash = hash * 1099511628211ull ^ word;
    return hash;
}

GlDevice::GlDevice(const Caps& caps, const PresentParameters& parameters, SDL_Window* window)
    : Device(caps, parameters), window_(window) {}

HResult GlDevice::Create(const Caps& caps, const PresentParameters& parameters,
                         SDL_Window* window, Device** device) {
    *device = nullptr;
    // The output is already null here, so each failure path leaves it null.
    if (!window) return kErrInvalidCall;
    auto* made = new GlDevice(caps, parameters, window);
    HResult hr = made->Start();
    if (Failed(hr)) {
        // Start can fail halfway, after the context was made; releasing the device runs the
        // destructor, which cleans up.
        made->Release();
        return hr;
    }
    *device = made;
    return kOk;
}

HResult GlDevice::Start() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "gfx: context: %s\n", SDL_GetError());
        return kErrNotAvailable;
    }
    // The device needs OpenGL 3.3; texture storage, asked about on the next line, is optional and
    // CreateNative has a path without it.
    if (epoxy_gl_version() < 33) return kErrNotAvailable;
    textureStorage_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    // The value 0x80000000 turns off the wait for the screen's refresh; anything else waits for
    // one refresh per present.
    SDL_GL_SetSwapInterval(parameters_.presentationInterval == 0x80000000u ? 0 : 1);
    presentProgram_ = BuildPresentProgram();
    if (!presentProgram_) return kErrNotAvailable;
    // Building the present program left it in use, so the record has to say so, or a later
    // UseProgram could skip a needed switch.
    boundProgram_ = presentProgram_;
    // The present draw takes no vertex data, but a core context still wants a vertex array bound.
    glGenVertexArrays(1, &emptyVertexArray_);
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // Offsets given to glBindBufferRange must be multiples of the driver's alignment. At least 16
    // is used: a driver's 256 stays 256, and 4 becomes 16.
    uniformAlignment_ = size_t(std::max(alignment, 16));
    uniformRing_.Create(kUniformRingBytes);
    vertexRing_.Create(kVertexRingBytes);
    // Three framebuffers with separate duties: one for drawing, one as the source of reads and
    // copies, one as the destination of StretchRect. A copy thus leaves the attachments recorded
    // for drawing alone.
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenFramebuffers(1, &blitFramebuffer_);
    glGenSamplers(kDrawnStages, samplers_.data());
    glGenSamplers(1, &presentSampler_);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        glSamplerParameteri(presentSampler_, wrap, GL_CLAMP_TO_EDGE);

    // One white texel stands in for a missing texture, so a stage that multiplies by its texture
    // leaves the colour as it was.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTexture_);
    BindTexture(0, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    // Without this limit GL would expect a full mip chain and treat the one-level texture as
    // incomplete under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenTextures(1, &gammaTexture_);
    BindTexture(0, gammaTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The ramp is a table, so neighbouring entries must not be mixed. These settings count at
    // present, when no sampler object is bound on the ramp's unit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    UploadGammaRamp();
    // Fixed once here; ApplyRasterStates changes only which face is culled.
    glFrontFace(GL_CCW);
    // What a vertex reads for the parts its format leaves out.
    glVertexAttrib4f(kAttrNormal, 0, 0, 0, 0);
    glVertexAttrib4f(kAttrDiffuse, 1, 1, 1, 1);
    glVertexAttrib4f(kAttrSpecular, 0, 0, 0, 0);
    glVertexAttrib4f(kAttrTexCoord0, 0, 0, 0, 0);
    glVertexAttrib4f(kAttrTexCoord1, 0, 0, 0, 0);

    if (!parameters_.windowed) EnterFullScreen();
    return InitDefaultState();
}

GlDevice::~GlDevice() {
    // Comes before the context is deleted, because DestroyNative makes no GL calls once Live() is
    // false.
    ReleaseEverything();
    if (Live()) {
        for (const auto& [key, cached] : programs_) glDeleteProgram(cached.program);
        for (const auto& [key, vertexArray] : vertexArrays_) glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(presentProgram_);
        glDeleteVertexArrays(1, &emptyVertexArray_);
        uniformRing_.Destroy();
        vertexRing_.Destroy();
        for (GLuint fb : {drawFramebuffer_, readFramebuffer_, blitFramebuffer_})
            glDeleteFramebuffers(1, &fb);
        glDeleteSamplers(kDrawnStages, samplers_.data());
        glDeleteSamplers(1, &presentSampler_);
        glDeleteTextures(1, &whiteTexture_);
        glDeleteTextures(1, &gammaTexture_);
        if (sampleQuery_) glDeleteQueries(1, &sampleQuery_);
    }
    // A weaker test than Live(): the context need not be current to be deleted, but SDL's video
    // part must still be running.
    if (context_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_GL_DeleteContext(context_);
}

// The window's destruction takes the context off the thread; from then on nothing is drawn.
bool GlDevice::Live() const {
    return context_ && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() == context_;
}

void GlDevice::EnterFullScreen() {
    // Uses the desktop's own mode, so the display isn't switched and Present scales the picture to
    // fit. A failure is logged and the device goes on in its window.
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "gfx: full screen: %s\n", SDL_GetError());
}

HResult GlDevice::Reset(PresentParameters* parameters) {
    if (!parameters || parameters->backBufferWidth == 0 || parameters->backBufferHeight == 0)
        return kErrInvalidCall;
    // With the window gone there is nothing to rebuild, and the call reports success with the old
    // parameters kept.
    if (!Live()) return kOk;
    // Read before parameters_ is overwritten, because the switch below depends on the change and
    // not just on the new value.
    bool wasWindowed = parameters_.windowed;
    ReleaseBackBuffer();
    parameters_ = *parameters;
    if (parameters_.windowed) {
        if (!wasWindowed) SDL_SetWindowFullscreen(window_, 0);
        // A ramp set in full screen does not carry over into a window. Going to full screen, or
        // staying there, leaves the ramp alone.
        gammaRamp_ = IdentityGammaRamp();
        UploadGammaRamp();
    } else if (wasWindowed) {
        EnterFullScreen();
    }
    // The targets and default states are about to be new, so nothing recorded as applied may be
    // trusted. Programs and vertex arrays stay, since their keys still describe them.
    ForgetAppliedState();
    return InitDefaultState();
}

void GlDevice::SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) {
    Device::SetGammaRamp(swapChain, flags, ramp);
    // The upload reads gammaRamp_ and not the argument, so it has to follow the base call.
    if (Live()) UploadGammaRamp();
}

void GlDevice::UploadGammaRamp() {
    // Decided once per ramp, so that Present just reads the flag to choose between a copy and a
    // draw through the table.
    presentAsCopy_ = KeepsEveryLevel(gammaRamp_);
    // Stored as the 8-bit levels the window keeps of it: the same picture, and a lookup the
    // rasteriser reads far faster than 16-bit texels.
    uint8_t texels[256 * 4];
    for (int i = 0; i < 256; ++i) {
        texels[i * 4] = WindowLevel(gammaRamp_.red[i]);
        texels[i * 4 + 1] = WindowLevel(gammaRamp_.green[i]);
        texels[i * 4 + 2] = WindowLevel(gammaRamp_.blue[i]);
        texels[i * 4 + 3] = 255;
    }
    BindTexture(0, gammaTexture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

HResult GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    // Compared before the base call, while state_ still holds the old values. The count is tested
    // against what is left after start, so a large count can't wrap round, and memcmp runs only on
    // a range that lies inside the array.
    const bool changed = data && start <= kVertexShaderConstantCount &&
                         count <= kVertexShaderConstantCount - start &&
                         std::memcmp(&state_.vertexShaderConstants[start], data,
                                     count * sizeof(Vector4)) != 0;
    HResult hr = Device::SetVertexShaderConstantF(start, data, count);
    // Draw compares this number with the one stored in each program, so constants set again to the
    // same values cause no upload. It moves only when the call succeeded and a byte differs.
    if (!Failed(hr) && changed) ++constantsVersion_;
    return hr;
}

void GlDevice::ForgetAppliedState() {
    // Clearing the flags is enough: the next draw then applies these parts in full, whatever the
    // old records hold.
    stateBlockValid_ = drawBlockValid_ = rasterValid_ = samplersValid_ = targetsValid_ = false;
}

void GlDevice::BindDrawFramebuffer(GLuint framebuffer) {
    // The read framebuffer has no such record; each user binds it for itself.
    if (boundDrawFramebuffer_ == framebuffer) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    boundDrawFramebuffer_ = framebuffer;
}

void GlDevice::BindTexture(uint32_t unit, GLuint texture) {
    if (boundTextures_[unit] == texture) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTextures_[unit] = texture;
}

void GlDevice::BindSampler(uint32_t unit, GLuint sampler) {
    if (boundSamplers_[unit] == sampler) return;
    glBindSampler(unit, sampler);
    boundSamplers_[unit] = sampler;
}

void GlDevice::UseProgram(GLuint program) {
    if (boundProgram_ == program) return;
    glUseProgram(program);
    boundProgram_ = program;
    // Counts real switches, as a repeated program has returned above.
    ++counters_.programSwitches;
}

void GlDevice::BindVertexArray(GLuint vertexArray) {
    if (boundVertexArray_ == vertexArray) return;
    glBindVertexArray(vertexArray);
    boundVertexArray_ = vertexArray;
}

HResult GlDevice::CreateNative(Resource& resource) {
    if (!Live()) return kErrInvalidCall;
    // The kind of resource decides which GL object is made; the name goes into native[0], where 0
    // means none.
    if (auto* texture = dynamic_cast<Texture*>(&resource)) {
        glGenTextures(1, &texture->native[0]);
        BindTexture(0, texture->native[0]);
        // Render targets are given unsized, so that Mesa stores them in the BGRA order of the
        // window and the present is a plain copy of rows. Every other texture takes its whole
        // chain in one store: given level by level, llvmpipe holds about twice the memory for
        // the same texels once the texture has been drawn.
        if (textureStorage_ && !texture->IsRenderTarget())
            glTexStorage2D(GL_TEXTURE_2D, texture->GetLevelCount(), GL_RGBA8, texture->Width(0),
                           texture->Height(0));
        else
            for (uint32_t level = 0; level < texture->GetLevelCount(); ++level)
                glTexImage2D(GL_TEXTURE_2D, level, kColourTargetFormat, texture->Width(level),
                             texture->Height(level), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                             nullptr);
        // The chain may be shorter than the full one down to 1x1; the limit keeps GL from asking
        // for the levels left out.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->GetLevelCount() - 1);
        // The top byte of this format is unused, so reads of it are replaced by 1 when the texture
        // is sampled.
        if (texture->GetFormat() == kFmtX8R8G8B8)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        // Any GL error raised so far is reported as a lack of video memory.
        return glGetError() == GL_NO_ERROR ? kOk : kErrOutOfVideoMemory;
    }
    if (auto* surface = dynamic_cast<Surface*>(&resource)) {
        // Colour surfaces need nothing of their own: they are drawn to and read through the
        // texture that holds them.
        if (!surface->IsDepth()) return kOk;
        glGenRenderbuffers(1, &surface->native[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->native[0]);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              surface->GetFormat() == kFmtD16 ? GL_DEPTH_COMPONENT16
                                                              : GL_DEPTH24_STENCIL8,
                              surface->Width(), surface->Height());
        return glGetError() == GL_NO_ERROR ? kOk : kErrOutOfVideoMemory;
    }
    if (auto* shader = dynamic_cast<VertexShader*>(&resource)) {
        // The serial keys the shader's variants; the one for the starting states is compiled
        // now, so that a source that does not compile is refused here.
        shader->native[0] = nextShaderSerial_++;
        // A failed build stays in programs_ with program 0 under this serial until DestroyNative
        // removes the shader's entries.
        ProgramKey key = KeyOf(LayoutOf(kFvfXyz), shader->native[0]);
        return ProgramFor(key, shader)->program ? kOk : kFail;
    }
    if (auto* buffer = dynamic_cast<Buffer*>(&resource)) {
        glGenBuffers(1, &buffer->native[0]);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->native[0]);
        // Reserves the size without contents; UploadBuffer fills it piece by piece. The copy
        // target is used because binding it disturbs no vertex array, whereas the element array
        // binding belongs to the one bound.
        glBufferData(GL_COPY_WRITE_BUFFER, buffer->Length(), nullptr, GL_DYNAMIC_DRAW);
        return glGetError() == GL_NO_ERROR ? kOk : kErrOutOfVideoMemory;
    }
    return kOk;
}

void GlDevice::DestroyNative(Resource& resource) {
    // Without a live context the names died with it, so only the records at the end are cleaned.
    if (resource.native[0] && Live()) {
        const GLuint name = resource.native[0];
        if (dynamic_cast<Texture*>(&resource)) {
            glDeleteTextures(1, &name);
            // GL may hand the same name out again, and a new texture must not inherit the old
            // one's opaque levels.
            opaqueLevels_.erase(name);
            // GL unbinds a deleted texture from every unit.
            for (GLuint& bound : boundTextures_)
                if (bound == name) bound = 0;
        } else if (dynamic_cast<Surface*>(&resource)) {
            glDeleteRenderbuffers(1, &name);
        } else if (dynamic_cast<Buffer*>(&resource)) {
            // Vertex arrays and scanned alphas are found by buffer name, so both must go before
            // the name can be reused; otherwise a new buffer could match an old entry.
            ForgetVertexArrays(name);
            ForgetVertexAlphas(name);
            glDeleteBuffers(1, &name);
        } else if (dynamic_cast<VertexShader*>(&resource)) {
            // One shader may have several programs, one for each combination of states it was
            // drawn with, and all of them carry its serial.
            for (auto it = programs_.begin(); it != programs_.end();) {
                if (it->first.vertexShader != name) {
                    ++it;
                    continue;
                }
                // The program in use is put aside first, so that boundProgram_ doesn't keep the
                // number of a deleted one.
                if (boundProgram_ == it->second.program) UseProgram(0);
                glDeleteProgram(it->second.program);
                it = programs_.erase(it);
            }
        }
    }
    resource.native[0] = 0;
    // Targets are compared by address, and a later surface could be placed at the same address.
    // Clearing the flag forces them to be attached again.
    if (&resource == attachedColour_ || &resource == attachedDepth_) targetsValid_ = false;
}

void GlDevice::ForgetVertexArrays(GLuint buffer) {
    for (auto it = vertexArrays_.begin(); it != vertexArrays_.end();) {
        // An array goes if the buffer serves it as vertices or as indices. Buffer 0 matches
        // everything, which is how BindVertices empties the whole cache.
        if (buffer && it->first.vertices != buffer && it->first.indices != buffer) {
            ++it;
            continue;
        }
        // A bound array is unbound first, so the record can't match a new array that gets the same
        // name.
        if (boundVertexArray_ == it->second) BindVertexArray(0);
        glDeleteVertexArrays(1, &it->second);
        it = vertexArrays_.erase(it);
    }
}

void GlDevice::UploadTexture(Texture& texture, uint32_t level) {
    if (!Live() || !texture.native[0]) return;
    BindTexture(0, texture.native[0]);
    const std::vector<uint32_t>& texels = texture.LevelPixels(level);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, texture.Width(level), texture.Height(level),
                    GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    // The opaque record has one bit per level in 32 bits; deeper levels are left out of it, and
    // their texels are kept in memory.
    if (level >= 32) return;
    // X8R8G8B8 reads as alpha 1 whatever its top byte holds; otherwise each texel's top byte has
    // to be 0xFF.
    const bool opaque = texture.GetFormat() == kFmtX8R8G8B8 ||
                        std::all_of(texels.begin(), texels.end(),
                                    [](uint32_t argb) { return argb >> 24 == 0xFF; });
    uint32_t& levels = opaqueLevels_[texture.native[0]];
    // Each upload sets or clears its own level's bit. With levels 0 and 1 opaque the record is 3;
    // a see-through level 1 brings it back to 1.
    levels = opaque ? levels | (1u << level) : levels & ~(1u << level);
    // GL holds the texels now; a lock reads them back.
    texture.DropLevelPixels(level);
}

void GlDevice::ReadBackTexture(Texture& texture, uint32_t level) {
    if (!Live() || !texture.native[0]) return;
    // Mesa's threaded software rasteriser can hand out a target it is still drawing into once
    // the frame has been presented (the read then sees an older, often black, picture); the
    // read waits for every draw issued before it.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture.native[0], level);
    // Writes straight into the level's pixel storage, which must have room for width times height
    // texels before the call.
    glReadPixels(0, 0, texture.Width(level), texture.Height(level), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texture.LevelPixels(level).data());
}

void GlDevice::UploadBuffer(Buffer& buffer, uint32_t offset, uint32_t size) {
    if (!Live() || !buffer.native[0]) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.native[0]);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, buffer.Bytes() + offset);
    // New contents can change the vertex alphas. The vertex arrays stay, because they hold the
    // buffer's name and offsets, not its bytes.
    ForgetVertexAlphas(buffer.native[0]);
}

void GlDevice::ForgetVertexAlphas(GLuint buffer) {
    std::erase_if(vertexAlphas_, [buffer](const auto& entry) { return entry.first.vertices == buffer; });
}

void GlDevice::BindTargets() {
    BindDrawFramebuffer(drawFramebuffer_);
    // Drawing or clearing may write any alpha, so a texture used as target loses its opaque
    // record. This stands before the early return because it is needed on later draws too, even
    // when the attachments haven't changed.
    if (state_.renderTarget && !opaqueLevels_.empty())
        opaqueLevels_.erase(state_.renderTarget->GetTexture()->native[0]);
    if (targetsValid_ && attachedColour_ == state_.renderTarget &&
        attachedDepth_ == state_.depthStencil)
        return;
    Surface* colour = state_.renderTarget;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           colour ? colour->GetTexture()->native[0] : 0, colour ? colour->Level() : 0);
    Surface* depth = state_.depthStencil;
    // Both depth and stencil are taken off first. A D16 surface attaches as depth alone, and
    // without this step the stencil part of an earlier surface would stay attached beside it.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER,
                                  depth->GetFormat() == kFmtD16 ? GL_DEPTH_ATTACHMENT
                                                                : GL_DEPTH_STENCIL_ATTACHMENT,
                                  GL_RENDERBUFFER, depth->native[0]);
    attachedColour_ = colour;
    attachedDepth_ = depth;
    targetsValid_ = true;
}

void GlDevice::ApplyRasterStates(bool opaque) {
    const auto& rs = state_.renderStates;
    const Viewport& vp = state_.viewport;
    // With no depth surface there is nothing to test against, so the state alone doesn't turn the
    // test on.
    bool depth = rs[kRsZEnable] != 0 && state_.depthStencil;
    // Blending by source alpha over fragments of alpha 1 gives the fragment itself.
    const bool blend = rs[kRsAlphaBlendEnable] != 0 &&
                       !(opaque && rs[kRsSrcBlend] == kBlendSrcAlpha &&
                         rs[kRsDestBlend] == kBlendInvSrcAlpha && rs[kRsBlendOp] == kBlendOpAdd);
    const Rect& scissor = state_.scissorRect;
    const bool scissored = rs[kRsScissorTestEnable] != 0;
    // Everything the function sends to GL is gathered in one array of integers, so a single
    // comparison tells whether there is work. The depth range goes in as bits. A state added below
    // must be added here too, or a change of it alone would be missed.
    std::array<uint32_t, 22> raster = {
        depth,           rs[kRsZFunc],     rs[kRsZWriteEnable], rs[kRsCullMode],
        rs[kRsFillMode], blend,            rs[kRsSrcBlend],     rs[kRsDestBlend],
        rs[kRsBlendOp],  rs[kRsColorWriteEnable], rs[kRsDitherEnable], vp.x,
        vp.y,            vp.width,         vp.height,           FloatBits(vp.minZ), FloatBits(vp.maxZ),
        scissored,       uint32_t(scissor.left), uint32_t(scissor.top), uint32_t(scissor.right),
        uint32_t(scissor.bottom)};
    if (rasterValid_ && raster == appliedRaster_) return;
    appliedRaster_ = raster;
    rasterValid_ = true;
    depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(CompareOf(rs[kRsZFunc]));
    glDepthMask(rs[kRsZWriteEnable] ? GL_TRUE : GL_FALSE);
    // Rows are stored top first, so the screen's clockwise is GL's counter-clockwise.
    if (rs[kRsCullMode] == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // The state names the faces to throw away. With counter-clockwise as the front and the
        // picture stored upside down for GL, the screen's clockwise faces are GL's front ones.
        glCullFace(rs[kRsCullMode] == kCullCw ? GL_FRONT : GL_BACK);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[kRsFillMode] == kFillWireframe ? GL_LINE
                                     : rs[kRsFillMode] == kFillPoint   ? GL_POINT
                                                                       : GL_FILL);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendOf(rs[kRsSrcBlend]), BlendOf(rs[kRsDestBlend]));
        glBlendEquation(BlendEquationOf(rs[kRsBlendOp]));
    } else {
        glDisable(GL_BLEND);
    }
    uint32_t mask = rs[kRsColorWriteEnable];
    // The four low bits are red, green, blue and alpha, so 7 writes colour and leaves the target's
    // alpha as it was.
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    rs[kRsDitherEnable] ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDepthRange(vp.minZ, vp.maxZ);
    if (scissored) {
        // Rows are stored top first, so the rectangle needs no flip.
        glEnable(GL_SCISSOR_TEST);
        // The state has edges, GL wants a corner and a size: left 100 and right 300 give a width
        // of 200.
        glScissor(scissor.left, scissor.top, scissor.right - scissor.left,
                  scissor.bottom - scissor.top);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlDevice::ApplyStages() {
    for (uint32_t stage = 0; stage < kDrawnStages; ++stage) {
        Texture* texture = state_.textures[stage];
        // A stage without a texture, or with one that has no GL object, gets the white texel.
        BindTexture(stage, texture && texture->native[0] ? texture->native[0] : whiteTexture_);
        const auto& ss = state_.samplerStates[stage];
        GLuint sampler = samplers_[stage];
        BindSampler(stage, sampler);
        // Textures are bound on every pass, but a sampler's settings are sent again only when that
        // stage's states changed.
        if (samplersValid_ && ss == appliedSamplers_[stage]) continue;
        appliedSamplers_[stage] = ss;
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressOf(ss[kSampAddressU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressOf(ss[kSampAddressV]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressOf(ss[kSampAddressW]));
        float border[4];
        ArgbOf(ss[kSampBorderColor], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            ss[kSampMagFilter] >= kTexfLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            MinFilterOf(ss[kSampMinFilter], ss[kSampMipFilter]));
        // A float kept as its bits in an integer state, so it is turned back here.
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsFloat(ss[kSampMipMapLodBias]));
        // The largest level drawn is the maximum mip level's.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(ss[kSampMaxMipLevel]));
    }
    samplersValid_ = true;
}

bool GlDevice::TexelsOpaque(uint32_t stage) const {
    const Texture* texture = state_.textures[stage];
    if (!texture || !texture->native[0]) return true;  // the white texture
    const auto& ss = state_.samplerStates[stage];
    const bool border = ss[kSampAddressU] == kTaddressBorder || ss[kSampAddressV] == kTaddressBorder;
    // Wrapping by border brings the border colour into the picture, so its alpha has to be full as
    // well.
    if (border && ss[kSampBorderColor] >> 24 != 0xFF) return false;
    const uint32_t count = texture->GetLevelCount();
    // A shift by 32 would be undefined, and the record covers 32 levels at most, so such a chain
    // counts as not opaque.
    if (count == 0 || count >= 32) return false;
    // A texture of 3 levels needs all of bits 0 to 2, the mask 7. One level with see-through
    // texels, or one not uploaded, is enough to say no.
    const uint32_t all = (1u << count) - 1;
    const auto found = opaqueLevels_.find(texture->native[0]);
    return found != opaqueLevels_.end() && (found->second & all) == all;
}

// The alphas of the vertex colours at that element of the draw's vertices (no colour: the
// white the attribute reads). An indexed draw's vertices are all the buffer's past its start;
// any other draw's are its own run. A buffer's answer is kept until the buffer is written.
GlDevice::AlphaRange GlDevice::VertexAlphas(const VertexSource& source, int element,
                                            uint32_t vertexCount) {
    // A format without this colour reads the constant attribute instead.
    if (element < 0) return {255, 255};
    if (!source.bytes) return {};
    auto scan = [&](size_t from, size_t to) {
        AlphaRange range{255, 0};
        // The colour is a 32-bit ARGB value stored low byte first, so its alpha is the fourth byte
        // of the element. With the colour at 12 and a stride of 20, bytes 15, 35, 55 and so on are
        // read. Draw has already replaced a zero stride, so the loop moves on.
        for (size_t at = from + size_t(element) + 3; at < to; at += source.stride) {
            range.lowest = std::min(range.lowest, source.bytes[at]);
            range.highest = std::max(range.highest, source.bytes[at]);
        }
        // If no vertex was read the range is still upside down, 255 to 0, and the default range is
        // given instead.
        return range.lowest > range.highest ? AlphaRange{} : range;
    };
    // These bytes belong to the caller and their ring space is used again by other draws, so the
    // answer can't be kept.
    if (source.fromMemory) return scan(0, source.length);
    size_t from = source.offset, to = source.length;
    if (!source.indices) {
        from += size_t(source.first) * source.stride;
        // The run is cut at the buffer's end. With stride 20, first vertex 10 and 6 vertices,
        // bytes 200 to 320 past the stream offset are scanned.
        to = std::min(to, from + size_t(vertexCount) * source.stride);
    }
    // Keyed by the bytes scanned: where they start and end.
    const VertexArrayKey key = {source.buffer, uint32_t(to), uint32_t(from), source.stride,
                                uint32_t(element)};
    const auto found = vertexAlphas_.find(key);
    if (found != vertexAlphas_.end()) return found->second;
    return vertexAlphas_.emplace(key, scan(from, to)).first->second;
}

// The alphas the diffuse colour can take over the draw: the lit material's (or the vertex
// colour it is taken from), else the vertices' own.
GlDevice::AlphaRange GlDevice::DiffuseAlphas(const VertexSource& source, const VertexLayout& layout,
                                             uint32_t vertexCount) {
    const auto& rs = state_.renderStates;
    // Lighting applies only to vertices that still need transforming; a position of four floats
    // skips it.
    if (layout.positionSize != 4 && rs[kRsLighting]) {
        const uint32_t from = rs[kRsColorVertex] ? rs[kRsDiffuseMaterialSource] : 0;
        // A vertex colour is used only if the format has it; otherwise the material's alpha below
        // decides.
        if (from == 1 && layout.diffuse >= 0) return VertexAlphas(source, layout.diffuse, vertexCount);
        if (from == 2 && layout.specular >= 0)
            return VertexAlphas(source, layout.specular, vertexCount);
        // As the program rounds it; off a whole level, one either side for its own arithmetic.
        const float scaled = std::clamp(state_.material.diffuse.a, 0.0f, 1.0f) * 255.0f;
        const int level = int(std::floor(scaled + 0.5f));
        // Alpha 1 gives exactly 255 and so the range 255 to 255; 0.5 gives 127.5, which rounds to
        // 128, and the range is 127 to 129.
        if (scaled == std::floor(scaled)) return {uint8_t(level), uint8_t(level)};
        return {uint8_t(std::max(level - 1, 0)), uint8_t(std::min(level + 1, 255))};
    }
    return VertexAlphas(source, layout.diffuse, vertexCount);
}

// True when every fragment of the draw leaves the texture stages with alpha exactly 1 (opaque
// textures, material or vertex colours, texture factor): blending by source alpha and an alpha
// test that 255 passes then change no pixel, and are left out, which lets the rasteriser skip
// reading the target and test depth before shading. Fixed-function draws only.
bool GlDevice::FragmentsOpaque(const VertexSource& source, const VertexLayout& layout,
                               uint32_t vertexCount) {
    const auto& rs = state_.renderStates;
    // With neither blending nor the alpha test there is nothing to leave out, so the vertices
    // aren't scanned.
    if (!rs[kRsAlphaBlendEnable] && !rs[kRsAlphaTestEnable]) return false;
    const bool diffuse = DiffuseAlphas(source, layout, vertexCount).lowest == 255;
    // Follows the alpha from stage to stage: the first stage's "current" value is the diffuse
    // alpha.
    bool current = diffuse;
    for (uint32_t s = 0; s < 2; ++s) {
        const auto& ts = state_.stageStates[s];
        if (ts[kTssColorOp] == kTopDisable) break;
        const uint32_t op = ts[kTssAlphaOp];
        // A stage whose alpha operation is off hands the alpha on unchanged, while a disabled
        // colour operation ends the chain.
        if (op == kTopDisable) continue;
        auto one = [&](uint32_t argument) {
            // The complement of 1 is 0, so a complemented argument can't be shown to be opaque.
            // The alpha replicate flag does no harm here, as it is the alpha that is asked about.
            if (argument & kTaComplement) return false;
            switch (argument & 15) {
                case kTaDiffuse: return diffuse;
                case kTaTexture: return TexelsOpaque(s);
                case kTaTFactor: return rs[kRsTextureFactor] >> 24 == 0xFF;
                case kTaSpecular: return false;
                default: return current;
            }
        };
        // Worked out for both arguments, though a select uses one; a product needs both, since 1
        // times 1 is the only product of two alphas that gives 1.
        const bool a = one(ts[kTssAlphaArg1]), b = one(ts[kTssAlphaArg2]);
        if (op == kTopSelectArg1) current = a;
        else if (op == kTopSelectArg2) current = b;
        else if (op == kTopModulate) current = a && b;
        else return false;
        // Stops at the first stage not known to be opaque, even if a later one might restore full
        // alpha. A false answer costs speed, not a wrong picture.
        if (!current) return false;
    }
    return current;
}

// True when the alpha test turns away every fragment of the draw: the stages hand on the
// diffuse alpha unchanged and no alpha it can take passes. Such a draw changes no pixel and
// no depth, so it is not drawn. Fixed-function draws only.
bool GlDevice::FragmentsAllTurnedAway(const VertexSource& source, const VertexLayout& layout,
                                      uint32_t vertexCount) {
    const auto& rs = state_.renderStates;
    if (!rs[kRsAlphaTestEnable]) return false;
    for (uint32_t s = 0; s < kDrawnStages; ++s) {
        const auto& ts = state_.stageStates[s];
        if (ts[kTssColorOp] == kTopDisable) break;
        const uint32_t op = ts[kTssAlphaOp];
        if (op == kTopDisable) continue;
        if (op != kTopSelectArg1 && op != kTopSelectArg2) return false;
        const uint32_t argument = ts[op == kTopSelectArg1 ? kTssAlphaArg1 : kTssAlphaArg2];
        // Compared whole, with modifier bits, so a complemented diffuse alpha is not taken for the
        // plain one.
        if (argument != kTaDiffuse && argument != kTaCurrent) return false;
    }
    const AlphaRange range = DiffuseAlphas(source, layout, vertexCount);
    // Tries each whole alpha in the range. With "greater or equal" and reference 128, a range of 0
    // to 100 is turned away, while 100 to 130 passes at 128 and the draw goes ahead. The counter
    // is wider than a byte, so it can step past 255 and end the loop.
    for (uint32_t alpha = range.lowest; alpha <= range.highest; ++alpha)
        if (AlphaTestPasses(rs[kRsAlphaFunc], alpha, rs[kRsAlphaRef] & 0xFF)) return false;
    return true;
}

// States that a variant's code cannot reach are left at zero, so that they select no
// program of their own.
ProgramKey GlDevice::KeyOf(const VertexLayout& layout, uint32_t shader, bool opaque) const {
    const auto& rs = state_.renderStates;
    // Starts at zero, so parts left out below compare equal between keys.
    ProgramKey key{};
    const bool pretransformed = layout.positionSize == 4;
    // A vertex program does its own transform and lighting.
    const bool fixedVertex = shader == 0 && !pretransformed;
    key.vertexShader = shader;
    key.lighting[0] = fixedVertex && rs[kRsLighting];
    key.lighting[1] = rs[kRsSpecularEnable] != 0;
    if (fixedVertex) {
        key.lighting[2] = rs[kRsLocalViewer] != 0;
        key.lighting[3] = rs[kRsNormalizeNormals] != 0;
    }
    // A vertex shader is told nothing of which colours the format has; those flags belong to the
    // fixed-function path.
    if (shader == 0) {
        key.vertex[0] = pretransformed;
        key.vertex[1] = layout.diffuse >= 0;
        key.vertex[2] = layout.specular >= 0;
    }
    // Material sources matter only when the vertices are lit. Unlit draws with different source
    // states thus share one program.
    if (key.lighting[0]) {
        key.vertex[3] = rs[kRsColorVertex] != 0;
        key.materialSource[0] = int32_t(rs[kRsDiffuseMaterialSource]);
        key.materialSource[1] = int32_t(rs[kRsSpecularMaterialSource]);
        key.materialSource[2] = int32_t(rs[kRsAmbientMaterialSource]);
        key.materialSource[3] = int32_t(rs[kRsEmissiveMaterialSource]);
    }
    // Table fog wins over vertex fog when both are set.
    const uint32_t fogMode =
        rs[kRsFogTableMode] != kFogNone ? rs[kRsFogTableMode] : rs[kRsFogVertexMode];
    if (rs[kRsFogEnable] && fogMode != kFogNone)
        key.fog[0] = 1, key.fog[1] = int32_t(fogMode), key.fog[2] = rs[kRsRangeFogEnable] != 0;
    for (uint32_t s = 0; s < kDrawnStages; ++s) {
        const auto& ts = state_.stageStates[s];
        int32_t* colour = key.stage[s * 2];
        int32_t* alpha = key.stage[s * 2 + 1];
        colour[0] = int32_t(ts[kTssColorOp]);
        // The stages end at the first one turned off.
        if (colour[0] == kTopDisable) {
            // Later stages are marked off too, so whatever their states hold does not make a
            // different key.
            for (uint32_t later = s + 1; later < kDrawnStages; ++later)
                key.stage[later * 2][0] = kTopDisable;
            break;
        }
        colour[1] = int32_t(ts[kTssColorArg1]);
        colour[2] = int32_t(ts[kTssColorArg2]);
        alpha[0] = int32_t(ts[kTssAlphaOp]);
        alpha[1] = int32_t(ts[kTssAlphaArg1]);
        alpha[2] = int32_t(ts[kTssAlphaArg2]);
        // Generated coordinates and texture matrices are part of the fixed vertex stage, so other
        // draws don't tell programs apart by them.
        if (fixedVertex) {
            colour[3] = int32_t(ts[kTssTexCoordIndex]);
            alpha[3] = int32_t(ts[kTssTextureTransformFlags]);
        }
    }
    // The test is left out when the fragments are opaque and 255 passes. The reference value is
    // not part of the key, since ApplyBlocks sends it as a uniform, so changing it needs no new
    // program.
    if (rs[kRsAlphaTestEnable] &&
        !(opaque && AlphaTestPasses(rs[kRsAlphaFunc], 255, rs[kRsAlphaRef] & 0xFF)))
        key.alphaTest[0] = 1, key.alphaTest[1] = int32_t(rs[kRsAlphaFunc]);
    return key;
}

GlDevice::CachedProgram* GlDevice::ProgramFor(const ProgramKey& key, const VertexShader* shader) {
    auto found = programs_.find(key);
    // A build that failed is found here as well, with program 0, so it isn't tried again on each
    // draw; Draw turns it into kFail.
    if (found != programs_.end()) return &found->second;
    CachedProgram made;
    made.program = shader ? BuildVertexShaderProgram(shader->Source(), key)
                          : BuildFixedFunctionProgram(key);
    ++counters_.programsCompiled;
    if (made.program) {
        // Building leaves the new program in use.
        boundProgram_ = made.program;
        ++counters_.programSwitches;
        // The location is negative when the program has no such uniform in use, and Draw then
        // skips the upload.
        if (shader) made.constants = glGetUniformLocation(made.program, "vsConstant");
    }
    return &programs_.emplace(key, made).first->second;
}

void GlDevice::ApplyBlocks() {
    const auto& rs = state_.renderStates;
    // Cleared first, so members not set below have definite values and the byte comparison isn't
    // upset by leftovers.
    StateBlock block{};
    block.projection = state_.projection;
    for (uint32_t s = 0; s < kDrawnStages; ++s) block.textureMatrix[s] = state_.textureTransforms[s];
    const Material& m = state_.material;
    ColorOf(m.diffuse, block.materialDiffuse);
    ColorOf(m.ambient, block.materialAmbient);
    ColorOf(m.specular, block.materialSpecular);
    ColorOf(m.emissive, block.materialEmissive);
    ArgbOf(rs[kRsAmbient], block.globalAmbient);
    // Light 0 alone is passed on.
    const Light& light = state_.lights[0];
    ColorOf(light.diffuse, block.lightDiffuse);
    ColorOf(light.specular, block.lightSpecular);
    ColorOf(light.ambient, block.lightAmbient);
    // The shader wants the direction towards the light in view space, hence the minus sign.
    // TransformNormal leaves out the view's translation, as a direction has no position.
    Vector3 toLight = Vec3Normalize(Vec3TransformNormal(light.direction * -1.0f, state_.view));
    block.lightDirection[0] = toLight.x;
    block.lightDirection[1] = toLight.y;
    block.lightDirection[2] = toLight.z;
    // The fourth component is a switch: 1 for an enabled directional light, 0 for anything else.
    block.lightDirection[3] = state_.lightEnabled[0] && light.type == kLightDirectional ? 1.0f : 0.0f;
    ArgbOf(rs[kRsFogColor], block.fogColor);
    block.fogParams[0] = BitsFloat(rs[kRsFogStart]);
    block.fogParams[1] = BitsFloat(rs[kRsFogEnd]);
    block.fogParams[2] = BitsFloat(rs[kRsFogDensity]);
    // The material's power shares the fourth place of the fog values.
    block.fogParams[3] = m.power;
    const Viewport& vp = state_.viewport;
    block.viewport[0] = float(vp.x);
    block.viewport[1] = float(vp.y);
    block.viewport[2] = float(vp.width);
    block.viewport[3] = float(vp.height);
    ArgbOf(rs[kRsTextureFactor], block.textureFactor);
    // Kept on the scale 0 to 255, from the low byte of the state.
    block.alphaRef[0] = float(rs[kRsAlphaRef] & 0xFF);

    // The two blocks are tracked apart, because the world matrix tends to change from draw to draw
    // while the rest stays. A moved object then sends the small block alone.
    bool stateDirty = !stateBlockValid_ || std::memcmp(&block, &appliedState_, sizeof block) != 0;
    bool drawDirty = !drawBlockValid_ ||
                     std::memcmp(&state_.world, &appliedWorld_, sizeof(Matrix)) != 0 ||
                     std::memcmp(&state_.view, &appliedView_, sizeof(Matrix)) != 0;
    if (!stateDirty && !drawDirty) return;
    // A fresh ring storage holds neither block, so both are written again.
    if (uniformRing_.Reserve(sizeof(StateBlock) + sizeof(DrawBlock) + 2 * uniformAlignment_))
        stateDirty = drawDirty = true;
    if (stateDirty) {
        size_t offset = uniformRing_.Write(&block, sizeof block, uniformAlignment_);
        // The range stays bound to its binding point, so later draws go on using it until the
        // block changes.
        glBindBufferRange(GL_UNIFORM_BUFFER, kBindingState, uniformRing_.Buffer(), GLintptr(offset),
                          sizeof block);
        counters_.bytesUploaded += sizeof block;
        appliedState_ = block;
        stateBlockValid_ = true;
    }
    if (drawDirty) {
        DrawBlock draw{};
        draw.world = state_.world;
        draw.view = state_.view;
        Matrix inverse;
        // Normals need the transposed inverse to stay at right angles under uneven scaling:
        // stretching x by 2 must halve a normal's x. A matrix without an inverse leaves the
        // block's starting value.
        if (MatrixInverse(state_.world * state_.view, &inverse)) draw.normalMatrix = MatrixTranspose(inverse);
        size_t offset = uniformRing_.Write(&draw, sizeof draw, uniformAlignment_);
        glBindBufferRange(GL_UNIFORM_BUFFER, kBindingDraw, uniformRing_.Buffer(), GLintptr(offset),
                          sizeof draw);
        counters_.bytesUploaded += sizeof draw;
        appliedWorld_ = state_.world;
        appliedView_ = state_.view;
        drawBlockValid_ = true;
    }
}

void GlDevice::BindVertices(const VertexSource& source, const VertexLayout& layout) {
    // The key covers everything the array records: buffers, start, stride and vertex format. The
    // first vertex isn't part of it, so draws from different places in one buffer share an array.
    const VertexArrayKey key = {source.buffer, source.indices ? source.indices->native[0] : 0,
                                source.offset, source.stride, state_.fvf};
    auto found = vertexArrays_.find(key);
    if (found != vertexArrays_.end()) {
        BindVertexArray(found->second);
        return;
    }
    // The cache is emptied as a whole when full; arrays still in use are made again at their next
    // draw.
    if (vertexArrays_.size() >= kMostVertexArrays) ForgetVertexArrays(0);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    BindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, key.vertices);
    auto attribute = [&](GLuint location, int elementOffset, GLint size, GLenum type,
                         GLboolean normalised) {
        // An absent element stays disabled, and the vertex then reads the constant value set in
        // Start.
        if (elementOffset < 0) return;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalised, GLsizei(key.stride),
                              reinterpret_cast<const void*>(size_t(key.offset) + elementOffset));
    };
    attribute(kAttrPosition, layout.position, layout.positionSize, GL_FLOAT, GL_FALSE);
    attribute(kAttrNormal, layout.normal, 3, GL_FLOAT, GL_FALSE);
    // GL_BGRA matches the byte order of an ARGB value in memory, and normalising maps 0..255 to
    // 0..1.
    attribute(kAttrDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(kAttrSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(kAttrTexCoord0, layout.texCoord[0], 2, GL_FLOAT, GL_FALSE);
    attribute(kAttrTexCoord1, layout.texCoord[1], 2, GL_FLOAT, GL_FALSE);
    // The element buffer is stored in the bound vertex array, so this must come after
    // BindVertexArray. For a draw without indices it is 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, key.indices);
    vertexArrays_.emplace(key, vertexArray);
}

HResult GlDevice::Draw(PrimitiveType type, uint32_t primitiveCount, const VertexSource& source) {
    if (!inScene_) return kErrInvalidCall;
    // Nothing to draw is a success, as is drawing after the window is gone.
    if (!Live() || primitiveCount == 0) return kOk;
    VertexLayout layout = LayoutOf(state_.fvf);
    if (layout.position < 0) return kErrInvalidCall;
    VertexSource drawn = source;
    if (drawn.stride == 0) drawn.stride = uint32_t(layout.stride);
    // Screen-space vertices bypass a vertex shader even when one is set.
    const VertexShader* shader = layout.positionSize == 4 ? nullptr : state_.vertexShader;
    if (shader && !shader->native[0]) shader = nullptr;
    const GLsizei count = GLsizei(VertexCountOf(type, primitiveCount));
    // Asked before any GL work, so a draw that can change no pixel costs only the scan. It isn't
    // counted in counters_.draws either.
    if (!shader && FragmentsAllTurnedAway(drawn, layout, uint32_t(count))) return kOk;
    const bool opaque = !shader && FragmentsOpaque(drawn, layout, uint32_t(count));
    BindTargets();
    ApplyRasterStates(opaque);
    ApplyStages();
    // The same opaque answer goes to the raster states and to the key, so blending and the alpha
    // test are dropped on the same grounds.
    CachedProgram* program = ProgramFor(KeyOf(layout, shader ? shader->native[0] : 0, opaque), shader);
    if (!program->program) return kFail;
    UseProgram(program->program);
    // Uniforms belong to the program, so each one remembers which version of the constants it
    // holds. Returning to a program after a change elsewhere uploads them again; otherwise the
    // upload is skipped.
    if (program->constants >= 0 && program->constantsVersion != constantsVersion_) {
        glUniform4fv(program->constants, kVertexShaderConstantCount,
                     &state_.vertexShaderConstants[0].x);
        program->constantsVersion = constantsVersion_;
        counters_.bytesUploaded += sizeof state_.vertexShaderConstants;
    }
    ApplyBlocks();
    BindVertices(drawn, layout);
    ++counters_.draws;
    counters_.primitives += primitiveCount;
    if (drawn.indices) {
        bool wide = drawn.indices->IndexFormat() == kFmtIndex32;
        // The first index is given as a byte offset into the element buffer: index 30 is at byte
        // 60 with 16-bit indices and 120 with 32-bit ones.
        glDrawElementsBaseVertex(
            PrimitiveMode(type), count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(size_t(drawn.first) * (wide ? 4 : 2)), drawn.baseVertex);
    } else {
        glDrawArrays(PrimitiveMode(type), GLint(drawn.first), count);
    }
    return kOk;
}

HResult GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                                uint32_t primitiveCount) {
    VertexBuffer* vb = state_.stream;
    if (!vb) return kErrInvalidCall;
    // A stream stride of 0 means the size of the vertex format.
    uint32_t stride = state_.streamStride ? state_.streamStride : LayoutOf(state_.fvf).stride;
    size_t offset = state_.streamOffset + size_t(stride) * startVertex;
    // The vertices must end within the buffer: stride 20, start 10 and two listed triangles need
    // 200 + 120 = 320 bytes past the stream offset. The sum is done in size_t, so the product
    // doesn't wrap at 32 bits.
    if (offset + size_t(stride) * VertexCountOf(type, primitiveCount) > vb->Length())
        return kErrInvalidCall;
    return Draw(type, primitiveCount,
                {vb->native[0], state_.streamOffset, stride, nullptr, startVertex, 0, vb->Bytes(), vb->Length()});
}

HResult GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t,
                                       uint32_t, uint32_t startIndex, uint32_t primitiveCount) {
    VertexBuffer* vb = state_.stream;
    IndexBuffer* ib = state_.indices;
    if (!vb || !ib) return kErrInvalidCall;
    uint32_t stride = state_.streamStride ? state_.streamStride : LayoutOf(state_.fvf).stride;
    // Signed 64-bit arithmetic, because a negative base moves the start back. The result is
    // refused if it falls before the buffer.
    int64_t offset = int64_t(state_.streamOffset) + int64_t(baseVertex) * stride;
    size_t indexSize = ib->IndexFormat() == kFmtIndex32 ? 4 : 2;
    if (offset < 0 ||
        (size_t(startIndex) + VertexCountOf(type, primitiveCount)) * indexSize > ib->Length())
        return kErrInvalidCall;
    // A base vertex below zero moves the attributes' start instead, which no index can
    // take below the buffer.
    if (baseVertex < 0)
        return Draw(type, primitiveCount,
                    {vb->native[0], uint32_t(offset), stride, ib, startIndex, 0, vb->Bytes(), vb->Length()});
    return Draw(type, primitiveCount,
                {vb->native[0], state_.streamOffset, stride, ib, startIndex, baseVertex, vb->Bytes(), vb->Length()});
}

HResult GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount,
                                  const void* vertices, uint32_t stride) {
    if (!vertices || stride == 0) return kErrInvalidCall;
    // As on the original device, drawing from memory unbinds the stream.
    Device::SetStreamSource(0, nullptr, 0, 0);
    // The stream is already unbound by now, so that effect holds even when the call is refused
    // here.
    if (!inScene_) return kErrInvalidCall;
    if (!Live() || primitiveCount == 0) return kOk;
    const size_t bytes = size_t(stride) * VertexCountOf(type, primitiveCount);
    // One stride more than the data leaves room to move the start up to a whole vertex.
    vertexRing_.Reserve(bytes + stride);
    // On a whole number of vertices, so that the draw starts there by its first vertex.
    const size_t offset = vertexRing_.Write(vertices, bytes, stride);
    counters_.bytesUploaded += bytes;
    // The attribute offset stays 0 and the place in the ring is passed as the first vertex, so one
    // vertex array serves all such draws of a format and stride. At stride 20, byte 260 is vertex
    // 13. The caller's own bytes go along for the alpha scan, which avoids reading the ring back.
    return Draw(type, primitiveCount,
                {vertexRing_.Buffer(), 0, stride, nullptr, uint32_t(offset / stride), 0,
                 static_cast<const uint8_t*>(vertices), bytes, true});
}

HResult GlDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color,
                        float z, uint32_t stencil) {
    if (!Live()) return kOk;
    // Parts the depth surface doesn't have are dropped from the request; if nothing is left, the
    // call still succeeds.
    if (!state_.depthStencil) flags &= ~(kClearZBuffer | kClearStencil);
    if (state_.depthStencil && state_.depthStencil->GetFormat() == kFmtD16) flags &= ~kClearStencil;
    if (flags == 0) return kOk;
    BindTargets();
    ApplyRasterStates();
    float rgba[4];
    ArgbOf(color, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    glClearDepth(z);
    glClearStencil(GLint(stencil));
    // glClear obeys the write masks, which the current render states may have closed, so they are
    // opened for the clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    GLbitfield bits = ((flags & kClearTarget) ? GL_COLOR_BUFFER_BIT : 0) |
                      ((flags & kClearZBuffer) ? GL_DEPTH_BUFFER_BIT : 0) |
                      ((flags & kClearStencil) ? GL_STENCIL_BUFFER_BIT : 0);
    const Viewport& vp = state_.viewport;
    // glClear ignores the viewport, while Direct3D limits a clear to it, so the viewport is
    // imposed as a scissor rectangle.
    Rect whole = {int32_t(vp.x), int32_t(vp.y), int32_t(vp.x + vp.width), int32_t(vp.y + vp.height)};
    glEnable(GL_SCISSOR_TEST);
    uint32_t areas = rects && count ? count : 1;
    for (uint32_t i = 0; i < areas; ++i) {
        Rect r = whole;
        if (rects && count) {
            // Each rectangle is cut to the viewport: {600, 400, 700, 500} in a 640x480 viewport
            // clears 40 by 80 pixels. One wholly outside comes out empty and is skipped.
            r.left = std::max(r.left, rects[i].left);
            r.top = std::max(r.top, rects[i].top);
            r.right = std::min(r.right, rects[i].right);
            r.bottom = std::min(r.bottom, rects[i].bottom);
        }
        if (r.right <= r.left || r.bottom <= r.top) continue;
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        glClear(bits);
    }
    // The masks and scissor were changed behind the record, so it is dropped and the real states
    // are put back at once.
    rasterValid_ = false;
    ApplyRasterStates();
    return kOk;
}

HResult GlDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest,
                              const Rect* destRect, TextureFilter filter) {
    // Only colour surfaces are copied here; depth ones have no texture to attach.
    if (!source || !dest || source->IsDepth() || dest->IsDepth()) return kErrInvalidCall;
    if (!Live()) return kOk;
    Rect from = sourceRect ? *sourceRect
                           : Rect{0, 0, int32_t(source->Width()), int32_t(source->Height())};
    Rect to = destRect ? *destRect : Rect{0, 0, int32_t(dest->Width()), int32_t(dest->Height())};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           source->GetTexture()->native[0], source->Level());
    // A separate framebuffer takes the destination, so the attachments BindTargets has recorded
    // remain true; the next draw just binds its own framebuffer again.
    BindDrawFramebuffer(blitFramebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           dest->GetTexture()->native[0], dest->Level());
    // The copied texels may have any alpha, so the destination is no longer known to be opaque.
    opaqueLevels_.erase(dest->GetTexture()->native[0]);
    // The scissor test would cut the copy as well; clearing rasterValid_ below makes the next draw
    // set it again.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right,
                      to.bottom, GL_COLOR_BUFFER_BIT,
                      filter >= kTexfLinear ? GL_LINEAR : GL_NEAREST);
    rasterValid_ = false;
    return kOk;
}

HResult GlDevice::Present() {
    // Presenting is refused between the begin and end of a scene.
    if (inScene_) return kErrInvalidCall;
    if (!Live()) return kOk;
    int width = 0, height = 0;
    // Asks for the size in pixels, which can differ from the window's size on a high-density
    // display.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const uint32_t backWidth = backBuffer_->Width(), backHeight = backBuffer_->Height();
    SDL_Rect fit = FitRect(width, height, backWidth, backHeight);
    BindDrawFramebuffer(0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    rasterValid_ = false;
    // The bars beside the picture are painted black, and this is skipped when the picture covers
    // the whole window.
    if (fit.x > 0 || fit.y > 0 || fit.w < width || fit.h < height) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const bool scaled = uint32_t(fit.w) != backWidth || uint32_t(fit.h) != backHeight;
    if (presentAsCopy_) {
        // The picture as it stands: a copy, flipped to the window's bottom-up rows.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               backBuffer_->GetTexture()->native[0], 0);
        // The destination's y edges are given in reverse, which turns the picture over. For
        // 1024x768 in a 1920x1080 window the copy goes from (240, 1080) to (1680, 0).
        glBlitFramebuffer(0, 0, GLint(backWidth), GLint(backHeight), fit.x, fit.y + fit.h,
                          fit.x + fit.w, fit.y, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    } else {
        ++counters_.presentsThroughRamp;
        // Unscaled, each pixel takes its own texel: point sampling gives the same picture at
        // a quarter of the reads.
        const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(presentSampler_, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(presentSampler_, GL_TEXTURE_MAG_FILTER, filter);
        // The draw must not be affected by what the last scene left on. rasterValid_ was cleared
        // above, so these states are set again before the next scene's first draw.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(fit.x, fit.y, fit.w, fit.h);
        UseProgram(presentProgram_);
        BindVertexArray(emptyVertexArray_);
        BindTexture(0, backBuffer_->GetTexture()->native[0]);
        BindSampler(0, presentSampler_);
        BindTexture(1, gammaTexture_);
        // No sampler object on this unit, so the ramp texture's own point sampling applies instead
        // of a filter left by a stage.
        BindSampler(1, 0);
        // Four vertices make the two triangles of the rectangle; no buffer feeds them, so the
        // program has to place them itself.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    SDL_GL_SwapWindow(window_);
    ++counters_.presents;
    LogPresent(counters_.presents);
    return kOk;
}

void GlDevice::BeginSampleCount() {
    // A count already running goes on; GL allows one query of this kind at a time.
    if (!Live() || countingSamples_) return;
    if (!sampleQuery_) glGenQueries(1, &sampleQuery_);
    glBeginQuery(GL_ANY_SAMPLES_PASSED, sampleQuery_);
    countingSamples_ = true;
    // Remembered so that EndSampleCount can tell whether Draw issued anything in between.
    drawsBeforeCount_ = counters_.draws;
}

bool GlDevice::EndSampleCount(bool* anyPassed) {
    // Ending without a begin gives false and leaves *anyPassed untouched, so callers must look at
    // the return value first.
    if (!countingSamples_) return false;
    countingSamples_ = false;
    if (!Live()) return false;
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    // Without a draw there is no sample, and no reason to wait for the rasteriser to say so.
    GLuint passed = 0;
    if (counters_.draws != drawsBeforeCount_)
        glGetQueryObjectuiv(sampleQuery_, GL_QUERY_RESULT, &passed);
    *anyPassed = passed != 0;
    return true;
}

}  // namespace platform::gfx

#include "platform/gfx/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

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
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// Where the back buffer lands in a window of the given size: as large as fits, aspect kept,
// centred.
SDL_Rect FitRect(int windowWidth, int windowHeight, uint32_t width, uint32_t height) {
    double scale = std::min(double(windowWidth) / width, double(windowHeight) / height);
    int w = std::max(1, int(std::lround(width * scale)));
    int h = std::max(1, int(std::lround(height * scale)));
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

}  // namespace

GlDevice::GlDevice(const Caps& caps, const PresentParameters& parameters, SDL_Window* window)
    : Device(caps, parameters), window_(window) {}

HResult GlDevice::Create(const Caps& caps, const PresentParameters& parameters,
                         SDL_Window* window, Device** device) {
    *device = nullptr;
    if (!window) return kErrInvalidCall;
    auto* made = new GlDevice(caps, parameters, window);
    HResult hr = made->Start();
    if (Failed(hr)) {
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
    if (epoxy_gl_version() < 33) return kErrNotAvailable;
    SDL_GL_SetSwapInterval(parameters_.presentationInterval == 0x80000000u ? 0 : 1);
    program_ = BuildFixedFunctionProgram();
    presentProgram_ = BuildPresentProgram();
    if (!program_ || !presentProgram_) return kErrNotAvailable;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &blockBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, blockBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FixedFunctionBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, blockBuffer_);
    glGenBuffers(1, &userBuffer_);
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenFramebuffers(1, &blitFramebuffer_);
    glGenSamplers(kDrawnStages, samplers_.data());
    glGenSamplers(1, &presentSampler_);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        glSamplerParameteri(presentSampler_, wrap, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(presentSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(presentSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenTextures(1, &gammaTexture_);
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    UploadGammaRamp();
    glFrontFace(GL_CCW);

    if (!parameters_.windowed) EnterFullScreen();
    return InitDefaultState();
}

GlDevice::~GlDevice() {
    ReleaseEverything();
    if (Live()) {
        glDeleteProgram(program_);
        glDeleteProgram(presentProgram_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &blockBuffer_);
        glDeleteBuffers(1, &userBuffer_);
        for (GLuint fb : {drawFramebuffer_, readFramebuffer_, blitFramebuffer_})
            glDeleteFramebuffers(1, &fb);
        glDeleteSamplers(kDrawnStages, samplers_.data());
        glDeleteSamplers(1, &presentSampler_);
        glDeleteTextures(1, &whiteTexture_);
        glDeleteTextures(1, &gammaTexture_);
    }
    if (context_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_GL_DeleteContext(context_);
}

// The window's destruction takes the context off the thread; from then on nothing is drawn.
bool GlDevice::Live() const {
    return context_ && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() == context_;
}

void GlDevice::EnterFullScreen() {
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "gfx: full screen: %s\n", SDL_GetError());
}

HResult GlDevice::Reset(PresentParameters* parameters) {
    if (!parameters || parameters->backBufferWidth == 0 || parameters->backBufferHeight == 0)
        return kErrInvalidCall;
    if (!Live()) return kOk;
    bool wasWindowed = parameters_.windowed;
    ReleaseBackBuffer();
    parameters_ = *parameters;
    if (parameters_.windowed) {
        if (!wasWindowed) SDL_SetWindowFullscreen(window_, 0);
        gammaRamp_ = IdentityGammaRamp();
        UploadGammaRamp();
    } else if (wasWindowed) {
        EnterFullScreen();
    }
    ForgetAppliedState();
    return InitDefaultState();
}

void GlDevice::SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) {
    Device::SetGammaRamp(swapChain, flags, ramp);
    if (Live()) UploadGammaRamp();
}

void GlDevice::UploadGammaRamp() {
    uint16_t texels[256 * 3];
    for (int i = 0; i < 256; ++i) {
        texels[i * 3] = gammaRamp_.red[i];
        texels[i * 3 + 1] = gammaRamp_.green[i];
        texels[i * 3 + 2] = gammaRamp_.blue[i];
    }
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_SHORT, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlDevice::ForgetAppliedState() {
    blockValid_ = rasterValid_ = samplersValid_ = targetsValid_ = false;
}

HResult GlDevice::CreateNative(Resource& resource) {
    if (!Live()) return kErrInvalidCall;
    if (auto* texture = dynamic_cast<Texture*>(&resource)) {
        glGenTextures(1, &texture->native[0]);
        glBindTexture(GL_TEXTURE_2D, texture->native[0]);
        for (uint32_t level = 0; level < texture->GetLevelCount(); ++level)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, texture->Width(level),
                         texture->Height(level), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->GetLevelCount() - 1);
        if (texture->GetFormat() == kFmtX8R8G8B8)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        return glGetError() == GL_NO_ERROR ? kOk : kErrOutOfVideoMemory;
    }
    if (auto* surface = dynamic_cast<Surface*>(&resource)) {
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
        shader->native[0] = BuildVertexShaderProgram(shader->Source());
        if (!shader->native[0]) return kFail;
        shader->native[1] = static_cast<uint32_t>(
            glGetUniformLocation(shader->native[0], "vsConstant"));
        return kOk;
    }
    if (auto* buffer = dynamic_cast<Buffer*>(&resource)) {
        glGenBuffers(1, &buffer->native[0]);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->native[0]);
        glBufferData(GL_COPY_WRITE_BUFFER, buffer->Length(), nullptr, GL_DYNAMIC_DRAW);
        return glGetError() == GL_NO_ERROR ? kOk : kErrOutOfVideoMemory;
    }
    return kOk;
}

void GlDevice::DestroyNative(Resource& resource) {
    if (resource.native[0] && Live()) {
        if (dynamic_cast<Texture*>(&resource)) glDeleteTextures(1, &resource.native[0]);
        else if (dynamic_cast<Surface*>(&resource)) glDeleteRenderbuffers(1, &resource.native[0]);
        else if (dynamic_cast<Buffer*>(&resource)) glDeleteBuffers(1, &resource.native[0]);
        else if (dynamic_cast<VertexShader*>(&resource)) glDeleteProgram(resource.native[0]);
    }
    resource.native[0] = 0;
    if (&resource == attachedColour_ || &resource == attachedDepth_) targetsValid_ = false;
}

void GlDevice::UploadTexture(Texture& texture, uint32_t level) {
    if (!Live() || !texture.native[0]) return;
    glBindTexture(GL_TEXTURE_2D, texture.native[0]);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, texture.Width(level), texture.Height(level),
                    GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texture.LevelPixels(level).data());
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
    glReadPixels(0, 0, texture.Width(level), texture.Height(level), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texture.LevelPixels(level).data());
}

void GlDevice::UploadBuffer(Buffer& buffer, uint32_t offset, uint32_t size) {
    if (!Live() || !buffer.native[0]) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.native[0]);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, buffer.Bytes() + offset);
}

void GlDevice::BindTargets() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    if (targetsValid_ && attachedColour_ == state_.renderTarget &&
        attachedDepth_ == state_.depthStencil)
        return;
    Surface* colour = state_.renderTarget;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           colour ? colour->GetTexture()->native[0] : 0, colour ? colour->Level() : 0);
    Surface* depth = state_.depthStencil;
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

void GlDevice::ApplyRasterStates() {
    const auto& rs = state_.renderStates;
    const Viewport& vp = state_.viewport;
    bool depth = rs[kRsZEnable] != 0 && state_.depthStencil;
    std::array<uint32_t, 16> raster = {
        depth,           rs[kRsZFunc],     rs[kRsZWriteEnable], rs[kRsCullMode],
        rs[kRsFillMode], rs[kRsAlphaBlendEnable], rs[kRsSrcBlend], rs[kRsDestBlend],
        rs[kRsBlendOp],  rs[kRsColorWriteEnable], rs[kRsDitherEnable], vp.x,
        vp.y,            vp.width,         vp.height,           FloatBits(vp.minZ) ^ FloatBits(vp.maxZ)};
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
        glCullFace(rs[kRsCullMode] == kCullCw ? GL_FRONT : GL_BACK);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[kRsFillMode] == kFillWireframe ? GL_LINE
                                     : rs[kRsFillMode] == kFillPoint   ? GL_POINT
                                                                       : GL_FILL);
    if (rs[kRsAlphaBlendEnable]) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendOf(rs[kRsSrcBlend]), BlendOf(rs[kRsDestBlend]));
        glBlendEquation(BlendEquationOf(rs[kRsBlendOp]));
    } else {
        glDisable(GL_BLEND);
    }
    uint32_t mask = rs[kRsColorWriteEnable];
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    rs[kRsDitherEnable] ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDepthRange(vp.minZ, vp.maxZ);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::ApplyStages() {
    for (uint32_t stage = 0; stage < kDrawnStages; ++stage) {
        Texture* texture = state_.textures[stage];
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, texture && texture->native[0] ? texture->native[0] : whiteTexture_);
        const auto& ss = state_.samplerStates[stage];
        if (samplersValid_ && ss == appliedSamplers_[stage]) continue;
        appliedSamplers_[stage] = ss;
        GLuint sampler = samplers_[stage];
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
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsFloat(ss[kSampMipMapLodBias]));
        // The largest level drawn is the maximum mip level's.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(ss[kSampMaxMipLevel]));
        glBindSampler(stage, sampler);
    }
    samplersValid_ = true;
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::ApplyBlock(const VertexLayout& layout) {
    const auto& rs = state_.renderStates;
    FixedFunctionBlock block{};
    Matrix worldView = state_.world * state_.view;
    block.worldView = worldView;
    block.projection = state_.projection;
    Matrix inverse;
    if (MatrixInverse(worldView, &inverse)) block.normalMatrix = MatrixTranspose(inverse);
    for (uint32_t s = 0; s < kDrawnStages; ++s) block.textureMatrix[s] = state_.textureTransforms[s];
    const Material& m = state_.material;
    ColorOf(m.diffuse, block.materialDiffuse);
    ColorOf(m.ambient, block.materialAmbient);
    ColorOf(m.specular, block.materialSpecular);
    ColorOf(m.emissive, block.materialEmissive);
    ArgbOf(rs[kRsAmbient], block.globalAmbient);
    const Light& light = state_.lights[0];
    ColorOf(light.diffuse, block.lightDiffuse);
    ColorOf(light.specular, block.lightSpecular);
    ColorOf(light.ambient, block.lightAmbient);
    Vector3 toLight = Vec3Normalize(Vec3TransformNormal(light.direction * -1.0f, state_.view));
    block.lightDirection[0] = toLight.x;
    block.lightDirection[1] = toLight.y;
    block.lightDirection[2] = toLight.z;
    block.lightDirection[3] = state_.lightEnabled[0] && light.type == kLightDirectional ? 1.0f : 0.0f;
    ArgbOf(rs[kRsFogColor], block.fogColor);
    block.fogParams[0] = BitsFloat(rs[kRsFogStart]);
    block.fogParams[1] = BitsFloat(rs[kRsFogEnd]);
    block.fogParams[2] = BitsFloat(rs[kRsFogDensity]);
    block.fogParams[3] = m.power;
    const Viewport& vp = state_.viewport;
    block.viewport[0] = float(vp.x);
    block.viewport[1] = float(vp.y);
    block.viewport[2] = float(vp.width);
    block.viewport[3] = float(vp.height);
    ArgbOf(rs[kRsTextureFactor], block.textureFactor);
    block.alphaRef[0] = float(rs[kRsAlphaRef] & 0xFF);
    bool pretransformed = layout.positionSize == 4;
    block.lighting[0] = rs[kRsLighting] && !pretransformed;
    block.lighting[1] = rs[kRsSpecularEnable] != 0;
    block.lighting[2] = rs[kRsLocalViewer] != 0;
    block.lighting[3] = rs[kRsNormalizeNormals] != 0;
    block.vertex[0] = pretransformed;
    block.vertex[1] = layout.diffuse >= 0;
    block.vertex[2] = layout.specular >= 0;
    block.vertex[3] = rs[kRsColorVertex] != 0;
    block.materialSource[0] = int32_t(rs[kRsDiffuseMaterialSource]);
    block.materialSource[1] = int32_t(rs[kRsSpecularMaterialSource]);
    block.materialSource[2] = int32_t(rs[kRsAmbientMaterialSource]);
    block.materialSource[3] = int32_t(rs[kRsEmissiveMaterialSource]);
    block.fog[0] = rs[kRsFogEnable] != 0;
    block.fog[1] = int32_t(rs[kRsFogTableMode] != kFogNone ? rs[kRsFogTableMode] : rs[kRsFogVertexMode]);
    block.fog[2] = rs[kRsRangeFogEnable] != 0;
    for (uint32_t s = 0; s < kDrawnStages; ++s) {
        const auto& ts = state_.stageStates[s];
        int32_t* colour = block.stage[s * 2];
        int32_t* alpha = block.stage[s * 2 + 1];
        colour[0] = int32_t(ts[kTssColorOp]);
        colour[1] = int32_t(ts[kTssColorArg1]);
        colour[2] = int32_t(ts[kTssColorArg2]);
        colour[3] = int32_t(ts[kTssTexCoordIndex]);
        alpha[0] = int32_t(ts[kTssAlphaOp]);
        alpha[1] = int32_t(ts[kTssAlphaArg1]);
        alpha[2] = int32_t(ts[kTssAlphaArg2]);
        alpha[3] = int32_t(ts[kTssTextureTransformFlags]);
    }
    block.alphaTest[0] = rs[kRsAlphaTestEnable] != 0;
    block.alphaTest[1] = int32_t(rs[kRsAlphaFunc]);
    if (blockValid_ && std::memcmp(&block, &appliedBlock_, sizeof block) == 0) return;
    appliedBlock_ = block;
    blockValid_ = true;
    glBindBuffer(GL_UNIFORM_BUFFER, blockBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
}

void GlDevice::BindVertices(GLuint buffer, size_t offset, const VertexLayout& layout,
                            uint32_t stride) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto attribute = [&](GLuint location, int elementOffset, GLint size, GLenum type,
                         GLboolean normalised, float fallback) {
        if (elementOffset < 0) {
            glDisableVertexAttribArray(location);
            glVertexAttrib4f(location, fallback, fallback, fallback, fallback);
            return;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalised, stride,
                              reinterpret_cast<const void*>(offset + elementOffset));
    };
    attribute(kAttrPosition, layout.position, layout.positionSize, GL_FLOAT, GL_FALSE, 0.0f);
    attribute(kAttrNormal, layout.normal, 3, GL_FLOAT, GL_FALSE, 0.0f);
    attribute(kAttrDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 1.0f);
    attribute(kAttrSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 0.0f);
    attribute(kAttrTexCoord0, layout.texCoord[0], 2, GL_FLOAT, GL_FALSE, 0.0f);
    attribute(kAttrTexCoord1, layout.texCoord[1], 2, GL_FLOAT, GL_FALSE, 0.0f);
}

HResult GlDevice::Draw(PrimitiveType type, uint32_t primitiveCount, GLuint buffer, size_t offset,
                       uint32_t stride, const IndexBuffer* indices, uint32_t startIndex) {
    if (!inScene_) return kErrInvalidCall;
    if (!Live() || primitiveCount == 0) return kOk;
    VertexLayout layout = LayoutOf(state_.fvf);
    if (layout.position < 0) return kErrInvalidCall;
    if (stride == 0) stride = layout.stride;
    BindTargets();
    ApplyRasterStates();
    ApplyStages();
    ApplyBlock(layout);
    const VertexShader* shader = layout.positionSize == 4 ? nullptr : state_.vertexShader;
    if (shader && shader->native[0]) {
        glUseProgram(shader->native[0]);
        glUniform4fv(static_cast<GLint>(shader->native[1]), kVertexShaderConstantCount,
                     &state_.vertexShaderConstants[0].x);
    } else {
        glUseProgram(program_);
    }
    glBindVertexArray(vertexArray_);
    BindVertices(buffer, offset, layout, stride);
    GLsizei count = GLsizei(VertexCountOf(type, primitiveCount));
    if (indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->native[0]);
        bool wide = indices->IndexFormat() == kFmtIndex32;
        glDrawElements(PrimitiveMode(type), count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(size_t(startIndex) * (wide ? 4 : 2)));
    } else {
        glDrawArrays(PrimitiveMode(type), 0, count);
    }
    return kOk;
}

HResult GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                                uint32_t primitiveCount) {
    VertexBuffer* vb = state_.stream;
    if (!vb) return kErrInvalidCall;
    uint32_t stride = state_.streamStride ? state_.streamStride : LayoutOf(state_.fvf).stride;
    size_t offset = state_.streamOffset + size_t(stride) * startVertex;
    if (offset + size_t(stride) * VertexCountOf(type, primitiveCount) > vb->Length())
        return kErrInvalidCall;
    return Draw(type, primitiveCount, vb->native[0], offset, stride, nullptr, 0);
}

HResult GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t,
                                       uint32_t, uint32_t startIndex, uint32_t primitiveCount) {
    VertexBuffer* vb = state_.stream;
    IndexBuffer* ib = state_.indices;
    if (!vb || !ib) return kErrInvalidCall;
    uint32_t stride = state_.streamStride ? state_.streamStride : LayoutOf(state_.fvf).stride;
    int64_t offset = int64_t(state_.streamOffset) + int64_t(baseVertex) * stride;
    size_t indexSize = ib->IndexFormat() == kFmtIndex32 ? 4 : 2;
    if (offset < 0 ||
        (size_t(startIndex) + VertexCountOf(type, primitiveCount)) * indexSize > ib->Length())
        return kErrInvalidCall;
    return Draw(type, primitiveCount, vb->native[0], size_t(offset), stride, ib, startIndex);
}

HResult GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount,
                                  const void* vertices, uint32_t stride) {
    if (!vertices || stride == 0) return kErrInvalidCall;
    // As on the original device, drawing from memory unbinds the stream.
    Device::SetStreamSource(0, nullptr, 0, 0);
    if (!inScene_) return kErrInvalidCall;
    if (!Live()) return kOk;
    glBindBuffer(GL_ARRAY_BUFFER, userBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stride) * VertexCountOf(type, primitiveCount),
                 vertices, GL_STREAM_DRAW);
    return Draw(type, primitiveCount, userBuffer_, 0, stride, nullptr, 0);
}

HResult GlDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color,
                        float z, uint32_t stencil) {
    if (!Live()) return kOk;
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
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    GLbitfield bits = ((flags & kClearTarget) ? GL_COLOR_BUFFER_BIT : 0) |
                      ((flags & kClearZBuffer) ? GL_DEPTH_BUFFER_BIT : 0) |
                      ((flags & kClearStencil) ? GL_STENCIL_BUFFER_BIT : 0);
    const Viewport& vp = state_.viewport;
    Rect whole = {int32_t(vp.x), int32_t(vp.y), int32_t(vp.x + vp.width), int32_t(vp.y + vp.height)};
    glEnable(GL_SCISSOR_TEST);
    uint32_t areas = rects && count ? count : 1;
    for (uint32_t i = 0; i < areas; ++i) {
        Rect r = whole;
        if (rects && count) {
            r.left = std::max(r.left, rects[i].left);
            r.top = std::max(r.top, rects[i].top);
            r.right = std::min(r.right, rects[i].right);
            r.bottom = std::min(r.bottom, rects[i].bottom);
        }
        if (r.right <= r.left || r.bottom <= r.top) continue;
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        glClear(bits);
    }
    rasterValid_ = false;
    ApplyRasterStates();
    return kOk;
}

HResult GlDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest,
                              const Rect* destRect, TextureFilter filter) {
    if (!source || !dest || source->IsDepth() || dest->IsDepth()) return kErrInvalidCall;
    if (!Live()) return kOk;
    Rect from = sourceRect ? *sourceRect
                           : Rect{0, 0, int32_t(source->Width()), int32_t(source->Height())};
    Rect to = destRect ? *destRect : Rect{0, 0, int32_t(dest->Width()), int32_t(dest->Height())};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           source->GetTexture()->native[0], source->Level());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blitFramebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           dest->GetTexture()->native[0], dest->Level());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right,
                      to.bottom, GL_COLOR_BUFFER_BIT,
                      filter >= kTexfLinear ? GL_LINEAR : GL_NEAREST);
    rasterValid_ = false;
    return kOk;
}

HResult GlDevice::Present() {
    if (inScene_) return kErrInvalidCall;
    if (!Live()) return kOk;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_Rect fit = FitRect(width, height, backBuffer_->Width(), backBuffer_->Height());
    glViewport(fit.x, fit.y, fit.w, fit.h);
    glUseProgram(presentProgram_);
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backBuffer_->GetTexture()->native[0]);
    glBindSampler(0, presentSampler_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glBindSampler(1, 0);
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window_);
    ForgetAppliedState();
    return kOk;
}

}  // namespace platform::gfx

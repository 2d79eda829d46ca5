// The values and records of the graphics device. The numbers are the ones the game's tables
// and states are written in (the Direct3D 9 numbering), so a state set by number means the same.
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"

namespace platform::gfx {

using HResult = int32_t;
constexpr HResult kOk = 0;
// The failure codes have the top bit set, so the cast makes them negative, which is what Failed
// tests: 0x80004005 becomes -2147467259.
constexpr HResult kFail = static_cast<HResult>(0x80004005u);
constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
constexpr HResult kErrNotAvailable = static_cast<HResult>(0x8876086Au);
constexpr HResult kErrInvalidCall = static_cast<HResult>(0x8876086Cu);
constexpr HResult kErrOutOfVideoMemory = static_cast<HResult>(0x8876017Cu);
// A sign test, so kOk and any positive result count as success.
constexpr bool Failed(HResult hr) { return hr < 0; }

// The symbolic name of a result, for logs.
const char* ResultName(HResult hr);

enum Format : uint32_t {
    kFmtUnknown = 0,
    kFmtR8G8B8 = 20,
    kFmtA8R8G8B8 = 21,
    // Same layout as A8R8G8B8 but with an unused top byte; the OpenGL device makes textures of
    // this format read as alpha 1.
    kFmtX8R8G8B8 = 22,
    kFmtR5G6B5 = 23,
    kFmtX1R5G5B5 = 24,
    kFmtA1R5G5B5 = 25,
    kFmtA2B10G10R10 = 31,
    kFmtD16Lockable = 70,
    kFmtD32 = 71,
    kFmtD15S1 = 73,
    kFmtD24S8 = 75,
    kFmtD24X8 = 77,
    kFmtD24X4S4 = 79,
    kFmtD16 = 80,
    kFmtIndex16 = 101,
    kFmtIndex32 = 102,
};

bool IsDepthFormat(Format format);

// Device creation accepts kDevTypeHal alone; ValidateCreate refuses the other two.
enum DeviceType : uint32_t { kDevTypeHal = 1, kDevTypeRef = 2, kDevTypeSw = 3 };

enum ResourceType : uint32_t { kRTypeSurface = 1, kRTypeTexture = 3, kRTypeVertexBuffer = 6 };

enum Usage : uint32_t {
    kUsageRenderTarget = 0x1,
    // In CheckDeviceFormat this bit switches the question from the colour formats to the adapter's
    // depth formats.
    kUsageDepthStencil = 0x2,
    kUsageWriteOnly = 0x8,
    kUsageDynamic = 0x200,
};

enum Pool : uint32_t { kPoolDefault = 0, kPoolManaged = 1, kPoolSystemMem = 2 };

// Creation needs at least one of these two bits, or ValidateCreate refuses it.
enum CreateFlags : uint32_t {
    kCreateSoftwareVertexProcessing = 0x20,
    kCreateHardwareVertexProcessing = 0x40,
};

enum LockFlags : uint32_t { kLockReadOnly = 0x10, kLockNoOverwrite = 0x1000, kLockDiscard = 0x2000 };

enum ClearFlags : uint32_t { kClearTarget = 0x1, kClearZBuffer = 0x2, kClearStencil = 0x4 };

enum PrimitiveType : uint32_t {
    kPtPointList = 1,
    kPtLineList = 2,
    kPtLineStrip = 3,
    kPtTriangleList = 4,
    kPtTriangleStrip = 5,
    kPtTriangleFan = 6,
};

// Vertices for `count` primitives of the type.
uint32_t VertexCountOf(PrimitiveType type, uint32_t count);

enum Fvf : uint32_t {
    kFvfXyz = 0x002,
    kFvfXyzRhw = 0x004,
    // The position kinds are values within this field, so they are compared after masking: 0x152 &
    // 0x00E is 0x002, plain xyz.
    kFvfPositionMask = 0x00E,
    kFvfNormal = 0x010,
    kFvfDiffuse = 0x040,
    kFvfSpecular = 0x080,
    kFvfTex1 = 0x100,
    kFvfTex2 = 0x200,
    // This field holds a number, not flags: 0x200 means two texture sets, and kFvfTex1 | kFvfTex2
    // would mean three.
    kFvfTexCountMask = 0xF00,
};

// Byte offsets of each element of a vertex format, −1 where absent.
struct VertexLayout {
    int position = -1;
    // A size of 4 marks vertices already in screen space, for which the OpenGL device drops
    // lighting and any vertex shader; 0 means no position, and such a format can't be drawn.
    int positionSize = 0;  // 3 or 4 floats
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    // Offsets are kept for the first two texture sets.
    int texCoord[2] = {-1, -1};
    // Bytes from one vertex to the next, counting the texture sets that have no offset above.
    int stride = 0;
};
VertexLayout LayoutOf(uint32_t fvf);

enum TransformType : uint32_t {
    kTsView = 2,
    kTsProjection = 3,
    kTsTexture0 = 16,
    kTsTexture1 = 17,
    kTsWorld = 256,
};

enum RenderState : uint32_t {
    kRsZEnable = 7,
    kRsFillMode = 8,
    kRsShadeMode = 9,
    kRsZWriteEnable = 14,
    kRsAlphaTestEnable = 15,
    kRsLastPixel = 16,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsZFunc = 23,
    kRsAlphaRef = 24,
    kRsAlphaFunc = 25,
    kRsDitherEnable = 26,
    kRsAlphaBlendEnable = 27,
    kRsFogEnable = 28,
    kRsSpecularEnable = 29,
    kRsFogColor = 34,
    kRsFogTableMode = 35,
    kRsFogStart = 36,
    kRsFogEnd = 37,
    kRsFogDensity = 38,
    kRsRangeFogEnable = 48,
    kRsTextureFactor = 60,
    kRsClipping = 136,
    kRsLighting = 137,
    kRsAmbient = 139,
    kRsFogVertexMode = 140,
    kRsColorVertex = 141,
    kRsLocalViewer = 142,
    kRsNormalizeNormals = 143,
    kRsDiffuseMaterialSource = 145,
    kRsSpecularMaterialSource = 146,
    kRsAmbientMaterialSource = 147,
    kRsEmissiveMaterialSource = 148,
    kRsColorWriteEnable = 168,
    kRsBlendOp = 171,
    kRsScissorTestEnable = 174,
    // Lies above the highest state named here, 174, so an array of this length can be indexed by
    // state number.
    kRenderStateCount = 256,
};

enum FillMode : uint32_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum CullMode : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };
// Shared by the depth test and the alpha test.
enum CompareFunc : uint32_t {
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8,
};
// Whether the alpha test with this function and reference lets a fragment of this alpha
// (both 0..255) through.
bool AlphaTestPasses(uint32_t func, uint32_t alpha, uint32_t reference);
enum Blend : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11,
};
enum BlendOp : uint32_t {
    kBlendOpAdd = 1,
    kBlendOpSubtract = 2,
    kBlendOpRevSubtract = 3,
    kBlendOpMin = 4,
    kBlendOpMax = 5,
};
// Both fog states use these values; the OpenGL device takes the table mode when it is not kFogNone
// and the vertex mode otherwise.
enum FogMode : uint32_t { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };
// Picks where a lit material colour comes from: the material, the vertex's diffuse colour or its
// specular colour.
enum MaterialSource : uint32_t { kMcsMaterial = 0, kMcsColor1 = 1, kMcsColor2 = 2 };

enum TextureStageState : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    kTssTexCoordIndex = 11,
    kTssTextureTransformFlags = 24,
    kTextureStageStateCount = 33,
};

enum TextureOp : uint32_t {
    // As a colour operation this ends the chain of stages; as an alpha operation alone it hands
    // the current alpha on.
    kTopDisable = 1,
    kTopSelectArg1 = 2,
    kTopSelectArg2 = 3,
    kTopModulate = 4,
    kTopModulate2x = 5,
    kTopModulate4x = 6,
    kTopAdd = 7,
    kTopAddSigned = 8,
    kTopSubtract = 10,
    kTopBlendDiffuseAlpha = 12,
    kTopBlendTextureAlpha = 13,
};
enum TextureArg : uint32_t {
    kTaDiffuse = 0,
    kTaCurrent = 1,
    kTaTexture = 2,
    kTaTFactor = 3,
    kTaSpecular = 4,
    // The low four bits name the source and the bits above modify it, so 0x12 is the texture's
    // value, complemented.
    kTaSelectMask = 0x0F,
    kTaComplement = 0x10,
    kTaAlphaReplicate = 0x20,
};
// The choices sit above the low 16 bits, which leaves those free for the number of a coordinate
// set.
enum TexCoordIndex : uint32_t {
    kTciPassThru = 0,
    kTciCameraSpaceNormal = 0x10000,
    kTciCameraSpacePosition = 0x20000,
    kTciCameraSpaceReflectionVector = 0x30000,
};
enum TextureTransformFlags : uint32_t {
    kTtffDisable = 0,
    kTtffCount1 = 1,
    kTtffCount2 = 2,
    kTtffCount3 = 3,
    kTtffCount4 = 4,
    // A flag combined with a count: 0x103 is three coordinates, projected.
    kTtffProjected = 256,
};

enum SamplerState : uint32_t {
    kSampAddressU = 1,
    kSampAddressV = 2,
    kSampAddressW = 3,
    kSampBorderColor = 4,
    kSampMagFilter = 5,
    kSampMinFilter = 6,
    kSampMipFilter = 7,
    kSampMipMapLodBias = 8,
    kSampMaxMipLevel = 9,
    kSampMaxAnisotropy = 10,
    kSamplerStateCount = 14,
};
// The order is relied on: a test for kTexfLinear or above takes in anisotropic filtering as well.
enum TextureFilter : uint32_t { kTexfNone = 0, kTexfPoint = 1, kTexfLinear = 2, kTexfAnisotropic = 3 };
enum TextureAddress : uint32_t {
    kTaddressWrap = 1,
    kTaddressMirror = 2,
    kTaddressClamp = 3,
    kTaddressBorder = 4,
};

// Float-valued states travel as their bits.
uint32_t FloatBits(float value);
// The inverse of FloatBits: 0x3F800000 gives 1.0f back.
float BitsFloat(uint32_t bits);

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
};

enum LightType : uint32_t { kLightPoint = 1, kLightSpot = 2, kLightDirectional = 3 };

struct Light {
    LightType type = kLightDirectional;
    ColorValue diffuse, specular, ambient;
    Vector3 position;
    // The way the light travels; the OpenGL device negates it to get the direction towards the
    // light.
    Vector3 direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

// Right and bottom lie just outside the area, so the width is right - left and equal edges make an
// empty rectangle.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = kFmtUnknown;
};

// One 16-bit output for each 8-bit input level, per channel.
struct GammaRamp {
    uint16_t red[256], green[256], blue[256];
};
GammaRamp IdentityGammaRamp();
enum GammaFlags : uint32_t { kSgrNoCalibration = 0, kSgrCalibrate = 1 };

enum Caps2 : uint32_t { kCaps2FullScreenGamma = 0x20000, kCaps2CanCalibrateGamma = 0x100000 };
enum DevCapsFlags : uint32_t { kDevCapsHwTransformAndLight = 0x10000 };
// Version 1.1 gives 0xFFFF0101. The minor number must stay below 256, or it would spill into the
// major one. Within one kind of shader, a later version is the larger number, so versions compare
// directly.
constexpr uint32_t PixelShaderVersion(uint32_t major, uint32_t minor) {
    return 0xFFFF0000u | (major << 8) | minor;
}
// The different upper half keeps vertex versions apart from pixel versions: 1.1 is 0xFFFE0101.
constexpr uint32_t VertexShaderVersion(uint32_t major, uint32_t minor) {
    return 0xFFFE0000u | (major << 8) | minor;
}

// The capabilities the game reads.
struct Caps {
    DeviceType deviceType = kDevTypeHal;
    uint32_t adapterOrdinal = 0;
    uint32_t caps2 = 0;
    uint32_t devCaps = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0;
    uint32_t maxActiveLights = 0;
    uint32_t vertexShaderVersion = 0, pixelShaderVersion = 0;
};

enum SwapEffect : uint32_t { kSwapEffectDiscard = 1 };

struct PresentParameters {
    // A zero width or height is refused both at creation and at reset.
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
    Format backBufferFormat = kFmtUnknown;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0, multiSampleQuality = 0;
    SwapEffect swapEffect = kSwapEffectDiscard;
    // A reset compares this with the former value to enter or leave full screen.
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    // Looked at by the creation checks when enableAutoDepthStencil is set.
    Format autoDepthStencilFormat = kFmtUnknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = 0;
};

struct SurfaceDesc {
    Format format = kFmtUnknown;
    ResourceType type = kRTypeSurface;
    uint32_t usage = 0;
    Pool pool = kPoolDefault;
    uint32_t width = 0, height = 0;
};

struct LockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};

enum BackBufferType : uint32_t { kBackBufferMono = 0 };

}  // namespace platform::gfx

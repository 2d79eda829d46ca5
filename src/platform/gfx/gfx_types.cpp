/*
 * Helpers for the graphics values: names for results, the arithmetic of vertex formats and
 * primitive counts, the alpha comparison, bit copies between floats and integers, and the straight
 * gamma ramp. They hold no state, so they can be called in any order.
 */
#include "platform/gfx/gfx_types.h"

#include <cstring>

namespace platform::gfx {

const char* ResultName(HResult hr) {
    switch (hr) {
        case kOk: return "S_OK";
        case kFail: return "E_FAIL";
        case kOutOfMemory: return "E_OUTOFMEMORY";
        case kErrNotAvailable: return "D3DERR_NOTAVAILABLE";
        case kErrInvalidCall: return "D3DERR_INVALIDCALL";
        case kErrOutOfVideoMemory: return "D3DERR_OUTOFVIDEOMEMORY";
        default: return "Unknown";
    }
}

bool IsDepthFormat(Format format) {
    switch (format) {
        case kFmtD16Lockable:
        case kFmtD32:
        case kFmtD15S1:
        case kFmtD24S8:
        case kFmtD24X8:
        case kFmtD24X4S4:
        case kFmtD16: return true;
        default: return false;
    }
}

bool AlphaTestPasses(uint32_t func, uint32_t alpha, uint32_t reference) {
    switch (func) {
        case kCmpNever: return false;
        case kCmpLess: return alpha < reference;
        case kCmpEqual: return alpha == reference;
        case kCmpLessEqual: return alpha <= reference;
        case kCmpGreater: return alpha > reference;
        case kCmpNotEqual: return alpha != reference;
        case kCmpGreaterEqual: return alpha >= reference;
        // kCmpAlways and any number outside the list let the fragment through.
        default: return true;
    }
}

uint32_t VertexCountOf(PrimitiveType type, uint32_t count) {
    switch (type) {
        case kPtPointList: return count;
        case kPtLineList: return count * 2;
        // A strip shares vertices between neighbours: 4 connected lines need 5 vertices. Zero
        // primitives need 0, not 1, hence the test.
        case kPtLineStrip: return count ? count + 1 : 0;
        case kPtTriangleList: return count * 3;
        case kPtTriangleStrip:
        // The first triangle takes three vertices and each later one adds one, so 4 triangles need
        // 6 vertices, where a list would need 12.
        case kPtTriangleFan: return count ? count + 2 : 0;
    }
    return 0;
}

VertexLayout LayoutOf(uint32_t fvf) {
    VertexLayout layout;
    int offset = 0;
    // Elements lie in this fixed order, each starting where the last one ended. For position,
    // normal, diffuse and one texture set (0x152) the offsets are 0, 12, 24 and 28, and the stride
    // is 36.
    if ((fvf & kFvfPositionMask) == kFvfXyz) {
        layout.position = offset;
        layout.positionSize = 3;
        offset += 12;
    } else if ((fvf & kFvfPositionMask) == kFvfXyzRhw) {
        layout.position = offset;
        layout.positionSize = 4;
        offset += 16;
    }
    if (fvf & kFvfNormal) {
        layout.normal = offset;
        offset += 12;
    }
    if (fvf & kFvfDiffuse) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & kFvfSpecular) {
        layout.specular = offset;
        offset += 4;
    }
    uint32_t texCount = (fvf & kFvfTexCountMask) >> 8;
    for (uint32_t i = 0; i < texCount; ++i) {
        // Sets past the second get no offset but still add their 8 bytes, so the stride stays
        // right.
        if (i < 2) layout.texCoord[i] = offset;
        offset += 8;
    }
    layout.stride = offset;
    return layout;
}

uint32_t FloatBits(float value) {
    uint32_t bits;
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules, as a
    // pointer cast would.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

GammaRamp IdentityGammaRamp() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        // 65535 / 255 is 257, so level 128 becomes 32896 and 255 becomes 65535; the product fits
        // an int.
        auto value = static_cast<uint16_t>(i * 65535 / 255);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    return ramp;
}

}  // namespace platform::gfx

/*
 * Answers adapter queries from a stored description, desc_, without touching the display itself,
 * and supplies the parameter checks that device creation shares. Most queries first see whether a
 * failure was set for them, then reject a bad adapter number or null output, and then search the
 * description's lists. The calling order matters where a caller could be told two things: the set
 * failure wins over the argument checks. StandardAdapter fills such a description with fixed
 * values.
 */
#include "platform/gfx/direct3d.h"

#include <algorithm>

namespace platform::gfx {

namespace {

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    // A linear search by operator==, also used with std::pair values, where both halves have to
    // match.
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

uint32_t Direct3D::Release() {
    // The count starts at 1 for the creator, so the call that balances that first reference
    // deletes the object. The object is gone once 0 is returned, so refs_ must not be read after
    // the delete.
    if (--refs_ > 0) return refs_;
    delete this;
    return 0;
}

uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter, Format format) const {
    // An adapter out of range has no modes, so it gives 0 rather than an error code.
    if (adapter >= desc_.adapterCount) return 0;
    return static_cast<uint32_t>(std::count_if(desc_.modes.begin(), desc_.modes.end(),
                                               [&](const DisplayMode& m) { return m.format == format; }));
}

HResult Direct3D::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index,
                                   DisplayMode* mode) const {
    if (Fails(AdapterQuery::kEnumAdapterModes)) return failure_;
    if (adapter >= desc_.adapterCount || !mode) return kErrInvalidCall;
    for (const DisplayMode& m : desc_.modes) {
        if (m.format != format) continue;
        // The index counts modes of the requested format alone, since others are skipped before
        // the decrement. With formats A, B, A in the list, asking for A at index 1 passes the
        // first A (1 to 0), skips B and returns the third entry. Running off the end gives
        // kErrInvalidCall, which ends an enumeration.
        if (index-- == 0) {
            *mode = m;
            return kOk;
        }
    }
    return kErrInvalidCall;
}

HResult Direct3D::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const {
    if (Fails(AdapterQuery::kGetAdapterDisplayMode)) return failure_;
    if (adapter >= desc_.adapterCount || !mode) return kErrInvalidCall;
    *mode = desc_.desktop;
    return kOk;
}

HResult Direct3D::CheckDeviceType(uint32_t adapter, DeviceType, Format displayFormat,
                                  Format backBufferFormat, bool) const {
    if (Fails(AdapterQuery::kCheckDeviceType)) return failure_;
    if (adapter >= desc_.adapterCount) return kErrInvalidCall;
    // The back buffer has to have exactly the display format: with X8R8G8B8 as display format, an
    // A8R8G8B8 back buffer is refused.
    if (!Contains(desc_.deviceFormats, displayFormat) || backBufferFormat != displayFormat)
        return kErrNotAvailable;
    return kOk;
}

HResult Direct3D::CheckDeviceFormat(uint32_t adapter, DeviceType, Format adapterFormat,
                                    uint32_t usage, ResourceType, Format format) const {
    if (Fails(AdapterQuery::kCheckDeviceFormat)) return failure_;
    if (adapter >= desc_.adapterCount) return kErrInvalidCall;
    if (!Contains(desc_.deviceFormats, adapterFormat)) return kErrNotAvailable;
    // Depth usage is answered from the depth list; any other usage, whatever the resource type, is
    // limited to the two 32-bit colour formats.
    if (usage & kUsageDepthStencil)
        return Contains(desc_.depthFormats, format) ? kOk : kErrNotAvailable;
    return format == kFmtA8R8G8B8 || format == kFmtX8R8G8B8 ? kOk : kErrNotAvailable;
}

HResult Direct3D::CheckDepthStencilMatch(uint32_t adapter, DeviceType, Format adapterFormat,
                                         Format, Format depthFormat) const {
    if (Fails(AdapterQuery::kCheckDepthStencilMatch)) return failure_;
    if (adapter >= desc_.adapterCount) return kErrInvalidCall;
    // The mismatch list is asked first, so a pair listed there is refused even when the depth
    // format itself is in depthFormats. The render target format plays no part.
    if (Contains(desc_.depthMismatches, std::make_pair(adapterFormat, depthFormat)))
        return kErrNotAvailable;
    return Contains(desc_.depthFormats, depthFormat) ? kOk : kErrNotAvailable;
}

HResult Direct3D::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) const {
    if (Fails(AdapterQuery::kGetDeviceCaps)) return failure_;
    if (adapter >= desc_.adapterCount || !caps) return kErrInvalidCall;
    *caps = desc_.caps;
    // The stored caps are shared by the adapters, so the ordinal and device type are filled in
    // from the call after the copy.
    caps->adapterOrdinal = adapter;
    caps->deviceType = type;
    return kOk;
}

HResult Direct3D::ValidateCreate(uint32_t adapter, DeviceType type, uint32_t behaviour,
                                 const PresentParameters* parameters, Device** device) const {
    // Both pointers are checked before the first write; from here on the output is null on every
    // refusal, so a caller can't pick up a stale device.
    if (!device || !parameters) return kErrInvalidCall;
    *device = nullptr;
    if (adapter >= desc_.adapterCount || type != kDevTypeHal) return kErrInvalidCall;
    if (!(behaviour & (kCreateHardwareVertexProcessing | kCreateSoftwareVertexProcessing)))
        return kErrInvalidCall;
    if (parameters->backBufferWidth == 0 || parameters->backBufferHeight == 0)
        return kErrInvalidCall;
    // The depth format counts only when an automatic depth buffer is asked for, so it may stay
    // unknown otherwise.
    if (parameters->enableAutoDepthStencil &&
        !Contains(desc_.depthFormats, parameters->autoDepthStencilFormat))
        return kErrNotAvailable;
    return kOk;
}

AdapterDesc StandardAdapter() {
    AdapterDesc desc;
    constexpr uint32_t kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}};
    for (const auto& size : kSizes) desc.modes.push_back({size[0], size[1], 60, kFmtX8R8G8B8});
    desc.desktop = {1024, 768, 60, kFmtX8R8G8B8};
    desc.deviceFormats = {kFmtX8R8G8B8};
    desc.depthFormats = {kFmtD24S8, kFmtD16};
    desc.caps.caps2 = kCaps2FullScreenGamma;
    desc.caps.devCaps = kDevCapsHwTransformAndLight;
    desc.caps.maxTextureWidth = desc.caps.maxTextureHeight = 4096;
    desc.caps.maxTextureBlendStages = desc.caps.maxSimultaneousTextures = 2;
    desc.caps.maxActiveLights = 1;
    desc.caps.vertexShaderVersion = VertexShaderVersion(1, 1);
    desc.caps.pixelShaderVersion = PixelShaderVersion(1, 1);
    return desc;
}

}  // namespace platform::gfx

// The graphics system object: the adapter's display modes, format checks and capabilities,
// and device creation. Queries answer from an adapter description, so tests can offer any
// adapter; the real one offers the game's five resolutions whatever the desktop's size (the
// back buffer is scaled to the screen at present).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gfx_types.h"
#include "platform/window/window.h"

namespace platform::gfx {

struct AdapterDesc {
    uint32_t adapterCount = 1;
    // Every mode in enumeration order; a format's modes are those of that format.
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
    Caps caps;
    // Display formats a device may be made for (CheckDeviceType).
    std::vector<Format> deviceFormats;
    // Depth formats the adapter has (CheckDeviceFormat).
    std::vector<Format> depthFormats;
    // (display, depth) pairs that do not go together (CheckDepthStencilMatch).
    std::vector<std::pair<Format, Format>> depthMismatches;
};

// Which query a test adapter makes fail with an error other than "not available".
enum class AdapterQuery {
    kNone,
    kGetDeviceCaps,
    kEnumAdapterModes,
    kCheckDeviceType,
    kCheckDeviceFormat,
    kCheckDepthStencilMatch,
    kGetAdapterDisplayMode,
};

class Direct3D {
public:
    Direct3D(const Direct3D&) = delete;
    Direct3D& operator=(const Direct3D&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();

    uint32_t GetAdapterCount() const { return desc_.adapterCount; }
    uint32_t GetAdapterModeCount(uint32_t adapter, Format format) const;
    HResult EnumAdapterModes(uint32_t adapter, Format format, uint32_t index,
                             DisplayMode* mode) const;
    virtual HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const;
    HResult CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                            Format backBufferFormat, bool windowed) const;
    HResult CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat,
                              uint32_t usage, ResourceType resourceType, Format format) const;
    HResult CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                   Format renderTargetFormat, Format depthFormat) const;
    HResult GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) const;
    // behaviour: kCreateHardwareVertexProcessing or kCreateSoftwareVertexProcessing.
    virtual HResult CreateDevice(uint32_t adapter, DeviceType type, WindowHandle focusWindow,
                                 uint32_t behaviour, PresentParameters* parameters,
                                 Device** device) = 0;

    // Test adapters: the query that fails, and its result.
    void FailQuery(AdapterQuery query, HResult hr) {
        failing_ = query;
        failure_ = hr;
    }

protected:
    explicit Direct3D(AdapterDesc desc) : desc_(std::move(desc)) {}
    virtual ~Direct3D() = default;
    // The checks CreateDevice shares.
    HResult ValidateCreate(uint32_t adapter, DeviceType type, uint32_t behaviour,
                           const PresentParameters* parameters, Device** device) const;

    AdapterDesc desc_;

private:
    bool Fails(AdapterQuery query) const { return failing_ == query; }

    uint32_t refs_ = 1;
    AdapterQuery failing_ = AdapterQuery::kNone;
    HResult failure_ = kFail;
};

// The adapter of this machine: the five resolutions at 60 Hz in 32-bit colour, 24/8 and 16-bit
// depth, pixel shaders and full-screen gamma.
AdapterDesc StandardAdapter();

// The OpenGL graphics system; null when none is available.
Direct3D* CreateDirect3D(uint32_t sdkVersion);

}  // namespace platform::gfx

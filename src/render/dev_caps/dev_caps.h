// What the adapter's device can do: its capabilities and the display modes whose format a
// device can be made for, each with the depth formats that go with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/direct3d.h"

struct DisplayModeEntry {
    platform::gfx::DisplayMode mode;
    std::vector<platform::gfx::Format> depthFormats;
};

class CDevCaps {
public:
    CDevCaps(platform::gfx::Direct3D* d3d, uint32_t adapter, platform::gfx::DeviceType deviceType,
             bool windowed, std::string name);
    virtual ~CDevCaps();
    CDevCaps(const CDevCaps&) = delete;
    CDevCaps& operator=(const CDevCaps&) = delete;

    // Throws CDXError when a query fails; "not available" only leaves a mode or format out.
    void EnumDisplayModes(const std::vector<platform::gfx::Format>& displayFormats,
                          const std::vector<platform::gfx::Format>& depthFormats);
    std::string Dump() const;

    const platform::gfx::Caps& GetCaps() const { return caps_; }
    const std::vector<DisplayModeEntry>& DisplayModes() const { return modes_; }

protected:
    platform::gfx::Direct3D* d3d_;
    uint32_t adapter_;
    platform::gfx::DeviceType deviceType_;
    bool windowed_;
    platform::gfx::Caps caps_;
    std::vector<DisplayModeEntry> modes_;
    std::string name_;
};

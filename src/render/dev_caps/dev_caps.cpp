/*
 * Lists the display modes an adapter offers for one device type, each with the depth formats
 * usable in it. EnumDisplayModes builds the list by asking Direct3D about each combination, and
 * Dump prints what was kept. A combination reported as not available is skipped, while any other
 * failure throws with the device's name in the message.
 */
#include "render/dev_caps/dev_caps.h"

#include <iomanip>
#include <sstream>

#include "render/dev_caps/dx_error.h"

using namespace platform::gfx;

CDevCaps::CDevCaps(Direct3D* d3d, uint32_t adapter, DeviceType deviceType, bool windowed,
                   std::string name)
    : d3d_(d3d), adapter_(adapter), deviceType_(deviceType), windowed_(windowed),
      name_(std::move(name)) {
    // Holds a reference for this object's lifetime, paired with the Release in the destructor; d3d
    // must not be null.
    d3d_->AddRef();
}

CDevCaps::~CDevCaps() { d3d_->Release(); }

void CDevCaps::EnumDisplayModes(const std::vector<Format>& displayFormats,
                                const std::vector<Format>& depthFormats) {
    const char* name = name_.c_str();
    // Cleared first so that a repeated call starts afresh. If a later query throws, the list keeps
    // just the modes found up to then.
    modes_.clear();
    HResult hr = d3d_->GetDeviceCaps(adapter_, deviceType_, &caps_);
    if (Failed(hr)) throw DX_ERROR(hr, "%s::GetDeviceCaps() Error", name);
    uint32_t adapters = d3d_->GetAdapterCount();
    // Adapters count from zero, so with two of them 0 and 1 pass and 2 throws.
    if (adapter_ >= adapters)
        throw DX_ERROR(0, "%s::GetAdapterCount() Error: %d", name, int(adapters));
    for (Format format : displayFormats) {
        uint32_t count = d3d_->GetAdapterModeCount(adapter_, format);
        for (uint32_t j = 0; j < count; ++j) {
            DisplayModeEntry entry;
            hr = d3d_->EnumAdapterModes(adapter_, format, j, &entry.mode);
            if (Failed(hr)) throw DX_ERROR(hr, "%s::EnumAdapterModes() Error", name);
            Format modeFormat = entry.mode.format;
            // The mode's format is passed as both display and back buffer format, so modes needing
            // a different back buffer format are not considered.
            hr = d3d_->CheckDeviceType(adapter_, deviceType_, modeFormat, modeFormat, windowed_);
            if (hr == kErrNotAvailable) continue;
            if (Failed(hr))
                throw DX_ERROR(hr, "%s::CheckDeviceType() Error: devtype(%d) format(%d) bwindow(%d)",
                               name, int(deviceType_), int(modeFormat), int(windowed_));
            for (Format depth : depthFormats) {
                // First asks whether the format can serve as a depth-stencil surface at all; the
                // match check below then asks whether it works together with this colour format. A
                // depth format must pass both to be kept.
                hr = d3d_->CheckDeviceFormat(adapter_, deviceType_, modeFormat, kUsageDepthStencil,
                                             kRTypeSurface, depth);
                if (hr == kErrNotAvailable) continue;
                if (Failed(hr))
                    throw DX_ERROR(hr, "%s::CheckDeviceFormat() Error: devtype(%d) format(%d) depth(%d)",
                                   name, int(deviceType_), int(modeFormat), int(depth));
                hr = d3d_->CheckDepthStencilMatch(adapter_, deviceType_, modeFormat, modeFormat,
                                                  depth);
                if (hr == kErrNotAvailable) continue;
                if (Failed(hr))
                    throw DX_ERROR(hr,
                                   "%s::CheckDepthStencilMatch() Error: devtype(%d) format(%d) depth(%d)",
                                   name, int(deviceType_), int(modeFormat), int(depth));
                entry.depthFormats.push_back(depth);
            }
            // A mode with no usable depth format is dropped. The entry can be moved from because
            // each pass of the loop builds a new one.
            if (!entry.depthFormats.empty()) modes_.push_back(std::move(entry));
        }
    }
}

std::string CDevCaps::Dump() const {
    std::ostringstream out;
    out << "<==== " << name_ << " ====>\n";
    out << "Adapter Num : " << adapter_ << "\n";
    out << "Device Type : " << uint32_t(deviceType_) << "\n";
    out << "Is Window   : " << (windowed_ ? "true" : "false") << "\n";
    out << "<Display Mode List>\n";
    for (const DisplayModeEntry& entry : modes_) {
        const DisplayMode& m = entry.mode;
        // setw applies just to the next item, so it pads the bracket and not the width. The number
        // after "Depth" is the mode's colour format; the depth formats follow in brackets.
        out << std::setw(4) << "(" << m.width << ", " << m.height << ") " << m.refreshRate
            << "Hz Depth : " << uint32_t(m.format) << ", (";
        for (Format depth : entry.depthFormats) out << uint32_t(depth) << " ";
        out << ")\n";
    }
    return out.str();
}

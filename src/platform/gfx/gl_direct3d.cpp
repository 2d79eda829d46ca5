/*
 * Supplies the OpenGL form of the Direct3D object: a request for a device is checked by the base
 * class first, and only if it passes is it handed to GlDevice with the focus window's SDL window.
 */
#include <SDL.h>

#include "platform/gfx/direct3d.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/window_events.h"

namespace platform::gfx {

namespace {

class GlDirect3D : public Direct3D {
public:
    GlDirect3D() : Direct3D(StandardAdapter()) {}

    HResult CreateDevice(uint32_t adapter, DeviceType type, WindowHandle focusWindow,
                         uint32_t behaviour, PresentParameters* parameters,
                         Device** device) override {
        HResult hr = ValidateCreate(adapter, type, behaviour, parameters, device);
        if (Failed(hr)) return hr;
        return GlDevice::Create(desc_.caps, *parameters, SdlWindowOf(focusWindow), device);
    }

    // The desktop as the window system has it; the described one before video starts.
    HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const override {
        HResult hr = Direct3D::GetAdapterDisplayMode(adapter, mode);
        SDL_DisplayMode desktop;
        // The base class's result and mode stand when its own check fails, when SDL video is not
        // initialised or when the query for display 0 fails, so a failed query is not reported as
        // an error.
        if (!Failed(hr) && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
            *mode = {uint32_t(desktop.w), uint32_t(desktop.h), uint32_t(desktop.refresh_rate),
                     kFmtX8R8G8B8};
        return hr;
    }
};

}  // namespace

Direct3D* CreateDirect3D(uint32_t) { return new GlDirect3D; }

}  // namespace platform::gfx

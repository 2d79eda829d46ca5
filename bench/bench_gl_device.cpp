/*
 * Opens a window, by default on SDL's offscreen driver, and creates a device on it, so that
 * benchmarks can draw and read the picture back. The constructor makes the window, the device and
 * then notes the GL context; the destructor releases the device before the window it draws to. GL
 * calls act on whichever context is current, so a caller that has used another one calls
 * MakeCurrent before drawing here.
 */
#include "bench_gl_device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/window/window_events.h"

using namespace platform::gfx;

namespace {

intptr_t BenchWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace

BenchGlDevice::BenchGlDevice(uint32_t width, uint32_t height) {
    // The last argument of 0 keeps a value the caller has already set. Both must be in place
    // before SDL starts its video driver and GL is loaded.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    platform::RegisterWindowClass({"VLMRBENCH", BenchWindowProc, 0});
    window_ = platform::CreateAppWindow("VLMRBENCH", "bench", 0, 0, int(width), int(height));
    d3d_ = CreateDirect3D(31);
    PresentParameters parameters;
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    parameters.backBufferFormat = kFmtX8R8G8B8;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = kFmtD24S8;
    parameters.presentationInterval = 0x80000000u;
    if (!window_ || Failed(d3d_->CreateDevice(0, kDevTypeHal, window_, kCreateHardwareVertexProcessing,
                                              &parameters, &device_)))
        device_ = nullptr;
    // Kept because another GL user on this thread can make its own context current later.
    context_ = SDL_GL_GetCurrentContext();
}

void BenchGlDevice::MakeCurrent() {
    if (window_) SDL_GL_MakeCurrent(platform::SdlWindowOf(window_), context_);
}

std::vector<uint32_t> BenchGlDevice::BackBufferPixels() {
    std::vector<uint32_t> pixels;
    Surface* back = nullptr;
    if (!device_ || Failed(device_->GetBackBuffer(0, 0, kBackBufferMono, &back))) return pixels;
    LockedRect locked;
    if (!Failed(back->LockRect(&locked, nullptr, kLockReadOnly))) {
        for (uint32_t y = 0; y < back->Height(); ++y) {
            // The pitch counts bytes and may exceed width times 4, so each row is found by its
            // byte offset.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
            pixels.insert(pixels.end(), row, row + back->Width());
        }
        back->UnlockRect();
    }
    back->Release();
    return pixels;
}

BenchGlDevice::~BenchGlDevice() {
    if (device_) device_->Release();
    d3d_->Release();
    if (window_) platform::DestroyAppWindow(window_);
    platform::UnregisterWindowClass("VLMRBENCH");
}

void BenchGlDevice::Finish() { glFinish(); }

GlDeviceCounters BenchGlDevice::Counters(const platform::gfx::Device* device) {
    // The cast gives null for a null pointer too, which also ends in zero counters.
    const auto* gl = dynamic_cast<const GlDevice*>(device);
    return gl ? gl->Counters() : GlDeviceCounters{};
}

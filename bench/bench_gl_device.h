// The GL device on Mesa's software rasteriser in an offscreen window, for the benchmarks that
// draw.
#pragma once

#include <cstdint>

#include "platform/gfx/direct3d.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/window.h"

class BenchGlDevice {
public:
    BenchGlDevice(uint32_t width, uint32_t height);
    ~BenchGlDevice();
    BenchGlDevice(const BenchGlDevice&) = delete;
    BenchGlDevice& operator=(const BenchGlDevice&) = delete;

    // Null when no device could be made.
    platform::gfx::Device* Device() const { return device_; }
    // Waits until the GPU side has drawn everything issued.
    static void Finish();
    // The GL device's counters (zero for another device).
    static platform::gfx::GlDeviceCounters Counters(const platform::gfx::Device* device);

private:
    platform::WindowHandle window_ = nullptr;
    platform::gfx::Direct3D* d3d_ = nullptr;
    platform::gfx::Device* device_ = nullptr;
};

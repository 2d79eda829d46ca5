// The GL device on Mesa's software rasteriser in an offscreen window, for the benchmarks that
// draw.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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
    // Makes the device's GL context the current one again.
    void MakeCurrent();
    // The back buffer, ARGB, rows top first.
    std::vector<uint32_t> BackBufferPixels();
    // Waits until the GPU side has drawn everything issued.
    static void Finish();
    // The GL device's counters (zero for another device).
    static platform::gfx::GlDeviceCounters Counters(const platform::gfx::Device* device);

    // Draws one frame untimed (programs are compiled on first use), then times frames and
    // gives frames per second and the device's work per frame.
    template <class DrawFrame>
    static void TimeFrames(benchmark::State& state, const platform::gfx::Device* device,
                           DrawFrame&& frame) {
        frame();
        Finish();
        const platform::gfx::GlDeviceCounters before = Counters(device);
        for (auto _ : state) {
            frame();
            Finish();
        }
        const platform::gfx::GlDeviceCounters after = Counters(device);
        const double frames = double(std::max<int64_t>(state.iterations(), 1));
        state.counters["fps"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        ReportWork(state, before, after, frames);
    }
    // The device's work per frame between two readings of its counters.
    static void ReportWork(benchmark::State& state, const platform::gfx::GlDeviceCounters& before,
                           const platform::gfx::GlDeviceCounters& after, double frames) {
        state.counters["draws"] = double(after.draws - before.draws) / frames;
        state.counters["triangles"] = double(after.primitives - before.primitives) / frames;
        state.counters["program_switches"] =
            double(after.programSwitches - before.programSwitches) / frames;
        state.counters["uploaded_bytes"] = double(after.bytesUploaded - before.bytesUploaded) / frames;
        state.counters["presents_through_ramp"] =
            double(after.presentsThroughRamp - before.presentsThroughRamp) / frames;
    }

private:
    platform::WindowHandle window_ = nullptr;
    platform::gfx::Direct3D* d3d_ = nullptr;
    platform::gfx::Device* device_ = nullptr;
    void* context_ = nullptr;
};

// Frames per second of the GL device on Mesa's software rasteriser at two back-buffer sizes:
// the stress case (2,000 meshes of 500 lit, textured, fogged triangles, one world matrix each),
// the race-sized frame and the frame shaped as the real race frame; and what a present costs
// through the brightness curves.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_gl_device.h"
#include "options/gamma_control.h"
#include "race_sized_frame.h"

using namespace platform::gfx;
using namespace race_sized_frame;

namespace {

// The ring as a triangle list, non-indexed (its vertices repeated).
std::vector<Vertex> RingListVertices() {
    const std::vector<Vertex> strip = RingVertices(0);
    std::vector<Vertex> list;
    for (uint16_t index : RingIndices()) list.push_back(strip[index]);
    return list;
}

void StressFrames(benchmark::State& state) {
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    BenchGlDevice gl(width, height);
    Device* device = gl.Device();
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }
    std::vector<Vertex> vertices = RingListVertices();
    VertexBuffer* buffer = nullptr;
    const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), kUsageWriteOnly, fvf,
                               kPoolManaged, &buffer);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    buffer->Unlock();
    Texture* texture = nullptr;
    device->CreateTexture(kTextureSize, kTextureSize, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture);
    LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const std::vector<uint32_t> texels = CheckerTexels(0xFFFFFFFF, 0xFF808080);
    std::memcpy(locked.bits, texels.data(), texels.size() * 4);
    texture->UnlockRect(0);
    SetUpScene(device, width, height);
    device->SetTexture(0, texture);
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));

    const std::vector<Matrix> worlds = GridWorlds(2000, 50);
    BenchGlDevice::TimeFrames(state, device, [&] {
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (const Matrix& world : worlds) {
            device->SetTransform(kTsWorld, &world);
            device->DrawPrimitive(kPtTriangleList, 0, kTrianglesPerMesh);
        }
        device->EndScene();
        device->Present();
    });
    texture->Release();
    buffer->Release();
}

void RaceSizedFrames(benchmark::State& state) {
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    BenchGlDevice gl(width, height);
    if (!gl.Device()) {
        state.SkipWithError("no GL device");
        return;
    }
    const bool matched = state.range(2) != 0;
    state.SetLabel(matched ? "shaped as the race frame" : "race-sized");
    DeviceFrame frame(gl.Device(), width, height, matched ? kRaceMatched : kRaceSized);
    BenchGlDevice::TimeFrames(state, gl.Device(), [&] { frame.Draw(); });
}

// A cleared frame presented through the brightness curve of the option's level: level 3 runs
// through the middle and keeps every level (a plain copy), level 5 brightens (the ramp lookup).
void PresentFrames(benchmark::State& state) {
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    const float middle = state.range(2) == 3 ? 0.5f : 0.6f;
    BenchGlDevice gl(width, height);
    Device* device = gl.Device();
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }
    SplinePoint points[3] = {{0.0f, 0.0f, 0.0f}, {127.5f, middle, 0.0f}, {255.0f, 1.0f, 0.0f}};
    float samples[256];
    SampleSplineCurve(points, 3, samples, 256);
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(double(samples[i]) * 65535.0);
    device->SetGammaRamp(0, kSgrCalibrate, &ramp);
    BenchGlDevice::TimeFrames(state, device, [&] {
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF406080, 1.0f, 0);
        device->Present();
    });
}

// CPU time is the whole process's: the rasteriser's threads draw most of a frame.
BENCHMARK(StressFrames)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RaceSizedFrames)->Args({640, 480, 0})->Args({1024, 768, 0})->Args({640, 480, 1})->Args({1024, 768, 1})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK(PresentFrames)->Args({1024, 768, 3})->Args({1024, 768, 5})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

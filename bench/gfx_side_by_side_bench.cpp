// The race-sized frame, and the frame shaped as the real race frame, through the game's
// graphics layer and through the plain GL reference, in one run: frames per second of each and
// the layer's time over the reference's. The two pictures must agree within 2/255 on every
// channel, or the benchmark fails. Run it with LP_NUM_THREADS=2 and with the machine's cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "bench_gl_device.h"
#include "gl_reference_frame.h"
#include "race_sized_frame.h"

using namespace race_sized_frame;

namespace {

int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return largest;
}

void LayerAgainstReference(benchmark::State& state) {
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    const bool matched = state.range(2) != 0;
    const FrameShape shape = matched ? kRaceMatched : kRaceSized;
    state.SetLabel(matched ? "shaped as the race frame" : "race-sized");
    BenchGlDevice gl(width, height);
    if (!gl.Device()) {
        state.SkipWithError("no GL device");
        return;
    }
    DeviceFrame layer(gl.Device(), width, height, shape);
    GlReferenceFrame reference(width, height, shape);
    if (!reference.Ready()) {
        state.SkipWithError("no reference");
        return;
    }
    gl.MakeCurrent();
    layer.Draw();
    const std::vector<uint32_t> layerPixels = gl.BackBufferPixels();
    reference.Draw();
    const int difference = LargestDifference(layerPixels, reference.Pixels());
    state.counters["largest_difference"] = difference;
    // A blank picture would agree with anything.
    state.counters["drawn_share"] =
        double(std::count_if(layerPixels.begin(), layerPixels.end(),
                             [](uint32_t argb) { return (argb & 0xFFFFFF) != 0; })) /
        double(std::max<size_t>(layerPixels.size(), 1));
    if (difference > 2) {
        state.SkipWithError("the pictures differ");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double layerSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        gl.MakeCurrent();
        layer.Draw();
        BenchGlDevice::Finish();
        auto middle = Clock::now();
        reference.Draw();
        BenchGlDevice::Finish();
        auto end = Clock::now();
        layerSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = double(state.iterations());
    state.counters["layer_fps"] = layerSeconds > 0 ? frames / layerSeconds : 0;
    state.counters["reference_fps"] = referenceSeconds > 0 ? frames / referenceSeconds : 0;
    state.counters["ratio"] = referenceSeconds > 0 ? layerSeconds / referenceSeconds : 0;
}

BENCHMARK(LayerAgainstReference)
    ->Args({640, 480, 0})
    ->Args({1024, 768, 0})
    ->Args({640, 480, 1})
    ->Args({1024, 768, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

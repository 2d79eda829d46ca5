// One race frame as the player sees it on llvmpipe: eight machines of different types on
// course 8 (or the course VLMR_BENCH_COURSE=c names, 0..11) with its scenery, the HUD's
// pictures and the minimap, drawn by the race's own draw and the renderer's frame, at 640×480
// and 1024×768, with the effects of "MAX-QUALITY" (the default, with the fine glare), of
// "HI-QUALITY" and of "HI-PERFORMANCE" (none). Reports frames per second against 60 and the
// spread of the frame times; also the peak memory while a race frame is built and drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_frame.h"
#include "app/game_state.h"
#include "bench_gl_device.h"
#include "peak_resident.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "platform/gfx/direct3d.h"
#include "platform/window/window.h"
#include "race/scene/race_packs.h"
#include "render/frame_render.h"
#include "render/renderer.h"
#include "support/data_working_folder.h"
#include "support/race/race_field.h"

namespace {

intptr_t FrameWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

constexpr const char* kNoCourse = "VLMR_BENCH_COURSE takes a course from 0 to 11";

// The course VLMR_BENCH_COURSE names, course 8 without it; -1 when it names none.
int ChosenCourse() {
    const char* text = std::getenv("VLMR_BENCH_COURSE");
    if (!text) return testing_support::kRaceFieldCourse;
    int course = -1;
    const char* end = text + std::strlen(text);
    const auto read = std::from_chars(text, end, course);
    return read.ec == std::errc() && read.ptr == end && course >= 0 && course < kRaceCourseCount
               ? course
               : -1;
}

// The renderer on Mesa in an offscreen window, with the race of eight machines set up on the
// course.
class RaceFrame {
public:
    RaceFrame(int width, int height, int effectLevel, int course) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        options_.SetDefaults();
        options_.SetEffectLevel(effectLevel);
        g_optionData = &options_;
        GetEffectOptionEx().SetDefaults();
        g_screenWidth = width;
        g_screenHeight = height;
        platform::RegisterWindowClass({"VLMRFRAME", FrameWindowProc, 0});
        window_ = platform::CreateAppWindow("VLMRFRAME", "race frame", 0, 0, width, height);
        g_d3d = platform::gfx::CreateDirect3D(31);
        if (!window_ || !g_d3d || InitRender(window_) != 0 || chdir(testing_support::GameWorkingDir().c_str()) != 0) return;
        ready_ = testing_support::SetUpRaceField(course);
    }
    ~RaceFrame() {
        testing_support::TearDownRaceField();
        ShutdownRender();
        if (g_d3d) g_d3d->Release();
        g_d3d = nullptr;
        if (window_) platform::DestroyAppWindow(window_);
        g_optionData = nullptr;
    }
    bool Ready() const { return ready_; }
    static void Draw() {
        testing_support::QueueRaceField();
        RenderFrame();
    }

private:
    COptionData options_{};
    platform::WindowHandle window_ = nullptr;
    bool ready_ = false;
};

void BM_RaceFrame(benchmark::State& state) {
    const int course = ChosenCourse();
    if (course < 0) return state.SkipWithError(kNoCourse);
    RaceFrame frame(int(state.range(0)), int(state.range(1)), int(state.range(2)), course);
    if (!frame.Ready()) return state.SkipWithError("no renderer");
    state.SetLabel("course " + std::to_string(course));
    // The first frame compiles the programs it needs.
    RaceFrame::Draw();
    BenchGlDevice::Finish();
    const platform::gfx::GlDeviceCounters before = BenchGlDevice::Counters(g_d3dDevice);
    std::vector<double> frameMs;
    const auto start = std::chrono::steady_clock::now();
    auto frameStart = start;
    for (auto _ : state) {
        RaceFrame::Draw();
        BenchGlDevice::Finish();
        const auto frameEnd = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
        frameStart = frameEnd;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = seconds > 0 ? double(state.iterations()) / seconds : 0;
    state.counters["frames_per_second"] = fps;
    state.counters["percent_of_60"] = fps / 60 * 100;
    if (!frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["frame_ms_median"] = frameMs[frameMs.size() / 2];
        state.counters["frame_ms_p90"] = frameMs[frameMs.size() * 9 / 10];
        state.counters["frame_ms_max"] = frameMs.back();
    }
    BenchGlDevice::ReportWork(state, before, BenchGlDevice::Counters(g_d3dDevice),
                              double(std::max<int64_t>(state.iterations(), 1)));
}
// CPU time is the whole process's: the rasteriser's threads draw most of a frame.
// Arguments: width, height, "EFFECT" level (4 "MAX-QUALITY", 3 "HI-QUALITY", 0
// "HI-PERFORMANCE").
BENCHMARK(BM_RaceFrame)
    ->Args({640, 480, 4})
    ->Args({1024, 768, 4})
    ->Args({640, 480, 3})
    ->Args({1024, 768, 3})
    ->Args({640, 480, 0})
    ->Args({1024, 768, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The peak resident memory while a race frame of eight machines at 1024×768 is built and
// drawn with the default effects. The peak is reset first, so what earlier benchmarks left
// resident counts but their own peaks do not; run alone
// (--benchmark_filter=BM_RaceFramePeakMemory) for the race's figure from a fresh process.
void BM_RaceFramePeakMemory(benchmark::State& state) {
    if (!ResetPeakResident()) return state.SkipWithError("the peak cannot be reset");
    const int course = ChosenCourse();
    if (course < 0) return state.SkipWithError(kNoCourse);
    long peakKb = 0;
    for (auto _ : state) {
        RaceFrame frame(1024, 768, 4, course);
        if (!frame.Ready()) return state.SkipWithError("no renderer");
        for (int i = 0; i < 10; ++i) RaceFrame::Draw();
        BenchGlDevice::Finish();
        peakKb = std::max(peakKb, PeakResidentKb());
    }
    state.counters["peak_resident_mb"] = double(peakKb) / 1024;
}
BENCHMARK(BM_RaceFramePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The race effects as shares of the 16.7 ms frame, the CPU's work (stepping, ordering, filling
// vertices) apart from llvmpipe's (the draws, waited for): the three particle pools full, 127
// sparks with their 512 lines, 32 smoke trails as long as their presets let them grow, and
// 1024 quad marks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>

#include "app/game_random.h"
#include "app/game_state.h"
#include "bench_gl_device.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/effects/particle_pools.h"
#include "race/effects/quad_marks.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/scene/race_state.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"

using namespace platform::gfx;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sets the counters from the summed CPU and GPU seconds.
void Report(benchmark::State& state, double cpu, double gpu) {
    // A run with no iterations divides by 1 instead of 0. For example, 0.5 s summed over 300
    // iterations is 1.67 ms each, which is 10 percent of the frame.
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["cpu_percent_of_frame"] = cpu / n / kFrameSeconds * 100.0;
    state.counters["llvmpipe_percent_of_frame"] = gpu / n / kFrameSeconds * 100.0;
}

// The device made current for the effects, with the camera looking down −z.
class EffectsDevice {
public:
    // The member gl_ is built before this body runs, so its device can be published through
    // g_d3dDevice, which Ready and Timed read.
    EffectsDevice() : gl_(640, 480) {
        g_d3dDevice = gl_.Device();
        g_screenWidth = 640;
        g_screenHeight = 480;
        ResetCamera();
        SetProjection(45, 640.0f / 480.0f);
    }
    // This body runs before gl_ is destroyed, so the global is cleared while the device still
    // exists and is not left pointing at a dead one.
    ~EffectsDevice() { g_d3dDevice = nullptr; }
    bool Ready() const { return g_d3dDevice != nullptr; }

    // The draws issued by `draw`, waited for.
    template <class Draw>
    static double Timed(Draw draw) {
        const auto start = Clock::now();
        g_d3dDevice->BeginScene();
        draw();
        g_d3dDevice->EndScene();
        // Rasterising goes on after the calls return, so without this wait the time would cover
        // little more than issuing the draws.
        BenchGlDevice::Finish();
        return Since(start);
    }

private:
    BenchGlDevice gl_;
};

// No EffectsDevice is made: drawing the pools only queues work, which is dropped undrawn, so the
// GPU share is reported as 0.
void BM_ParticlePoolsFull(benchmark::State& state) {
    static CParticlePool* pools[3] = {&g_boostParticles, &g_wheelParticles, &g_flashParticles};
    GameSrand(1);
    ResetCamera();
    const Matrix4 at = MatrixTranslation(0, 0, -200);
    for (int i = 0; i < kParticleSlots; ++i) {
        g_boostParticles.EmitBoost(&at, 1);
        g_wheelParticles.EmitWheel(&at, {1, 0, 0});
        g_flashParticles.EmitFlash(at, 1);
    }
    while (g_wheelParticles.LiveCount() < kParticleSlots - 1) g_wheelParticles.EmitWheel(&at, {1, 0, 0});
    // Lives this long keep the particles from expiring during the timed updates, so the load stays
    // the same from one iteration to the next.
    for (CParticlePool* pool : pools)
        for (int i = 0; i < kParticleSlots - 1; ++i) pool->Slot(i).life = INT_MAX / 2;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (CParticlePool* pool : pools) pool->Update();
        LoadIdentityMatrix();
        for (CParticlePool* pool : pools) pool->Draw();
        cpu += Since(start);
        // Without this the queues would grow with each iteration. It comes after the CPU time is
        // summed, so the counter leaves it out.
        ClearDrawQueues();
    }
    for (CParticlePool* pool : pools) pool->Clear();
    Report(state, cpu, 0);
}
BENCHMARK(BM_ParticlePoolsFull)->Unit(benchmark::kMillisecond);

void BM_SparksAndLines(benchmark::State& state) {
    EffectsDevice device;
    if (!device.Ready()) return state.SkipWithError("no GL device");
    COptionData options;
    options.SetEffectLevel(2);
    g_optionData = &options;
    GetEffectOptionEx().spark = 0;
    g_racePhase = {};
    CSparkTrails sparks;
    sparks.Create();
    sparks.Arm(true);
    double cpu = 0, gpu = 0;
    // Moves the emission point between iterations: tick 0 gives x = −25, tick 49 gives 24, and
    // tick 50 is back at −25.
    int tick = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        while (sparks.Count() < 127) sparks.Emit({float(tick % 50) - 25, 10, -150}, {0.5f, 2, 0});
        // Each iteration starts with no lines, since 127 sparks adding one a step make 127 × 4 =
        // 508, and a fifth step would pass 512.
        sparks.ClearLines();
        for (int step = 0; step < 4; ++step) sparks.Update();  // four steps fill 508 lines
        sparks.UpdateView();
        cpu += Since(start);
        gpu += EffectsDevice::Timed([&] { sparks.Draw(); });
        ++tick;
    }
    sparks.Destroy();
    // The global points at the local `options`, so it must be cleared before this function
    // returns.
    g_optionData = nullptr;
    Report(state, cpu, gpu);
}
BENCHMARK(BM_SparksAndLines)->Unit(benchmark::kMillisecond);

void BM_SmokeTrails(benchmark::State& state) {
    EffectsDevice device;
    if (!device.Ready()) return state.SkipWithError("no GL device");
    g_racePhase = {};
    CSmokeManager& smoke = GetSmokeManager();
    smoke.Create(1, 2);
    for (int i = 0; i < kSmokeSlots; ++i) smoke.Spawn(1);  // spacing 2, life 80: 40 rings
    double cpu = 0, gpu = 0;
    int frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // Nozzles stand in rows of eight, 30 apart in x and 20 in y. Nozzle 9 in frame 40 is at x
        // = 30 − 105 + 20 = −55 and y = 20 − 30 = −10.
        for (int i = 0; i < kSmokeSlots; ++i) {
            // Each nozzle sweeps across the view, so the rings stay on the screen.
            const float x = float(i % 8) * 30 - 105 + float(frame % 80) * 0.5f;
            // The quarter turn comes before the translation, so the nozzle turns in place and its
            // position stays at x, y, −300.
            const Matrix4 at = MatrixMultiply(MatrixRotationY(1.5707963f),
                                              MatrixTranslation(x, float(i / 8) * 20 - 30, -300));
            smoke.AddPoint(i, at, {}, 20);
        }
        smoke.UpdateAll();
        cpu += Since(start);
        gpu += EffectsDevice::Timed([&] { smoke.RenderAll(0); });
        ++frame;
    }
    // The manager is shared and outlives this function, so it is emptied here while `device` still
    // exists.
    smoke.Destroy();
    Report(state, cpu, gpu);
}
BENCHMARK(BM_SmokeTrails)->Unit(benchmark::kMillisecond);

void BM_QuadMarks(benchmark::State& state) {
    EffectsDevice device;
    if (!device.Ready()) return state.SkipWithError("no GL device");
    CQuadMarkBatch& marks = GetQuadMarksA();
    marks.Create(1024);
    double cpu = 0, gpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 1024; ++i) {
            // The matrix is reset for each quad, as the translations would otherwise add up. The
            // marks form a 32 by 32 grid: quad 33 lands at x = 8 − 128 = −120, y = 6 − 96 = −90.
            LoadIdentityMatrix();
            TranslateMatrix(float(i % 32) * 8 - 128, float(i / 32) * 6 - 96, -400);
            marks.AddQuad(0);
        }
        cpu += Since(start);
        gpu += EffectsDevice::Timed([&] { marks.Render(); });
        // Empties the batch, created for 1024 quads, so that the next iteration's 1024 fit. This
        // falls outside both summed times.
        marks.Clear();
    }
    marks.Release();
    Report(state, cpu, gpu);
}
BENCHMARK(BM_QuadMarks)->Unit(benchmark::kMillisecond);

}  // namespace

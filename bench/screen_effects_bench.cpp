// A race frame (course 2, eight machines, the player's car on the CPU driver) on llvmpipe at
// 640 × 480 and 1024 × 768, with each screen effect as a ratio to the same frame without it:
// the mirror, the glare (normal and high quality), the motion blur running (normal and high)
// and the streak overlay. Frames with and without the effect alternate, so both see the same
// stretch of the race.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "app/app_frame.h"
#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/gamma_control.h"
#include "options/option_data.h"
#include "platform/gfx/direct3d.h"
#include "race/camera/camera.h"
#include "race/effects/streak_overlay.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "render/ex_render.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/data_working_folder.h"

using namespace platform::gfx;

namespace {

using Clock = std::chrono::steady_clock;

// The values travel as benchmark arguments, which are int64_t.
enum Effect : int64_t { kMirror, kGlareNormal, kGlareHigh, kBlurNormal, kBlurHigh, kStreaks };

intptr_t WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

// The real renderer in an offscreen window with a race under way.
class RaceFrame {
public:
    // Each failure returns with ready_ still false, and the caller checks Ready() before using the
    // frame. The order matters: options and screen size are in place before the renderer starts,
    // and the renderer before the race scene.
    RaceFrame(int width, int height, bool high) {
        // The final 0 keeps a value already set in the environment, so a run can choose another
        // driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (chdir(testing_support::GameWorkingDir().c_str()) != 0) return;
        options_.SetDefaults();
        options_.SetEffectLevel(high ? 4 : 3);
        saved_ = g_optionData;
        g_optionData = &options_;
        GetEffectOptionEx().SetDefaults();
        g_screenWidth = width;
        g_screenHeight = height;
        platform::RegisterWindowClass({"VLMRFXBENCH", WindowProc, 0});
        window_ = platform::CreateAppWindow("VLMRFXBENCH", "bench", 0, 0, width, height);
        g_d3d = CreateDirect3D(31);
        if (!window_ || !g_d3d || InitRender(window_) != 0 || !g_exRender) return;
        ResetGameState();
        g_gameState.scene = kSceneRace;
        g_gameState.raceKind = 0;
        g_gameState.raceMode = 3;
        g_gameState.seriesRaceIndex = 4;  // course 2
        RaceSceneInit();
        g_gameState.racers[g_gameState.playerRacer].SetAutopilot(1);
        while (g_racePhase.current != kRaceRacing) RaceSceneUpdate();
        ready_ = true;
    }
    // Takes things down in reverse: scene, renderer, Direct3D, window. The options pointer goes
    // back last, since the steps before it may still read options_.
    ~RaceFrame() {
        if (ready_) RaceSceneExit();
        ShutdownRender();
        if (g_d3d) g_d3d->Release();
        g_d3d = nullptr;
        if (window_) platform::DestroyAppWindow(window_);
        platform::UnregisterWindowClass("VLMRFXBENCH");
        g_optionData = saved_;
    }
    bool Ready() const { return ready_; }

    // Refilling the time keeps the race from running out. If it leaves the racing phase all the
    // same, the phase is set straight back without a new RaceSceneInit, so the race continues from
    // where it was.
    void Step() {
        g_raceState.timeLeft = 600;
        RaceSceneUpdate();
        if (g_racePhase.current != kRaceRacing) g_racePhase.current = kRaceRacing;
    }
    // One frame, drawn to the end.
    static double Draw() {
        // The clock covers the drawing alone, as Step and Switch run outside it. glFinish waits
        // until GL has completed its work; without it much of the cost could fall outside the
        // measured time.
        const auto start = Clock::now();
        ResetMatrixStack();
        ApplyCameraTransforms();
        RaceSceneDraw();
        RenderFrame();
        glFinish();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    COptionData options_;
    COptionData* saved_ = nullptr;
    platform::WindowHandle window_ = nullptr;
    bool ready_ = false;
};

// Switches the effect on or off for the next frame.
void Switch(Effect effect, bool on, CStreakOverlay& streaks) {
    CExRender& ex = *g_exRender;
    g_optionData->CycleExRenderMode(on && effect == kMirror ? 1 : 0);
    g_mirrorAllowed = on && effect == kMirror ? 1 : 0;
    if (on && (effect == kGlareNormal || effect == kGlareHigh))
        ex.EnableGlare();
    else
        ex.DisableGlare();
    // The frame without the effect resets the blur, so it has to be started anew for each frame
    // with it.
    if (on && (effect == kBlurNormal || effect == kBlurHigh))
        ex.StartMotionBlur(224);
    else
        ex.ResetMotionBlur();
    if (on && effect == kStreaks) {
        streaks.UpdateEnable();
        streaks.Update();
        streaks.EmitSix();
    } else {
        streaks.SwitchOff();
    }
}

void BM_RaceFrameWithEffect(benchmark::State& state) {
    // The argument is the width; the height follows at 4:3, so 1024 gives 768.
    const int width = int(state.range(0)), height = width * 3 / 4;
    const auto effect = static_cast<Effect>(state.range(1));
    // Only the high variants raise the effect level, and they raise it for the frames without the
    // effect too, so the ratio compares equal settings.
    const bool high = effect == kGlareHigh || effect == kBlurHigh;
    RaceFrame frame(width, height, high);
    if (!frame.Ready()) {
        state.SkipWithError("no race frame");
        return;
    }
    CStreakOverlay streaks;
    streaks.Create(true);
    // The global points at a local. It is cleared after the loop because streaks is destroyed
    // before frame, whose destructor still shuts down the scene.
    g_streakOverlay = &streaks;
    g_exRender->EnableMotionBlur();
    double with = 0, without = 0;
    for (auto _ : state) {
        // Both halves advance one step before drawing, so an iteration covers two steps and the
        // paired frames lie one step apart. The benchmark's own time includes those steps; the
        // counters do not.
        frame.Step();
        Switch(effect, false, streaks);
        without += RaceFrame::Draw();
        frame.Step();
        Switch(effect, true, streaks);
        with += RaceFrame::Draw();
    }
    g_streakOverlay = nullptr;
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["frame_ms_without"] = without / n * 1000.0;
    state.counters["frame_ms_with"] = with / n * 1000.0;
    // A frame of 10 ms without the effect and 12 ms with it gives 1.2.
    state.counters["ratio"] = without > 0 ? with / without : 0.0;
}
// Two widths by six effects make twelve runs, each building its own RaceFrame.
BENCHMARK(BM_RaceFrameWithEffect)
    ->ArgsProduct({{640, 1024},
                   {kMirror, kGlareNormal, kGlareHigh, kBlurNormal, kBlurHigh, kStreaks}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

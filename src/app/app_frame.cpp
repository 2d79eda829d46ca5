/*
 * Brings the program up, runs its frames and takes it down again. RunGame calls RunStartup, then
 * loops: a waiting window message is handled first, and only when none is waiting does RunFrame
 * draw, choose a step count and advance the game through RunFixedSteps. Each way out of RunGame
 * passes through ExitApplication and ShutdownAll, whose two flags turn a second call into a no-op.
 * The engine objects sit in globals that start-up fills one by one, so shutdown must cope with
 * those still null.
 */
#include "app/app_frame.h"

#include <clocale>

#include "app/frame_timer.h"
#include "app/game_state.h"
#include "app/scene_manager.h"
#include "fonts/font_groups.h"
#include "input/input_devices.h"
#include "net/lobby/text_input.h"
#include "net/race/race_peer.h"
#include "options/gamma_control.h"
#include "packs/model_manager.h"
#include "packs/startup_loader.h"
#include "packs/texture_manager.h"
#include "platform/window/clock.h"
#include "race/camera/camera.h"
#include "race/effects/quad_marks.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/effects/streak_overlay.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "save/program_crc.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"

platform::WindowHandle g_mainWindow = nullptr;
platform::gfx::Direct3D* g_d3d = nullptr;

namespace {

constexpr char kClassName[] = "VLMR";
constexpr char kWindowTitle[] = "Velmorant Ver 2.10QX-A";
constexpr int kIconResource = 101;
constexpr uint32_t kSdkVersion = 31;
constexpr int kLoadingDots = 8;
// Loaded in this order with a loading screen after each pack, so progress is drawn as 0 to 4 and
// stands at 5 after the loop.
constexpr int kStartupModelPacks[] = {48, 0, 83, 82, 121};
constexpr int kMenuTexturePacks[] = {1};

// "The models failed to load." and "Sprite set A / B failed to load.", in CP932.
constexpr char kModelLoadFailed[] =
    "\x83\x82\x83\x66\x83\x8b\x82\xcc\x83\x8d\x81\x5b\x83\x68\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42";
constexpr char kSpriteALoadFailed[] =
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x28\x41\x29\x82\xcc\x83\x8d\x81\x5b\x83\x68\x82"
    "\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
constexpr char kSpriteBLoadFailed[] =
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x28\x42\x29\x82\xcc\x83\x8d\x81\x5b\x83\x68\x82"
    "\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
constexpr char kSoundFailed[] = "File not found, sample will now quit";
constexpr char kSoundCaption[] = "TRVX Sound Ctrl";

// True from the end of StartSystems until ShutdownAll begins; while it is false ShutdownAll
// returns at once.
bool g_systemsStarted = false;
bool g_exited = false;

// The step table holds plain function pointers, so these wrappers look up g_sparkTrails at each
// call; the object is created late in start-up.
void ClearSparkLines() { g_sparkTrails->ClearLines(); }
void UpdateSparks() { g_sparkTrails->Update(); }
void UpdateSparkView() { g_sparkTrails->UpdateView(); }

// The box gets no owner window, so it can appear before g_mainWindow exists.
void ShowError(const char* text) {
    platform::ShowMessageBox(nullptr, text, kClassName, platform::kMbOk | platform::kMbIconError);
}

// Each failed start-up step shows its own box (or none) and leaves through here.
int FailStartup() {
    // After FailModelLoad the program is already shut down, and g_exited makes this second call do
    // nothing.
    ExitApplication();
    return 1;
}

bool RunStartup(const std::string& commandLine) {
    if (commandLine.find("/gc") != std::string::npos) WriteProgramCrcFile();
    // Must come before the LC_NUMERIC call: LC_ALL sets that category too and would undo it.
    std::setlocale(LC_ALL, "");
    // Numbers read and write the same in every locale.
    std::setlocale(LC_NUMERIC, "C");
    platform::RegisterWindowClass({kClassName, MainWndProc, kIconResource});

    // Also takes g_screenWidth and g_screenHeight from the loaded options, so it must run before
    // the window is created with them.
    StartSystems();
    g_systemsStarted = true;
    ResetGameState();
    ResetCamera();

    g_d3d = platform::gfx::CreateDirect3D(kSdkVersion);
    if (!g_d3d) return false;
    g_mainWindow = platform::CreateAppWindow(kClassName, kWindowTitle, 100, 100, g_screenWidth,
                                             g_screenHeight);
    if (!g_mainWindow) return false;
    if (InitRender(g_mainWindow) < 0) return false;
    if (CreateSpriteLayer() < 0) return false;
    CreateIntroTextures();
    for (int i = 0; i < 4; ++i) DrawLoadingScreen(kLoadingDots, 0);
    if (InitInput(nullptr, g_mainWindow) < 0) return false;

    DrawLoadingScreen(kLoadingDots, 0);
    if (InitSound(g_mainWindow) < 0) {
        platform::ShowMessageBox(nullptr, kSoundFailed, kSoundCaption, platform::kMbOk);
        return false;
    }

    DrawLoadingScreen(kLoadingDots, 0);
    int progress = 0;
    for (int pack : kStartupModelPacks) {
        if (!LoadStartupPack(pack)) return false;
        DrawLoadingScreen(kLoadingDots, progress);
        ++progress;
    }
    int dots = kLoadingDots;
    g_startupLoader = new CStartupLoader;
    if (!g_startupLoader->OpenArchives(dots, progress)) {
        FailModelLoad();
        return false;
    }

    if (!LoadTexturePack(0)) {
        ShowError(kSpriteALoadFailed);
        return false;
    }
    DrawLoadingScreen(kLoadingDots, progress++);
    for (int pack : kMenuTexturePacks) {
        if (!LoadTexturePack(pack)) {
            ShowError(kSpriteBLoadFailed);
            return false;
        }
    }
    DrawLoadingScreen(kLoadingDots, progress++);

    g_fontGroups = new CFontGroupManager;
    if (!g_fontGroups->Init(16)) return false;
    g_mirrorFontGroups = new CFontGroupManager;
    if (!g_mirrorFontGroups->Init(16)) return false;
    if (!CreateStandardFontGroups()) return false;

    // The streak overlay's Create asks this object about full-screen gamma, so the control must be
    // initialised first.
    g_gammaControl = new CGammaControl;
    if (!g_gammaControl->Init()) return false;
    g_streakOverlay = new CStreakOverlay;
    if (!g_streakOverlay->Create(g_gammaControl->SupportsFullScreenGamma())) return false;
    g_sparkTrails = new CSparkTrails;
    if (!g_sparkTrails->Create()) return false;
    if (!GetQuadMarksB().Create(-1)) return false;
    if (!GetQuadMarksA().Create(1024)) return false;

    ReleaseIntroTextures();
    platform::ShowAppWindow(g_mainWindow);
    platform::UpdateAppWindow(g_mainWindow);
    return true;
}

}  // namespace

// Filled by position in the order of FixedStepCalls. The members share one type, so two swapped
// entries would still compile.
const FixedStepCalls kGameStepCalls = {
    MapGameControls, ClearSparkLines, UpdateScene,    UpdateSparks,
    UpdateCamera,    UpdateSparkView, LatchInputState,
};

// Devices are read once a frame, but the controls are mapped and the input latched in each step.
// The spark view comes after the camera's update.
void RunFixedSteps(const FixedStepCalls& calls) {
    for (int step = 0; step < g_stepCount; ++step) {
        calls.mapControls();
        calls.clearSparkLines();
        calls.updateScene();
        calls.updateSparks();
        calls.updateCamera();
        calls.updateSparkView();
        calls.latchInput();
    }
}

// Also filled by position. The lambdas capture nothing, so they convert to function pointers, and
// they read g_frameTimer only when called.
const FrameCalls kGameFrameCalls = {
    [] { g_frameTimer->BeginFrame(); },
    ApplyCameraTransforms,
    DrawScene,
    [] { GetSmokeManager().UpdateAll(); },
    [] { g_frameTimer->Mark(1); },
    RenderFrame,
    [] { g_frameTimer->ComputeSteps(); },
    ResetMatrixStack,
    [] { ReadInputDevices(); },
    &kGameStepCalls,
    [] { g_frameTimer->Mark(7); },
    [] { g_frameTimer->EndFrame(); },
    [] { g_frameTimer->WaitFrame(); },
};

bool RunFrame(const FrameCalls& calls) {
    calls.beginFrame();
    calls.applyCamera();
    calls.drawScene();
    calls.updateSmoke();
    calls.markDrawn();
    // A failed render leaves before the steps and the wait, so the game state does not advance;
    // RunGame then ends with 1.
    if (calls.renderFrame() < 0) return false;
    calls.computeSteps();
    calls.resetMatrices();
    calls.readInput();
    RunFixedSteps(*calls.steps);
    calls.markStepped();
    // Must precede the wait, so that the measured duration holds the frame's work and not its idle
    // time.
    calls.endFrame();
    calls.waitFrame();
    return true;
}

intptr_t MainWndProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) {
    // Only posts the quit message; the teardown itself waits until RunGame has left its loop.
    if (message == platform::kMsgDestroy) {
        platform::PostQuitMessage(0);
        return 0;
    }
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

// Start-up may have stopped at an early step, so members are called only on objects that exist,
// while a plain delete accepts null.
void ShutdownAll() {
    if (!g_systemsStarted) return;
    g_systemsStarted = false;
    StopLoopSounds();
    StopAllSound();
    platform::SleepMs(0);
    DeleteRacePeer();
    GetQuadMarksB().Release();
    GetQuadMarksA().Release();
    if (g_sparkTrails) {
        g_sparkTrails->Destroy();
        delete g_sparkTrails;
        g_sparkTrails = nullptr;
    }
    if (g_streakOverlay) {
        g_streakOverlay->Release();
        delete g_streakOverlay;
        g_streakOverlay = nullptr;
    }
    delete g_gammaControl;
    g_gammaControl = nullptr;
    ReleaseStandardFontGroups();
    // Goes through the addresses of the globals so that the globals themselves, not copies, end up
    // null.
    for (CFontGroupManager** fonts : {&g_fontGroups, &g_mirrorFontGroups}) {
        if (!*fonts) continue;
        (*fonts)->Destroy();
        delete *fonts;
        *fonts = nullptr;
    }
    delete g_startupLoader;
    g_startupLoader = nullptr;
    ReleaseInput();
    ReleaseSpriteLayer();
    ShutdownRender();
    if (g_d3d) g_d3d->Release();
    g_d3d = nullptr;
    // Saves before StopSystems deletes the race session and the frame timer. A start-up that
    // failed after StartSystems comes through here too.
    SaveAtExit();
    StopSystems();
    ShutdownSound();
}

void ExitApplication() {
    if (g_exited) return;
    g_exited = true;
    ShutdownAll();
    platform::UnregisterWindowClass(kClassName);
    g_mainWindow = nullptr;
}

bool LoadStartupPack(int pack) {
    if (LoadModelPack(pack)) return true;
    FailModelLoad();
    return false;
}

// Shows the box, then shuts everything down and returns. The caller must give up at once, because
// the engine globals are null by then.
void FailModelLoad() {
    ShowError(kModelLoadFailed);
    ExitApplication();
}

int RunGame(const std::string& commandLine) {
    if (!RunStartup(commandLine)) return FailStartup();

    platform::Message first;
    // Peeks without removing, so a quit message that start-up left behind skips the loop
    // altogether.
    const bool quitFirst = platform::PeekAppMessage(&first, false) && first.id == platform::kMsgQuit;
    if (!GetTextInput().Create(nullptr, g_mainWindow)) {
        GetTextInput().Destroy();
        return FailStartup();
    }
    bool frameFailed = false;
    if (!quitFirst) {
        platform::Message message;
        // One message or one frame per pass: a frame runs only when no message is waiting. A quit
        // asked for during a frame is seen at the top of the next pass.
        for (;;) {
            if (g_quitRequested) break;
            if (platform::PeekAppMessage(&message, true)) {
                platform::TranslateAppMessage(message);
                platform::DispatchAppMessage(message);
            } else if (!RunFrame()) {
                frameFailed = true;
                break;
            }
            if (message.id == platform::kMsgQuit) break;
        }
    }
    GetTextInput().Destroy();
    ExitApplication();
    return frameFailed ? 1 : 0;
}

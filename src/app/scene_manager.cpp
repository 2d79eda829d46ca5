#include "app/scene_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/frame_timer.h"
#include "input/input_devices.h"
#include "sound/sound_manager.h"

namespace {

const SceneOps* CurrentScene(const SceneOps (&table)[kSceneCount]) {
    const int32_t scene = g_gameState.scene;
    return (scene >= 0 && scene < kSceneCount) ? &table[scene] : nullptr;
}

// Escape quits everywhere but in the races and the lobby, which use it themselves.
bool EscapeQuitsIn(int32_t scene) {
    switch (scene) {
        case kSceneRace:
        case kSceneReplayPlayback:
        case kSceneSeriesEnding:
        case kSceneSavedReplayPlayback:
        case kSceneLobby: return false;
        default: return true;
    }
}

// VLMR_TEST_SCENE_LOG=file: every scene change is appended as "scene step".
void LogSceneChange(int32_t scene, int32_t step) {
    static const char* const path = std::getenv("VLMR_TEST_SCENE_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%d %d\n", scene, step);
        std::fclose(f);
    }
}

}  // namespace

void UpdateScene() { UpdateSceneIn(g_sceneTable); }
void DrawScene() { DrawSceneIn(g_sceneTable); }

void UpdateSceneIn(const SceneOps (&table)[kSceneCount]) {
    CGameState& s = g_gameState;
    s.phaseAtStepStart = s.scenePhase;
    if (const SceneOps* ops = CurrentScene(table)) {
        void (*op)() = nullptr;
        if (s.scenePhase == kPhaseInit) op = ops->init;
        if (s.scenePhase == kPhaseUpdate) op = ops->update;
        if (s.scenePhase == kPhaseExit) op = ops->exit;
        if (op) op();
    }
    // An Escape already down when a scene begins is the one that left the scene before, most
    // often the lobby: it quits only once let go and pressed again.
    const bool escape = (g_keyState[kKeyEscape] & 0x80) != 0;
    const bool escapeBefore = (g_prevKeyState[kKeyEscape] & 0x80) != 0;
    if (!escape || !escapeBefore) s.escapeFromLastScene = 0;
    if (s.phaseAtStepStart == kPhaseExit) {
        s.scenePhase = kPhaseInit;
        s.scene = s.nextScene;
        LogSceneChange(s.scene, s.tickCounter);
        s.escapeFromLastScene = escape && escapeBefore;
    }
    if (escape && !s.escapeFromLastScene && EscapeQuitsIn(s.scene)) g_quitRequested = 1;
    s.tickCounter = s.tickCounter == INT32_MAX ? 0 : s.tickCounter + 1;
}

void DrawSceneIn(const SceneOps (&table)[kSceneCount]) {
    const int32_t phase = g_gameState.scenePhase;
    if (phase == kPhaseUpdate || phase == kPhaseExit) {
        if (const SceneOps* ops = CurrentScene(table); ops && ops->draw) ops->draw();
    }
    UpdateSoundFrame();
    DrawFpsOverlay(static_cast<float>(g_screenWidth), static_cast<float>(g_screenHeight - 24));
}

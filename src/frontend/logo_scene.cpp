/*
 * Steps a picture's alpha through fade-in, hold, fade-out and a blank wait, then asks for the exit
 * phase, which picks the next scene. The state, step counter and colour live in one global that
 * init resets, update advances once per call and draw reads.
 */
#include "frontend/logo_scene.h"

#include <cstdlib>

#include "app/game_state.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"

namespace {
// Set on the first run; the first run also greets the player with a sound.
constexpr int kFirstRunUnlock = 8;
constexpr int kFirstRunSound = 19;
constexpr int kHoldSteps = 30;
constexpr TextureHandle kLogoPicture = MakeTextureHandle(0, 7);
}  // namespace

LogoScene g_logoScene;

void LogoSceneInit() {
    g_logoScene = {0, kLogoFadeIn, kClearWhite};
    LoadMenuResources();
    if (!g_optionData->IsUnlocked(kFirstRunUnlock)) {
        g_optionData->Unlock(kFirstRunUnlock);
        PlayEffect(kFirstRunSound);
    }
    PlayMusic(kTitleMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void LogoSceneUpdate() {
    LogoScene& s = g_logoScene;
    switch (s.state) {
        case kLogoFadeIn:
            // Alpha is the top byte and rises by one per step, so the fade-in takes 255 steps.
            if (s.colour < kOpaqueWhite) s.colour += 0x01000000u;
            if (s.colour == kOpaqueWhite) s.state = kLogoHold;
            break;
        case kLogoHold:
            if (++s.holdCounter > kHoldSteps) s.state = kLogoFadeOut;
            break;
        case kLogoFadeOut:
            // Alpha falls by 4 per step, from 255 to 3 in 63 steps; the 64th sets it clear, since
            // one more subtraction would wrap round to a high alpha.
            if (s.colour > 0x04FFFFFFu) {
                s.colour -= 0x04000000u;
            } else {
                s.colour = kClearWhite;
                s.state = kLogoWait;
                s.holdCounter = 0;
            }
            break;
        case kLogoWait:
            ++s.holdCounter;
            break;
    }
    // A press cuts the fade-in or hold short and fades from the current alpha. It is ignored in
    // the wait, where it would start the fade-out again and put off the exit.
    if (s.state != kLogoWait && IsDecidePress()) s.state = kLogoFadeOut;
    if (s.state == kLogoWait && s.holdCounter > kHoldSteps) g_gameState.scenePhase = kPhaseExit;
}

void LogoSceneDraw() {
    QueueSprite(kLogoPicture, float(g_screenWidth) * 0.5f - 128.0f,
                float(g_screenHeight) * 0.5f - 80.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                g_logoScene.colour);
}

void LogoSceneExit() {
    g_gameState.nextScene = kSceneTitleMenu;
    // Tests reach the screens no built menu leads to yet.
    if (const char* scene = std::getenv("VLMR_TEST_START_SCENE")) {
        const int id = std::atoi(scene);
        // Text that is not a number gives 0 from atoi, which fails this test and keeps the title
        // menu.
        if (id > 0 && id < kSceneCount) g_gameState.nextScene = id;
    }
}

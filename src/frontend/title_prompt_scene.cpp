/*
 * Fades a picture in while waiting for a key, then fades it out and hands over to the classic main
 * menu. Update walks the three states, Draw queues the picture in whatever colour Update last
 * left, and the music plays until Exit.
 */
#include "frontend/title_prompt_scene.h"

#include "app/game_state.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "packs/texture_manager.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {
constexpr int kPromptMusic = 126;
constexpr int kPromptSound = 0;
constexpr int kFadeOutSteps = 32;
constexpr TextureHandle kPromptPicture = MakeTextureHandle(0, 1);
}  // namespace

TitlePromptScene g_titlePromptScene;

void TitlePromptSceneInit() {
    g_titlePromptScene = {0, kPromptWaiting, kClearWhite};
    PlayMusic(kPromptMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void TitlePromptSceneUpdate() {
    TitlePromptScene& s = g_titlePromptScene;
    switch (s.state) {
        case kPromptWaiting:
            StepColorAlpha(s.colour, 4);
            // The key counts from the first step, even while the picture is still faint.
            if (IsDecidePress()) {
                PlayEffect(kPromptSound);
                s.state = kPromptFadingOut;
            }
            break;
        case kPromptFadingOut:
            StepColorAlpha(s.colour, -8);
            // Leaves on the 33rd step of this state. A full alpha of 255 needs 32 steps of 8, so
            // the picture is clear by then.
            if (++s.counter > kFadeOutSteps) s.state = kPromptLeaving;
            break;
        case kPromptLeaving:
            g_gameState.scenePhase = kPhaseExit;
            break;
    }
}

void TitlePromptSceneDraw() {
    QueueSpriteCentred(kPromptPicture, 285.0f, 390.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                       g_titlePromptScene.colour);
}

void TitlePromptSceneExit() {
    StopMusic();
    g_gameState.nextScene = kSceneClassicMainMenu;
}

/*
 * Runs four cursor menus that share one scene layout and differ in item table, music and exit. An
 * init fills the scene and starts the update phase, an update turns input into a choice and asks
 * for the exit phase, and the exit passes the scene number and choice on to the menu exit
 * functions.
 */
#include "frontend/classic_menus.h"

#include <iterator>

#include "app/game_state.h"
#include "frontend/menu_exits.h"
#include "frontend/menu_resources.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/overlay.h"

namespace {

constexpr int kClassicMainMusic = 125;

// Each item takes two texture members, so the tables follow one another without gaps: eight items
// from 159 use 159 to 174, and the next table starts at 175. The last main menu row lies at y =
// 110 + 7 × 36 = 362.
constexpr auto kMainItems = MakeClassicItems<8>(159, 192.0f, 110.0f);
constexpr auto kOptionItems = MakeClassicItems<6>(175, 192.0f, 140.0f);
constexpr auto kModeItems = MakeClassicItems<3>(187, 192.0f, 180.0f);
constexpr auto kReplayItems = MakeClassicItems<3>(193, 192.0f, 180.0f);

constexpr int32_t kClassicMainScene = 2, kClassicOptionScene = 4, kClassicModeScene = 37,
                  kClassicReplayScene = 39;

}  // namespace

const TextureHandle kClassicBackground[2] = {MakeTextureHandle(1, 209), MakeTextureHandle(1, 210)};

void DrawClassicBackground(uint32_t colour) {
    DrawBackground(kClassicBackground, colour);
}

void StartClassicMenu(CClassicMenuScene& scene, int count, const SpriteMenuItem* items) {
    // The scenes are globals, so a choice left from the last visit would make the main menu fade
    // out at once without reading input.
    scene.choice = -1;
    scene.backgroundColour = kClearWhite;
    scene.menu.SetItems(count, items);
}

void UpdateClassicMenu(CClassicMenuScene& scene) {
    scene.choice = scene.menu.Input();
    if (scene.choice != -1)
        g_gameState.scenePhase = kPhaseExit;
    else
        StepColorAlpha(scene.backgroundColour, 8);
}

void DrawClassicMenu(const CClassicMenuScene& scene) {
    DrawClassicBackground(scene.backgroundColour);
    scene.menu.Draw();
}

void ClassicMenuSceneInit() {
    LoadMenuResources();
    UnloadRaceModelPacks();
    StartClassicMenu(g_classicMenuScene, int(std::size(kMainItems.items)), kMainItems.items);
    PlayMusic(kClassicMainMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicMenuSceneUpdate() {
    CClassicMenuScene& s = g_classicMenuScene;
    // Input is read only until there is a choice, so a later press can't replace it during the
    // fade-out, which steps twice as fast as the fade-in.
    if (s.choice == -1) s.choice = s.menu.Input();
    StepColorAlpha(s.backgroundColour, s.choice == -1 ? 8 : -16);
    if (s.choice != -1 && s.backgroundColour == kClearWhite) g_gameState.scenePhase = kPhaseExit;
}

void ClassicMenuSceneExit() {
    ApplyMenuExit(kClassicMainScene, g_classicMenuScene.choice);
}

void ClassicOptionMenuSceneInit() {
    StartClassicMenu(g_classicOptionMenuScene, int(std::size(kOptionItems.items)),
                     kOptionItems.items);
    PlayMusic(kOptionMenuMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicOptionMenuSceneExit() {
    ApplyMenuExit(kClassicOptionScene, g_classicOptionMenuScene.choice);
}

// No music is started here or in the replay menu, because the main menu's exits to both leave its
// music playing.
void ClassicModeMenuSceneInit() {
    StartClassicMenu(g_classicModeMenuScene, int(std::size(kModeItems.items)), kModeItems.items);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicModeMenuSceneExit() {
    ApplyMenuExit(kClassicModeScene, g_classicModeMenuScene.choice);
}

void ClassicReplayMenuSceneInit() {
    StartClassicMenu(g_classicReplayMenuScene, int(std::size(kReplayItems.items)),
                     kReplayItems.items);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicReplayMenuSceneExit() {
    ApplyReplayMenuExit(kClassicReplayScene, g_classicReplayMenuScene.choice);
}

/*
 * Drives the wheel menus through one shared start, update and draw, while each scene adds only its
 * item table, back item, music and exit call. Init fills the scene and switches to the update
 * phase. Update then waits for the captions, takes one choice and fades out before asking for the
 * exit phase, where the choice is turned into the next scene.
 */
#include "frontend/wheel_menus.h"

#include <iterator>

#include "app/game_state.h"
#include "frontend/menu_exits.h"
#include "frontend/menu_resources.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "packs/texture_manager.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kMainMenuMusic = 138;
constexpr int32_t kMainScene = 3, kOptionScene = 5, kModeScene = 38, kReplayScene = 40;
constexpr int kMainBackItem = 8, kOptionBackItem = 4;

struct Decoration {
    float x, y;
    int32_t texture;
};

// The background, the glow, the disc, the header bar, then the two turn markers.
constexpr float kDiscCentre = 131.0f;
// Drawing goes by position: the first three and the last two have fixed roles, and entries between
// them are drawn as plain bars. New bars therefore belong before the markers.
constexpr Decoration kDecorations[] = {
    {0.0f, 0.0f, int32_t(MakeTextureHandle(1, 103))},
    {kWheelHubX - 128.0f, kWheelHubY - 128.0f, int32_t(MakeTextureHandle(1, 104))},
    {kWheelHubX - kDiscCentre, kWheelHubY - kDiscCentre, int32_t(MakeTextureHandle(1, 105))},
    {64.0f, 16.0f, int32_t(MakeTextureHandle(1, 106))},
    {232.0f, 172.0f, int32_t(MakeTextureHandle(1, 107))},
    {232.0f, 276.0f, int32_t(MakeTextureHandle(1, 108))},
};
constexpr int kDecorationCount = int(std::size(kDecorations));
static_assert(kDecorationCount >= 5, "background, glow, disc and two markers at least");

// The arguments are the first picture and first caption, so nine items use 109 to 117 and 134 to
// 142, and the next table carries on at 118 and 143. View() returns pointers into these tables,
// which live as long as the program.
constexpr auto kMainTable = MakeWheelTable<9>(109, 134);
constexpr auto kOptionTable = MakeWheelTable<5>(118, 143);
constexpr auto kModeTable = MakeWheelTable<4>(123, 148);
constexpr auto kReplayTable = MakeWheelTable<3>(127, 152);

uint32_t WithAlphaOf(uint32_t colour, uint32_t alphaSource) {
    return (colour & 0x00FFFFFFu) | (alphaSource & 0xFF000000u);
}

void QueueDecoration(const Decoration& d, float scaleX, float scaleY, float centreX, float centreY,
                     float rotation, uint32_t colour) {
    const float sx = float(g_screenWidth) / 640.0f, sy = float(g_screenHeight) / 480.0f;
    QueueSprite(TextureHandle(d.texture), d.x * sx, d.y * sy, scaleX, scaleY, centreX, centreY,
                rotation, colour);
}

}  // namespace

void StartWheelMenu(CWheelMenuScene& scene, const WheelMenuItems& items) {
    scene.choice = -1;
    scene.backgroundColour = scene.glowColour = kClearWhite;
    scene.spin = 0;
    scene.menu.SetItems(items.count, items.items, items.centreOffsets);
    scene.reveal.SetItems(items.count, items.captions);
    scene.glowCounter = 0;
}

void ModeMenuSceneUpdate(CWheelMenuScene& scene, int backItem) {
    StepColorAlpha(scene.backgroundColour, scene.choice == -1 ? 8 : -16);
    // Until the reveal lets go, only the background moves: no input, glow, spin or exit.
    if (scene.reveal.Update() == -1) return;
    // The glow climbs until step 60, then loses 2 a step for 120 steps, 240 in all, so it dims to
    // a faint level before rising again.
    if (scene.glowCounter < 60)
        StepColorAlpha(scene.glowColour, 6);
    else if (scene.glowCounter < 180)
        StepColorAlpha(scene.glowColour, -2);
    else
        scene.glowCounter = 0;
    // Input is read only until something is chosen, so the choice cannot change during the
    // fade-out.
    if (scene.choice == -1) {
        scene.choice = scene.menu.Input();
        if (scene.choice == backItem)
            PlayEffect(kSoundBack);
        else if (scene.choice != -1)
            PlayEffect(kSoundDecide);
    }
    if (scene.backgroundColour == kClearWhite && scene.choice != -1)
        g_gameState.scenePhase = kPhaseExit;
    if (IsNewDirectionPress(MenuDirection::kUp)) {
        // Adding a whole turn keeps the disc at its present angle, so nothing jumps. One press
        // gives 360, worked off in 12 steps of 30; a second at 330 gives 690, and further ones are
        // ignored until the spin is below 360.
        if (scene.spin < 360) scene.spin += 360;
    } else if (IsNewDirectionPress(MenuDirection::kDown)) {
        if (scene.spin > -360) scene.spin -= 360;
    }
    if (scene.spin > 0) scene.spin = scene.spin > 30 ? scene.spin - 30 : 0;
    if (scene.spin < 0) scene.spin = scene.spin < -30 ? scene.spin + 30 : 0;
    ++scene.glowCounter;
}

void DrawWheelMenu(const CWheelMenuScene& scene) {
    constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
    const float sx = float(g_screenWidth) / 640.0f, sy = float(g_screenHeight) / 480.0f;
    const uint32_t background = scene.backgroundColour;
    QueueDecoration(kDecorations[0], float(g_screenWidth) / 16.0f, float(g_screenHeight) / 15.0f,
                    0.0f, 0.0f, 0.0f, background);
    // The product makes the glow fade with the background. At full strength 255 * 255 >> 8 is 254,
    // which still fits the alpha byte.
    const uint32_t glowAlpha = ((scene.glowColour >> 24) * (background >> 24)) >> 8;
    QueueDecoration(kDecorations[1], sx, sy, 0.0f, 0.0f, 0.0f,
                    (scene.glowColour & 0x00FFFFFFu) | (glowAlpha << 24));
    QueueDecoration(kDecorations[2], sx, sy, kDiscCentre * sx, kDiscCentre * sy,
                    -float(scene.spin) * kDegreesToRadians, background);
    // With the present six entries this draws entry 3 alone; with five it would draw nothing.
    for (int i = 3; i <= kDecorationCount - 3; ++i)
        QueueDecoration(kDecorations[i], sx, sy, 0.0f, 0.0f, 0.0f, background);

    const uint32_t white = WithAlphaOf(kOpaqueWhite, background);
    uint32_t up = white, down = white;
    if (scene.spin != 0) {
        // The blend moves on as the spin runs down: 330 degrees left gives 390 / 1080, about 0.36,
        // and 30 left gives about 0.64. At 0 the marker goes straight back to white.
        float t = float(720 - (scene.spin > 0 ? scene.spin : -scene.spin)) / 1080.0f;
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        uint32_t lit = 0;
        LerpColor(t, kOpaqueWhite, 0xFFE08003u, lit);
        (scene.spin > 0 ? down : up) = lit;
    }
    QueueDecoration(kDecorations[kDecorationCount - 2], sx, sy, 0.0f, 0.0f, 0.0f, up);
    QueueDecoration(kDecorations[kDecorationCount - 1], sx, sy, 0.0f, 0.0f, 0.0f, down);
    scene.menu.Draw();
    scene.reveal.Draw();
}

void MainMenuSceneInit() {
    LoadMenuResources();
    UnloadRaceModelPacks();
    StartWheelMenu(g_mainMenuScene, kMainTable.View());
    StopMusic();
    PlayMusic(kMainMenuMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void MainMenuSceneUpdate() {
    ModeMenuSceneUpdate(g_mainMenuScene, kMainBackItem);
}

void MainMenuSceneExit() {
    ApplyMenuExit(kMainScene, g_mainMenuScene.choice);
}

void OptionMenuSceneInit() {
    StartWheelMenu(g_optionMenuScene, kOptionTable.View());
    PlayMusic(kOptionMenuMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void OptionMenuSceneUpdate() {
    ModeMenuSceneUpdate(g_optionMenuScene, kOptionBackItem);
}

void OptionMenuSceneExit() {
    ApplyMenuExit(kOptionScene, g_optionMenuScene.choice);
}

void ModeMenuSceneInit() {
    // Makes no music call, so whatever was playing carries on; the replay menu does the same.
    StartWheelMenu(g_modeMenuScene, kModeTable.View());
    g_gameState.scenePhase = kPhaseUpdate;
}

void ModeMenuSceneExit() {
    ApplyMenuExit(kModeScene, g_modeMenuScene.choice);
}

void ReplayMenuSceneInit() {
    StartWheelMenu(g_replayMenuScene, kReplayTable.View());
    g_gameState.scenePhase = kPhaseUpdate;
}

void ReplayMenuSceneUpdate() {
    ModeMenuSceneUpdate(g_replayMenuScene, kReplayMenuBackItem);
}

void ReplayMenuSceneExit() {
    ApplyReplayMenuExit(kReplayScene, g_replayMenuScene.choice);
}

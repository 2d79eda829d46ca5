/*
 * Lets the player change two option values, difficulty and lap choice, on a menu made of pictures.
 * Init copies both from the option data into g_classicGameOptionScene, Update changes the copies
 * on the cursor's row, Draw turns each into a pair of pictures, and Exit writes them back. Init
 * and Exit use g_optionData directly, so it has to exist before the scene starts.
 */
#include "frontend/options/classic_game_option_scene.h"

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/options/option_picture_screen.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int32_t T(int member) {
    return int32_t(MakeTextureHandle(1, member));
}

constexpr SpriteMenuItem kItems[kGameRowCount] = {
    {17, 94, T(297), T(298)},
    {17, 130, T(299), T(300)},
    {17, 390, T(301), T(302)},
};
// The first member of each row's value pairs.
constexpr int kFirstValueMember[kGameOptionValues] = {303, 311};
constexpr int32_t kClassicMainMenu = 2;

}  // namespace

void ClassicGameOptionSceneInit() {
    CClassicGameOptionScene& s = g_classicGameOptionScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    for (uint32_t& colour : s.rowColours) colour = kClearWhite;
    s.values[kGameDifficulty] = g_optionData->GetDifficulty();
    s.values[kGameRounds] = g_optionData->GetRoundIndex();
    s.menu.SetItems(kGameRowCount, kItems);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicGameOptionSceneUpdate() {
    CClassicGameOptionScene& s = g_classicGameOptionScene;
    s.choice = s.menu.Input();
    if (s.choice == kGameExit) {
        g_gameState.nextScene = kClassicMainMenu;
        g_gameState.scenePhase = kPhaseExit;
    }
    // A choice of -1 means no row was decided on, so the fade rests in the step that makes a
    // choice.
    if (s.choice == -1) StepColorAlpha(s.backgroundColour, 8);
    const int row = s.menu.GetCursor();
    FadeRowColours(s.rowColours, kGameOptionValues, row);
    // The exit row has no value, and the test keeps its index out of values and the count table.
    if (row < kGameOptionValues) StepEndStopped(s.values[row], kGameOptionValueCounts[row]);
}

void ClassicGameOptionSceneDraw() {
    const CClassicGameOptionScene& s = g_classicGameOptionScene;
    const uint32_t background = s.backgroundColour;
    DrawClassicBackground(background);
    DrawClassicTitle(kClassicOptionTitle, background);
    for (int k = 0; k < kGameOptionValues; ++k) {
        const int32_t value = s.values[k];
        // Without this test a difficulty of 4 would give 303 + 8 = 311, the first lap picture.
        if (value < 0 || value >= kGameOptionValueCounts[k]) continue;
        // A value owns two consecutive members: lap choice 1 gives 311 + 2 = 313, paired with 314.
        const int first = kFirstValueMember[k] + 2 * value;
        DrawPicturePair({MakeTextureHandle(1, first), MakeTextureHandle(1, first + 1)},
                        kClassicValueX, kItems[k].y, background, s.rowColours[k]);
    }
    s.menu.Draw();
}

void ClassicGameOptionSceneExit() {
    StopMusic();
    g_optionData->SetDifficulty(g_classicGameOptionScene.values[kGameDifficulty]);
    g_optionData->SetRoundIndex(g_classicGameOptionScene.values[kGameRounds]);
}

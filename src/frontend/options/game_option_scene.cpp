/*
 * Runs a menu that edits the difficulty and the lap choice on working copies. Init reads both from
 * g_optionData and builds the list and selectors, Update copies the cursor of the current row's
 * selector into its value, and Exit writes the values back. The font group binds the order of
 * calls: Init creates it, Draw selects it and Exit releases it.
 */
#include "frontend/options/game_option_scene.h"

#include "app/game_state.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr float kRowStep = 36.0f;
constexpr int32_t kOptionMenu = 5;

const MenuLabel kRowLabels[kGameRowCount] = {"DIFFICULTY", "ROUND", "EXIT"};
const MenuLabel kDifficultyLabels[] = {"EASY", "NORMAL", "HARD", "ZERO"};
const MenuLabel kRoundLabels[] = {"3 ROUND",  "5 ROUND",  "8 ROUND",
                                  "12 ROUND", "16 ROUND", "32 ROUND"};
// Indexed like values, selectors and kGameOptionValueCounts, in the order of the value rows, so a
// new value needs an entry in each.
const MenuLabel* const kValueLabels[kGameOptionValues] = {kDifficultyLabels, kRoundLabels};

}  // namespace

void GameOptionSceneInit() {
    CGameOptionScene& s = g_gameOptionScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    s.values[kGameDifficulty] = g_optionData->GetDifficulty();
    s.values[kGameRounds] = g_optionData->GetRoundIndex();
    s.fontGroup = CreateOptionFontGroup();
    for (int i = 0; i < kGameOptionValues; ++i)
        SetUpOptionSelector(s.selectors[i], kGameOptionValueCounts[i], kValueLabels[i], i, kRowStep,
                            s.values[i], s.fontGroup);
    SetUpOptionList(s.list, kGameRowCount, kRowLabels, kRowStep, s.fontGroup);
    g_gameState.scenePhase = kPhaseUpdate;
}

void GameOptionSceneUpdate() {
    CGameOptionScene& s = g_gameOptionScene;
    s.choice = s.list.Input(false);
    if (s.choice == kGameExit) {
        PlayEffect(kSoundBack);
        g_gameState.nextScene = kOptionMenu;
        g_gameState.scenePhase = kPhaseExit;
    }
    // The background gains 8 alpha a frame while nothing is chosen; a decide press on any row
    // holds it for that frame.
    if (s.choice == -1) StepColorAlpha(s.backgroundColour, 8);
    s.list.SetActive(true);
    const int row = s.list.GetListCursor();
    // On EXIT both values still move, shown dimmed, until the cursor returns to their rows.
    for (int i = 0; i < kGameOptionValues; ++i) {
        s.selectors[i].SetActive(row == i);
        if (row == i || row == kGameExit) s.selectors[i].Input(SelectorMode::kRightForward);
        if (row == i) s.values[i] = s.selectors[i].GetCursor();
    }
    // Runs after the loop so that it works on the active flags set in this frame.
    for (CSelector& selector : s.selectors) selector.FadeInactive();
}

void GameOptionSceneDraw() {
    const CGameOptionScene& s = g_gameOptionScene;
    if (!SelectOptionFontGroup(s.fontGroup)) return;
    s.list.Draw();
    for (const CSelector& selector : s.selectors) selector.Draw();
}

// Both values are stored whichever way the screen was used; one whose row was never visited goes
// back as Init read it.
void GameOptionSceneExit() {
    CGameOptionScene& s = g_gameOptionScene;
    StopMusic();
    g_optionData->SetDifficulty(s.values[kGameDifficulty]);
    g_optionData->SetRoundIndex(s.values[kGameRounds]);
    for (CSelector& selector : s.selectors) selector.Reset();
    s.list.Reset();
    ReleaseOptionFontGroup(s.fontGroup);
}

/*
 * Edits seven display settings on working copies and stores them together on leaving. Init copies
 * them from g_optionData, and from then on the row number links everything: row i has label i,
 * selector i and values[i], with EXIT after the last of them. Update feeds input to the current
 * row's selector and copies its cursor back, so a change does not reach the options until Exit
 * writes all seven.
 */
#include "frontend/options/video_option_scene.h"

#include "app/game_state.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr float kRowStep = 33.0f;
constexpr OptionBackground kBackground = {MakeTextureHandle(1, 11), MakeTextureHandle(1, 12),
                                          MakeTextureHandle(1, 9), MakeTextureHandle(1, 10)};
// Without effect support only the first three effect levels are offered.
constexpr int kEffectLabelsIncapable = 3;

const MenuLabel kRowLabels[kVideoRowCount] = {"RESOLUTION", "BRIGHTNESS",    "LIGHT POWER",
                                              "EFFECT",     "EFFECT TARGET", "FRAME RATE",
                                              "SHOW FPS",   "EXIT"};
const MenuLabel kResolutionLabels[] = {"640-480", "800-600", "1024-768", "1280-960", "1600-1200"};
const MenuLabel kEffectLabels[] = {"HI-PERFORMANCE", "PERFORMANCE", "QUALITY", "HI-QUALITY",
                                   "MAX-QUALITY"};
const MenuLabel kTargetLabels[] = {"PLAYER ONLY", "ALL MACHINES"};
const MenuLabel kFrameRateLabels[] = {"60", "30", "20", "15"};
const MenuLabel kShowFpsLabels[] = {"OFF", "ON"};

struct NumberLabels {
    MenuLabel brightness[9];
    MenuLabel lightPower[5];
    NumberLabels() {
        MakeNumberLabels(brightness, 9, 1);
        MakeNumberLabels(lightPower, 5, 1);
    }
};
const NumberLabels kNumbers;

}  // namespace

void VideoOptionSceneInit() {
    CVideoOptionScene& s = g_videoOptionScene;
    const COptionData& o = *g_optionData;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    s.values[kVideoResolution] = o.GetResolution();
    // Brightness and light power count from 1 in the options and from 0 in the selectors:
    // brightness 5 becomes index 4, whose label is "5".
    s.values[kVideoBrightness] = o.GetBrightness() - 1;
    s.values[kVideoLightPower] = o.GetLightPower() - 1;
    s.values[kVideoEffect] = o.GetEffectLevel();
    s.values[kVideoEffectTarget] = o.GetEffectTarget();
    s.values[kVideoFrameRate] = o.GetFrameRate();
    s.values[kVideoShowFps] = o.GetShowFps();
    s.fontGroup = CreateOptionFontGroup();
    SetUpOptionList(s.list, kVideoRowCount, kRowLabels, kRowStep, s.fontGroup);

    struct Choices {
        int count;
        const MenuLabel* labels;
    };
    // Must follow the order of VideoOptionRow, since the loop below pairs entry i with row i and
    // values[i]. An effect count of 3 ends the choices at "QUALITY", though the label array goes
    // on.
    const Choices choices[kVideoSelectors] = {
        {5, kResolutionLabels},
        {9, kNumbers.brightness},
        {5, kNumbers.lightPower},
        {o.GetEffectsCapable() ? 5 : kEffectLabelsIncapable, kEffectLabels},
        {2, kTargetLabels},
        {4, kFrameRateLabels},
        {2, kShowFpsLabels},
    };
    for (int i = 0; i < kVideoSelectors; ++i)
        SetUpOptionSelector(s.selectors[i], choices[i].count, choices[i].labels, i, kRowStep,
                            s.values[i], s.fontGroup);
    g_gameState.scenePhase = kPhaseUpdate;
}

void VideoOptionSceneUpdate() {
    CVideoOptionScene& s = g_videoOptionScene;
    s.choice = s.list.Input(false);
    if (s.choice == kVideoExit) {
        PlayEffect(kSoundBack);
        g_gameState.nextScene = kSceneTitleMenu;
        g_gameState.scenePhase = kPhaseExit;
    }
    // Held back in a frame with a decide press. Only EXIT acts on such a press; the other rows
    // take their values straight from the selectors.
    if (s.choice == -1) StepColorAlpha(s.backgroundColour, 8);
    // All are switched off first, so at most the current row's selector is active; on EXIT none
    // is.
    for (CSelector& selector : s.selectors) selector.SetActive(false);
    const int row = s.list.GetListCursor();
    if (row < kVideoSelectors) {
        CSelector& selector = s.selectors[row];
        selector.SetActive(true);
        // Right raises the frame rate, which is the earlier label.
        selector.Input(row == kVideoFrameRate ? SelectorMode::kLeftForward
                                              : SelectorMode::kRightForward);
        s.values[row] = selector.GetCursor();
    }
    // Comes last, when the active flags for this frame are settled.
    for (CSelector& selector : s.selectors) selector.FadeInactive();
}

void VideoOptionSceneDraw() {
    CVideoOptionScene& s = g_videoOptionScene;
    // Queued before the font group is tested, so the background is drawn even when the text cannot
    // be.
    DrawOptionBackground(kBackground, s.backgroundColour);
    if (!SelectOptionFontGroup(s.fontGroup)) return;
    s.list.SetActive(true);
    s.list.Draw();
    for (const CSelector& selector : s.selectors) selector.Draw();
}

// Nothing here looks at choice, so the edits are stored however the screen is left; there is no
// cancelling.
void VideoOptionSceneExit() {
    CVideoOptionScene& s = g_videoOptionScene;
    COptionData& o = *g_optionData;
    StopMusic();
    o.SetResolution(s.values[kVideoResolution]);
    // Reverses the step Init took: index 4 is stored as brightness 5.
    o.SetBrightness(s.values[kVideoBrightness] + 1);
    o.SetLightPower(s.values[kVideoLightPower] + 1);
    o.SetEffectLevel(s.values[kVideoEffect]);
    o.SetEffectTarget(s.values[kVideoEffectTarget]);
    o.SetFrameRate(s.values[kVideoFrameRate]);
    o.SetShowFps(s.values[kVideoShowFps]);
    s.list.Reset();
    for (CSelector& selector : s.selectors) selector.Reset();
    // Released last, after the list and the selectors that were given its id have been reset.
    ReleaseOptionFontGroup(s.fontGroup);
}

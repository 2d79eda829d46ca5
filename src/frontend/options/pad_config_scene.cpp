/*
 * Edits the input device and the map from game functions to controller buttons. Update reads the
 * list, hands a decide press to PadConfigAssignButton and then refreshes the selector of the
 * current row. The two settings are stored at different times: a button goes into
 * g_inputRecord.buttonMap at once, while the device stays in the scene until Exit writes it to
 * g_optionData.
 */
#include "frontend/options/pad_config_scene.h"

#include <cstdio>

#include "app/game_state.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_style.h"
#include "input/control_mapping.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr float kRowStep = 33.0f;
constexpr int kButtonLabels = 20;
constexpr int kAssignSound = 23;
constexpr OptionBackground kBackground = {MakeTextureHandle(1, 7), MakeTextureHandle(1, 8),
                                          MakeTextureHandle(1, 5), MakeTextureHandle(1, 6)};

const MenuLabel kRowLabels[kPadConfigRows] = {
    "DEVICE",   "ACCELERATOR", "BRAKE",       "BOOST", "TRANSFORM",
    "SHIFT-UP", "SHIFT-DOWN",  "VIEW-CHANGE", "PAUSE", "EXIT"};
const MenuLabel kDeviceLabels[2] = {"JOYPAD", "HANDLE"};

struct ButtonLabels {
    MenuLabel text[kButtonLabels];
    ButtonLabels() {
        // Buttons count from 0 in the map and from 1 on the screen, so index 0 reads "BUTTON  1";
        // the width of 2 gives one-digit and two-digit numbers the same length.
        for (int i = 0; i < kButtonLabels; ++i)
            std::snprintf(text[i], kLabelLength, "BUTTON %2d", i + 1);
    }
};
const ButtonLabels kButtonLabelText;

}  // namespace

void PadConfigSceneInit() {
    CPadConfigScene& s = g_padConfigScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    s.device = g_optionData->GetInputDevice();
    s.fontGroup = CreateOptionFontGroup();
    SetUpOptionList(s.list, kPadConfigRows, kRowLabels, kRowStep, s.fontGroup);
    SetUpOptionSelector(s.selectors[0], 2, kDeviceLabels, 0, kRowStep, s.device, s.fontGroup);
    // Row 0 is the device, so the functions sit one place later than in buttonMap: selector 1
    // shows buttonMap[0] and selector 8 shows buttonMap[7].
    for (int k = 1; k < kPadConfigSelectors; ++k)
        SetUpOptionSelector(s.selectors[k], kButtonLabels, kButtonLabelText.text, k, kRowStep,
                            g_inputRecord.buttonMap[k - 1], s.fontGroup);
    g_gameState.scenePhase = kPhaseUpdate;
}

void PadConfigSceneUpdate() {
    CPadConfigScene& s = g_padConfigScene;
    s.choice = s.list.Input(false);
    const int row = s.list.GetListCursor();
    if (s.choice != -1)
        PadConfigAssignButton(row);
    else
        StepColorAlpha(s.backgroundColour, 8);
    for (CSelector& selector : s.selectors) selector.SetActive(false);
    if (row == 0) {
        s.selectors[0].SetActive(true);
        s.selectors[0].Input(SelectorMode::kRightForward);
        s.device = s.selectors[0].GetCursor();
    } else if (row < kPadConfigSelectors) {
        CSelector& selector = s.selectors[row];
        selector.SetActive(true);
        selector.Input(SelectorMode::kFixed);
        // Set from the map after Input, so the label shows the stored button, including one
        // assigned earlier in this frame.
        selector.SetIndex(g_inputRecord.buttonMap[row - 1]);
    }
    for (CSelector& selector : s.selectors) selector.FadeInactive();
}

void PadConfigAssignButton(int row) {
    CPadConfigScene& s = g_padConfigScene;
    const int button = FindHeldButton();
    // Tested before the held button, so that EXIT also works from a key with no controller button
    // down.
    if (row == kPadConfigExitRow) {
        PlayEffect(kSoundBack);
        g_gameState.nextScene = kSceneTitleMenu;
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    // A decide key with no controller button held changes nothing.
    if (button < 0) return;
    // The DEVICE row has no map entry and only moves on. A button already used by another function
    // is accepted, and that function keeps it too.
    if (row > 0) g_inputRecord.buttonMap[row - 1] = button;
    PlayEffect(kAssignSound);
    // EXIT has returned above, so row is at most 8 and the cursor goes no further than row 9.
    s.list.SetIndex(row + 1);
}

void PadConfigSceneDraw() {
    const CPadConfigScene& s = g_padConfigScene;
    DrawOptionBackground(kBackground, s.backgroundColour);
    if (!SelectOptionFontGroup(s.fontGroup)) return;
    s.list.Draw();
    for (const CSelector& selector : s.selectors) selector.Draw();
}

void PadConfigSceneExit() {
    CPadConfigScene& s = g_padConfigScene;
    StopMusic();
    g_optionData->SetInputDevice(s.device);
    s.list.Reset();
    for (CSelector& selector : s.selectors) selector.Reset();
    ReleaseOptionFontGroup(s.fontGroup);
}

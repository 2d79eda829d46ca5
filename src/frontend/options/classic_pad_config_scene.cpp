/*
 * Shows the input device and the controller button of eight functions, and lets both be changed.
 * The device is edited as a copy in g_classicPadConfigScene and stored by Exit, while button
 * assignments go straight into g_inputRecord and take effect at once. Update passes a decided row
 * to ClassicPadConfigAssignButton and handles the device row itself; Draw reads the device from
 * the scene and the buttons from the input record.
 */
#include "frontend/options/classic_pad_config_scene.h"

#include <iterator>

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/options/option_picture_screen.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "input/control_mapping.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int32_t T(int pack, int member) {
    return int32_t(MakeTextureHandle(pack, member));
}

constexpr SpriteMenuItem kItems[kPadConfigRows] = {
    {17, 94, T(1, 55), T(1, 54)},   {17, 130, T(1, 14), T(1, 13)}, {145, 166, T(1, 18), T(1, 17)},
    {145, 202, T(1, 16), T(1, 15)}, {17, 238, T(1, 45), T(1, 44)}, {145, 274, T(1, 53), T(1, 52)},
    {145, 310, T(1, 51), T(1, 50)}, {17, 346, T(1, 59), T(1, 58)}, {145, 382, T(1, 49), T(1, 48)},
    {385, 426, T(0, 1), T(0, 0)},
};
constexpr PicturePair kDevicePictures[2] = {{MakeTextureHandle(1, 56), MakeTextureHandle(1, 57)},
                                            {MakeTextureHandle(1, 40), MakeTextureHandle(1, 41)}};
// Indexed by the button number kept in buttonMap, so the order here has to follow the controller's
// button numbers.
constexpr PicturePair kButtonPictures[kMappableButtons] = {
    {MakeTextureHandle(1, 19), MakeTextureHandle(1, 22)},
    {MakeTextureHandle(1, 23), MakeTextureHandle(1, 24)},
    {MakeTextureHandle(1, 25), MakeTextureHandle(1, 26)},
    {MakeTextureHandle(1, 27), MakeTextureHandle(1, 28)},
    {MakeTextureHandle(1, 29), MakeTextureHandle(1, 30)},
    {MakeTextureHandle(1, 31), MakeTextureHandle(1, 32)},
    {MakeTextureHandle(1, 33), MakeTextureHandle(1, 34)},
    {MakeTextureHandle(1, 35), MakeTextureHandle(1, 36)},
    {MakeTextureHandle(1, 37), MakeTextureHandle(1, 38)},
    {MakeTextureHandle(1, 20), MakeTextureHandle(1, 21)},
};
constexpr TextureHandle kTitle = MakeTextureHandle(1, 39);
constexpr int32_t kClassicMainMenu = 2;

}  // namespace

void ClassicPadConfigSceneInit() {
    CClassicPadConfigScene& s = g_classicPadConfigScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    for (uint32_t& colour : s.rowColours) colour = kClearWhite;
    s.device = g_optionData->GetInputDevice();
    s.menu.SetItems(kPadConfigRows, kItems);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicPadConfigSceneUpdate() {
    CClassicPadConfigScene& s = g_classicPadConfigScene;
    s.choice = s.menu.Input();
    // Runs before the device step below, and does nothing for row 0, so deciding on the device row
    // changes the device just through the button test there.
    if (s.choice != -1) ClassicPadConfigAssignButton(s.choice);
    if (s.menu.GetCursor() == 0) {
        // A newly pressed controller button counts as right on this row, and right is tested
        // first, so it wins over a left press in the same step.
        if (IsNewDirectionPress(MenuDirection::kRight) || FindNewButtonPress() >= 0) {
            PlayEffect(kSoundValueChange);
            ++s.device;
        } else if (IsNewDirectionPress(MenuDirection::kLeft)) {
            PlayEffect(kSoundValueChange);
            --s.device;
        }
        // Two devices wrap at both ends: 1 + 1 = 2 becomes 0, and 0 - 1 = -1 becomes 1.
        if (s.device > 1) s.device = 0;
        if (s.device < 0) s.device = 1;
    }
    if (s.choice == -1) StepColorAlpha(s.backgroundColour, 8);
    FadeRowColours(s.rowColours, kPadConfigRows, s.menu.GetCursor());
}

void ClassicPadConfigAssignButton(int row) {
    // Handled before the button lookup, so leaving needs no held controller button and the exit
    // row cannot reach buttonMap.
    if (row == kPadConfigExitRow) {
        g_gameState.nextScene = kClassicMainMenu;
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    const int button = FindHeldButton();
    // Row 0 is the device, so function rows are shifted down by one: row 3 writes buttonMap[2]. A
    // negative button means none is held, as when the row was decided without the controller, and
    // the old assignment stays.
    if (row > 0 && button >= 0) g_inputRecord.buttonMap[row - 1] = button;
}

void ClassicPadConfigSceneDraw() {
    const CClassicPadConfigScene& s = g_classicPadConfigScene;
    const uint32_t background = s.backgroundColour;
    DrawClassicBackground(background);
    DrawClassicTitle(kTitle, background);
    // Brings a stored device other than 0 or 1 to 0, so the index stays inside the two picture
    // pairs.
    const int device = s.device == 1 ? 1 : 0;
    DrawPicturePair(kDevicePictures[device], kClassicValueX, 96.0f, background, s.rowColours[0]);
    // Rows 1 to 8 are the function rows, 36 apart like the menu items: row 1 draws its value at y
    // 132 beside the item at 130.
    for (int k = 1; k <= 8; ++k) {
        const int32_t button = g_inputRecord.buttonMap[k - 1];
        // A function whose button has no picture keeps its row but shows no value.
        if (button < 0 || button >= kMappableButtons) continue;
        DrawPicturePair(kButtonPictures[button], kClassicValueX, 96.0f + 36.0f * float(k),
                        background, s.rowColours[k]);
    }
    s.menu.Draw();
}

void ClassicPadConfigSceneExit() {
    StopMusic();
    // The device is the one setting left to store here; the buttons are already in g_inputRecord.
    g_optionData->SetInputDevice(g_classicPadConfigScene.device);
}

/*
 * Lets the player set a host address by turning single decimal digits up and down. Init splits the
 * stored numbers into digits, Update changes the digit under the cursor or leaves the scene, and
 * Draw prints the digits over the menu. Only JOIN RACE puts the digits together again and stores
 * them; EXIT drops the changes. The functions share g_addressScene, whose font group is created in
 * Init, selected in Draw and released in Exit.
 */
#include "net/address_scene.h"

#include <algorithm>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_cursor.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kAddressMusic = 138;
constexpr int32_t kNetMenuScene = 28;
constexpr int kItemCount = kAddressDigits + 2;
constexpr uint32_t kDigitColour = 0x00F0F0F0u;

// The twelve digit items have empty labels: the menu only moves the cursor over them, and
// AddressSceneDraw prints their current values.
const MenuLabel kLabels[kItemCount] = {"", "", "", "", "", "",          "",
                                       "", "", "", "", "", "JOIN RACE", "EXIT"};

// The number's three digits as the limits leave them: a 2 in the hundreds holds the tens
// at 5, and then 25 holds the units at 5.
void ClampNumber(int32_t* number) {
    // The tens come first because the units test reads the lowered tens: 2 9 9 becomes 2 5 9, then
    // 2 5 5.
    if (number[0] == 2) number[1] = std::min(number[1], 5);
    if (number[0] == 2 && number[1] == 5) number[2] = std::min(number[2], 5);
}

void DigitInput(CAddressScene& s, int index) {
    // Integer division finds the hundreds digit of the same number: index 7 gives 7 / 3 * 3 = 6.
    int32_t* number = &s.digits[index / 3 * 3];
    int32_t& digit = s.digits[index];
    // The limit depends on the digits before it, so the tens of a number in the 200s wrap between
    // 5 and 0, not 9 and 0.
    const int32_t top = AddressDigitMax(s.digits, index);
    if (IsNewDirectionPress(MenuDirection::kUp)) {
        digit = digit >= top ? 0 : digit + 1;
        PlayEffect(kSoundCancel);
    } else if (IsNewDirectionPress(MenuDirection::kDown)) {
        digit = digit <= 0 ? top : digit - 1;
        PlayEffect(kSoundCancel);
    }
    // Raising an earlier digit can push the later ones past their limit: 199 with its hundreds
    // turned up is 299, held here to 255.
    ClampNumber(number);
}

void StoreDigits(const CAddressScene& s) {
    int32_t numbers[kHostAddressNumbers];
    for (int g = 0; g < kHostAddressNumbers; ++g)
        numbers[g] = s.digits[3 * g] * 100 + s.digits[3 * g + 1] * 10 + s.digits[3 * g + 2];
    StoreRaceHostNumbers(numbers);
}

bool IsDigitItem(int index) {
    return index >= 0 && index < kAddressDigits;
}

}  // namespace

int32_t AddressDigitMax(const int32_t* digits, int index) {
    const int32_t* number = &digits[index / 3 * 3];
    switch (index % 3) {
        case 0:
            return 2;
        case 1:
            return number[0] == 2 ? 5 : 9;
        default:
            return number[0] == 2 && number[1] == 5 ? 5 : 9;
    }
}

void AddressSceneInit() {
    CAddressScene& s = g_addressScene;
    s.choice = -1;
    s.digitColour = kDigitColour;
    PlayMusic(kAddressMusic, 0, kMusicFromSilence);
    int32_t numbers[kHostAddressNumbers];
    // Each number is split into hundreds, tens and units, with leading zeros kept: 72 becomes 0,
    // 7, 2.
    ReadRaceHostNumbers(numbers);
    for (int g = 0; g < kHostAddressNumbers; ++g) {
        s.digits[3 * g] = numbers[g] / 100;
        s.digits[3 * g + 1] = numbers[g] / 10 % 10;
        s.digits[3 * g + 2] = numbers[g] % 10;
    }
    s.fontGroup = CreateOptionFontGroup();
    s.menu.Reset();
    s.menu.SetLabels(kItemCount, kLabels);
    s.menu.SetItemPos(48, 94, -1);
    s.menu.SetItemPos(220, 240, kAddressJoinItem);
    s.menu.SetItemPos(48, 426, kAddressExitItem);
    s.menu.SetItemScale(1, 1, -1);
    s.menu.SetItemSpacing(kMenuTextSpacing, -1);
    s.menu.SetItemSpacing(-11, kAddressJoinItem);
    s.menu.SetItemColor(kDigitColour, -1);
    s.menu.SetItemColor(kMenuLeaveTextColour, kAddressExitItem);
    s.menu.SetFontGroup(s.fontGroup);
    // The cursor starts on JOIN RACE, so a stored address can be used without passing the digits.
    s.menu.SetIndex(kAddressJoinItem);
    g_gameState.scenePhase = kPhaseUpdate;
}

void AddressSceneUpdate() {
    CAddressScene& s = g_addressScene;
    s.choice = s.menu.Input(false);
    if (s.choice == kAddressJoinItem) {
        PlayEffect(kSoundDecide);
        StoreDigits(s);
        g_gameState.nextScene = kSceneJoinRace;
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    if (s.choice == kAddressExitItem) {
        PlayEffect(kSoundBack);
        g_gameState.nextScene = kNetMenuScene;
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    // A digit item that is chosen leads nowhere: it passes both tests above and only misses this
    // fade step.
    if (s.choice == -1) StepColorAlpha(s.digitColour, 16);
    s.menu.SetActive(true);
    // Read after Input, so an up or down press acts on the item the cursor has just reached.
    const int index = s.menu.GetListCursor();
    if (IsDigitItem(index)) DigitInput(s, index);
}

void AddressSceneDraw() {
    const CAddressScene& s = g_addressScene;
    if (!SelectOptionFontGroup(s.fontGroup)) return;
    s.menu.Draw();
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    g_fontGroups->SetScale(sx, sy);
    g_fontGroups->SetSpacing(kMenuTextSpacing);
    g_fontGroups->SetColor(s.digitColour);
    auto print = [&](const char* text, float x, float y) {
        g_fontGroups->SetPos(x * sx, y * sy);
        g_fontGroups->Print(text);
    };
    for (int i = 0; i < kHostAddressNumbers - 1; ++i) print("-", 218.0f + 96.0f * float(i), 158.0f);
    // The mark under the current digit uses the same grid as the digits below, 2 to the left and 4
    // lower.
    const int index = s.menu.GetListCursor();
    if (IsDigitItem(index))
        print("_", 148.0f + 96.0f * float(index / 3) + 24.0f * float(index % 3) - 2.0f, 162.0f);
    for (int i = 0; i < kAddressDigits; ++i) {
        const char digit[2] = {char('0' + s.digits[i]), '\0'};
        // Numbers are 96 apart and their digits 24 apart: digit 7 is the tens of the third number,
        // at 148 + 192 + 24 = 364.
        print(digit, 148.0f + 96.0f * float(i / 3) + 24.0f * float(i % 3), 158.0f);
    }
}

void AddressSceneExit() {
    CAddressScene& s = g_addressScene;
    StopMusic();
    s.menu.Reset();
    ReleaseOptionFontGroup(s.fontGroup);
}

/*
 * Lets the player type a host address, one number per field, with the main digit keys or the
 * keypad. Update runs the menu first and edits the current field only while the cursor is on the
 * address item and nothing was chosen. Choosing that item stores the numbers and goes on to the
 * join scene; going back leaves the stored ones as they were. The functions share
 * g_classicAddressScene, and Init must fill it before the others run.
 */
#include "net/classic_address_scene.h"

#include <algorithm>
#include <iterator>

#include "app/game_state.h"
#include "fonts/font_glyph_tables.h"
#include "frontend/classic_menus.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "input/input_devices.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kClassicAddressMusic = 127;
constexpr int32_t kClassicNetMenuScene = 27;
constexpr int kAddressItem = 0, kBackItem = 1;
constexpr int kLastField = kHostAddressNumbers - 1;

// The address row's label just above the numbers, the way back below them.
constexpr SpriteMenuItem kItems[] = {
    {192.0f, 112.0f, int32_t(MakeTextureHandle(1, 205)), int32_t(MakeTextureHandle(1, 206))},
    {192.0f, 300.0f, int32_t(MakeTextureHandle(1, 207)), int32_t(MakeTextureHandle(1, 208))},
};

constexpr uint8_t kMainRowDigits[10] = {kKey0, kKey1, kKey2, kKey3, kKey4,
                                        kKey5, kKey6, kKey7, kKey8, kKey9};
constexpr uint8_t kKeypadDigits[10] = {kKeyNumpad0, kKeyNumpad1, kKeyNumpad2, kKeyNumpad3,
                                       kKeyNumpad4, kKeyNumpad5, kKeyNumpad6, kKeyNumpad7,
                                       kKeyNumpad8, kKeyNumpad9};

// The digit newly pressed on the main row or the keypad, or -1.
int NewDigitPress() {
    // One digit a step at most: when several are newly pressed together, the lowest wins.
    for (int d = 0; d < 10; ++d)
        if (IsNewKeyPress(kMainRowDigits[d]) || IsNewKeyPress(kKeypadDigits[d])) return d;
    return -1;
}

void MoveField(CClassicAddressScene& s, int delta) {
    // Held at both ends without wrapping, which keeps field a valid index into numbers.
    s.field = std::clamp(s.field + delta, 0, kLastField);
}

void FieldInput(CClassicAddressScene& s) {
    const int digit = NewDigitPress();
    // A number of three digits takes no more; it has to be shortened first.
    if (digit >= 0 && s.numbers[s.field] < 100) {
        int32_t& number = s.numbers[s.field];
        // Typing shifts the number left by one decimal place: 19 and then 2 gives 192. A result
        // that is too large is held to the limit, not refused.
        number = std::min(number * 10 + digit, kHostAddressNumberMax);
        // Three digits complete a field, so the next one follows by itself. A shorter number such
        // as 10 waits for right or a period.
        if (number >= 100) MoveField(s, +1);
    }
    // Division drops the last digit, 192 to 19. Delete stays in the field, while Backspace on a
    // zero steps back to the field before.
    if (IsNewKeyPress(kKeyDelete)) s.numbers[s.field] /= 10;
    if (IsNewKeyPress(kKeyBackspace)) {
        if (s.numbers[s.field] != 0)
            s.numbers[s.field] /= 10;
        else
            MoveField(s, -1);
    }
    // A period moves on like the right arrow, so an address can be typed with its dots.
    if (IsNewDirectionPress(MenuDirection::kRight) || IsNewKeyPress(kKeyNumpadPeriod) ||
        IsNewKeyPress(kKeyPeriod))
        MoveField(s, +1);
    else if (IsNewDirectionPress(MenuDirection::kLeft))
        MoveField(s, -1);
}

void QueueGlyph(char c, float x, float y, uint32_t colour) {
    // The glyph table starts at the space character, 32: '-' is 45 and takes entry 13. A character
    // below 32 would index before the table.
    QueueSpriteCentred(kOverlayGlyphs[c - 32], x, y, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, colour);
}

}  // namespace

void ClassicAddressSceneInit() {
    CClassicAddressScene& s = g_classicAddressScene;
    s.choice = -1;
    s.fadeColour = kClearWhite;
    s.field = 0;
    PlayMusic(kClassicAddressMusic, 0, kMusicFromSilence);
    ReadRaceHostNumbers(s.numbers);
    s.menu.SetItems(int(std::size(kItems)), kItems);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicAddressSceneUpdate() {
    CClassicAddressScene& s = g_classicAddressScene;
    s.choice = s.menu.Input();
    if (s.choice == kAddressItem) {
        StoreRaceHostNumbers(s.numbers);
        g_gameState.nextScene = kSceneJoinRace;
    } else if (s.choice == kBackItem) {
        g_gameState.nextScene = kClassicNetMenuScene;
    }
    // Either choice ends the step here, so a key pressed along with it no longer edits a number.
    if (s.choice != -1) {
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    StepColorAlpha(s.fadeColour, 8);
    if (s.menu.GetCursor() == kAddressItem) FieldInput(s);
}

void ClassicAddressSceneDraw() {
    const CClassicAddressScene& s = g_classicAddressScene;
    const uint32_t colour = s.fadeColour;
    DrawClassicBackground(colour);
    for (int i = 0; i < kLastField; ++i) QueueGlyph('-', 218.0f + 96.0f * float(i), 158.0f, colour);
    // The mark sits 12 below the units digit of the current field: field 2 puts it at 196 + 192 =
    // 388.
    QueueGlyph('-', 196.0f + 96.0f * float(s.field), 170.0f, colour);
    for (int f = 0; f < kHostAddressNumbers; ++f) {
        const int32_t n = s.numbers[f];
        const float x = 148.0f + 96.0f * float(f);
        // Numbers are right-aligned without leading zeros: 42 fills the tens and units places, and
        // 0 still shows its units digit.
        if (n > 99) QueueGlyph(char('0' + n / 100 % 10), x, 158.0f, colour);
        if (n > 9) QueueGlyph(char('0' + n / 10 % 10), x + 24.0f, 158.0f, colour);
        QueueGlyph(char('0' + n % 10), x + 48.0f, 158.0f, colour);
    }
    s.menu.Draw();
}

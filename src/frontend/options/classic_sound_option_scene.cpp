/*
 * Edits the music volume and the music of each course slot on a menu made of pictures. Init copies
 * the settings into g_classicSoundOptionScene; Update first applies a decided row, then lets left
 * and right change the row under the cursor. There is no exit function here:
 * ClassicSoundOptionApply stores everything when the exit row is chosen, before it asks for the
 * exit phase.
 */
#include "frontend/options/classic_sound_option_scene.h"

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/options/option_picture_screen.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kFirstRowMember = 211, kFirstDigitMember = 233, kFirstMusicMember = 253;
constexpr int32_t kClassicMainMenu = 2;
constexpr int kRepeatDelay = 15, kRepeatEvery = 5;

// Builds the menu rows at compile time. Row i has pictures 211 + 2i and 212 + 2i and stands at 66
// + 34i, so row 2 uses 215 and 216 at y 134; the exit row is set apart at 420.
struct ClassicSoundItems {
    SpriteMenuItem items[kSoundOptionRows];
    constexpr ClassicSoundItems() : items{} {
        for (int i = 0; i < kSoundOptionRows; ++i) {
            const bool exit = i == kSoundOptionExitRow;
            items[i] = {17.0f, exit ? 420.0f : 66.0f + 34.0f * float(i),
                        int32_t(MakeTextureHandle(1, kFirstRowMember + 2 * i)),
                        int32_t(MakeTextureHandle(1, kFirstRowMember + 2 * i + 1))};
        }
    }
};
constexpr ClassicSoundItems kItems;

constexpr PicturePair Pair(int first) {
    return {MakeTextureHandle(1, first), MakeTextureHandle(1, first + 1)};
}

}  // namespace

void ClassicSoundOptionSceneInit() {
    CClassicSoundOptionScene& s = g_classicSoundOptionScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    for (uint32_t& colour : s.rowColours) colour = kClearWhite;
    s.volume = g_optionData->GetBgmVolume();
    s.rightHeld = s.leftHeld = s.repeat = 0;
    for (int i = 0; i < kCourseBgmSlots; ++i) s.courseMusic[i] = g_optionData->GetCourseBgm(i);
    s.menu.SetItems(kSoundOptionRows, kItems.items);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicSoundOptionSceneUpdate() {
    CClassicSoundOptionScene& s = g_classicSoundOptionScene;
    s.choice = s.menu.Input();
    // Comes before the value changes below, so deciding on the volume row stores the volume as it
    // stood before this step's left or right.
    if (s.choice != -1) ClassicSoundOptionApply(s.choice);
    const int row = s.menu.GetCursor();
    if (row == 0) {
        ClassicSoundOptionUpdateVolume();
    } else if (row < kSoundOptionExitRow) {
        // Row 0 is the volume, so course slot 0 belongs to row 1.
        int32_t& music = s.courseMusic[row - 1];
        if (IsNewDirectionPress(MenuDirection::kRight)) ++music;
        if (IsNewDirectionPress(MenuDirection::kLeft)) --music;
        // Stops at both ends instead of wrapping.
        music = music < 0 ? 0 : music > kCourseMusicChoices - 1 ? kCourseMusicChoices - 1 : music;
    }
    if (s.choice == -1) StepColorAlpha(s.backgroundColour, 8);
    FadeRowColours(s.rowColours, kSoundOptionRows, row);
}

void ClassicSoundOptionUpdateVolume() {
    CClassicSoundOptionScene& s = g_classicSoundOptionScene;
    s.rightHeld = IsDirectionHeld(MenuDirection::kRight) ? s.rightHeld + 1 : 0;
    s.leftHeld = IsDirectionHeld(MenuDirection::kLeft) ? s.leftHeld + 1 : 0;
    // Starts counting once a direction has been held for more than 15 steps. The counters advance
    // just while the cursor is on the volume row.
    s.repeat = s.rightHeld > kRepeatDelay || s.leftHeld > kRepeatDelay ? s.repeat + 1 : 0;
    // With right held, rightHeld 16 makes repeat 1 and rightHeld 21 makes it 6, which moves the
    // volume and clears repeat; the next moves come at 27 and 33.
    if ((s.rightHeld > 0 && s.repeat > kRepeatEvery) ||
        IsNewDirectionPress(MenuDirection::kRight)) {
        ++s.volume;
        // Clearing repeat here also keeps a left held together with right from repeating in the
        // same step and undoing the move.
        s.repeat = 0;
    }
    if ((s.leftHeld > 0 && s.repeat > kRepeatEvery) || IsNewDirectionPress(MenuDirection::kLeft)) {
        --s.volume;
        s.repeat = 0;
    }
    s.volume = s.volume < 0 ? 0 : s.volume > kBgmVolumeMax ? kBgmVolumeMax : s.volume;
}

void ClassicSoundOptionApply(int row) {
    CClassicSoundOptionScene& s = g_classicSoundOptionScene;
    if (row == 0) {
        // Deciding on the volume row stores the volume without leaving the screen. Course rows
        // have no branch here, so their music waits for the exit row.
        StoreBgmVolume(s.volume);
    } else if (row == kSoundOptionExitRow) {
        StoreSoundOptions(s.volume, s.courseMusic);
        g_gameState.nextScene = kClassicMainMenu;
        g_gameState.scenePhase = kPhaseExit;
    }
}

void ClassicSoundOptionDrawNumber(float x, float y, int value, uint32_t background, uint32_t row) {
    const int digits[3] = {value / 100 % 10, value / 10 % 10, value % 10};
    for (int i = 0; i < 3; ++i) {
        // Leading zeros are left out but keep their place, so numbers line up on the right: 7 is
        // drawn at x + 32, 45 at x + 16 and x + 32. The last digit has no such test, so 0 still
        // shows.
        if ((i == 0 && value < 100) || (i == 1 && value < 10)) continue;
        DrawPicturePair(Pair(kFirstDigitMember + 2 * digits[i]), x + 16.0f * float(i), y,
                        background, row);
    }
}

void ClassicSoundOptionSceneDraw() {
    const CClassicSoundOptionScene& s = g_classicSoundOptionScene;
    const uint32_t background = s.backgroundColour;
    DrawClassicBackground(background);
    ClassicSoundOptionDrawNumber(kClassicValueX, kItems.items[0].y, s.volume, background,
                                 s.rowColours[0]);
    for (int row = 1; row < kSoundOptionExitRow; ++row) {
        const int32_t music = s.courseMusic[row - 1];
        // A stored music number without a picture is skipped rather than drawn from members beyond
        // the list.
        if (music < 0 || music >= kCourseMusicChoices) continue;
        DrawPicturePair(Pair(kFirstMusicMember + 2 * music), kClassicValueX, kItems.items[row].y,
                        background, s.rowColours[row]);
    }
    s.menu.Draw();
}

/*
 * Runs a screen on which a player name is typed from a wrapping row of characters. Init copies the
 * stored name into g_nameGridScene and creates two font groups, one for the name and one for the
 * row; Update edits that copy and moves mode and position, and Draw prints the same state. Ending
 * sets scenePhase to kPhaseExit, and Exit releases the groups and writes the copy back to the
 * option data, which is untouched until then.
 */
#include "frontend/names/name_grid_scene.h"

#include <iterator>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/widgets/menu_cursor.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

const char kNameGridCharSet[kNameGridChars + 1] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-_/@";

namespace {

constexpr int kMusic = 128;
constexpr int kEffectMode = 101, kEffectMove = 98, kEffectDelete = 104, kEffectType = 85,
              kEffectEnd = 84;
constexpr int kGroupGlyphs = 256, kGroupStrings = 32;
// Fewer than kNameGridChars, so the wrapping row cannot show one character twice at once.
constexpr int32_t kShownChars = 21;
// Puts the selected character at x 9 + 32 * 12 = 393, so it has to change together with the start
// and pitch in NameGridDrawRow and the cursor's box in the frame picture.
constexpr int32_t kCharsLeftOfCursor = 12;
constexpr uint32_t kRowColour = 0xFFE0E0E0;
constexpr float kTextSpacing = -4;
constexpr int32_t kModeCount = 3;

struct Decoration {
    float x, y;
    int32_t texture;
};
// The frame with the name's box and the cursor's box drawn in.
constexpr Decoration kFrame = {64, 0, int32_t(MakeTextureHandle(1, 384))};
// The markers of delete, type and end, the current mode's lit.
constexpr Decoration kModeMarkers[kModeCount] = {{96, 330, int32_t(MakeTextureHandle(1, 385))},
                                                 {256, 330, int32_t(MakeTextureHandle(1, 386))},
                                                 {416, 330, int32_t(MakeTextureHandle(1, 387))}};

void QueueDecoration(const Decoration& d, uint32_t colour) {
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    QueueSprite(TextureHandle(d.texture), d.x * sx, d.y * sy, sx, sy, 0, 0, 0, colour);
}

// A group of this screen selected, shown and emptied for this frame's text.
bool BeginGroup(int32_t group) {
    // The calls after this carry no group id and act on the selected group, so a failed selection
    // has to stop the caller from printing.
    if (!g_fontGroups || g_fontGroups->SelectGroup(group) != 1) return false;
    g_fontGroups->SetVisible(true);
    g_fontGroups->ResetStyle();
    return true;
}

// Returns -1 without a font group manager, the value Exit takes to mean that there is nothing to
// release.
int32_t CreateNameGroup() {
    if (!g_fontGroups) return -1;
    const int32_t group = g_fontGroups->CreateGroup(0, kGroupGlyphs, kGroupStrings);
    if (group >= 0 && g_fontGroups->SelectGroup(group) == 1) g_fontGroups->ResetStyle();
    return group;
}

void Delete(CNameGridScene& s) {
    if (RemoveLastNameChar(s.name)) PlayEffect(kEffectDelete);
}

}  // namespace

void NameGridSceneInit() {
    CNameGridScene& s = g_nameGridScene;
    s.mode = kNameGridStarting;
    s.repeatCounter = kNameRepeatStart;
    s.position = 0;
    s.backgroundColour = kClearWhite;
    CopyStoredName(s.name, g_optionData ? g_optionData->GetPlayerName() : "");
    s.nameGroup = CreateNameGroup();
    s.rowGroup = CreateNameGroup();
    s.mode = kNameGridType;
    g_gameState.scenePhase = kPhaseUpdate;
    StopMusic();
    PlayMusic(kMusic, 0, kMusicFromSilence);
}

void NameGridSceneUpdate() {
    CNameGridScene& s = g_nameGridScene;
    if (IsNewDirectionPress(MenuDirection::kUp)) {
        PlayEffect(kEffectMode);
        --s.mode;
    } else if (IsNewDirectionPress(MenuDirection::kDown)) {
        PlayEffect(kEffectMode);
        ++s.mode;
    }
    // The remainder of a negative number is negative, hence the extra addition: up from delete
    // gives -1, then -1 + 3 = 2, which is end; down from end gives 3, then 0.
    s.mode = (s.mode % kModeCount + kModeCount) % kModeCount;
    StepColorAlpha(s.backgroundColour, 8);
    s.position = StepNameRepeat(s.repeatCounter, s.position, kNameGridChars, kEffectMove);
    // The brake deletes in all three modes, and the return keeps a decide press of the same step
    // from typing or deleting as well.
    if (IsBrakePress()) {
        Delete(s);
        return;
    }
    if (!IsDecidePress()) return;
    switch (s.mode) {
        case kNameGridDelete: Delete(s); break;
        case kNameGridEnd:
            g_gameState.scenePhase = kPhaseExit;
            PlayEffect(kEffectEnd);
            break;
        default:
            // The position is already wrapped to 0..31, so it is a valid index; a full name
            // refuses the character and no sound is played.
            if (AppendNameChar(s.name, kNameGridCharSet[s.position])) PlayEffect(kEffectType);
            break;
    }
}

void NameGridSceneDraw() {
    const CNameGridScene& s = g_nameGridScene;
    QueueDecoration(kFrame, s.backgroundColour);
    // A quarter of the frame's alpha over full white, so unlit markers follow the frame's fade:
    // alpha 255 gives 63, alpha 80 gives 20.
    const uint32_t dim = ((s.backgroundColour >> 24) / 4) << 24 | 0x00FFFFFFu;
    for (int32_t mode = 0; mode < kModeCount; ++mode)
        QueueDecoration(kModeMarkers[mode], mode == s.mode ? s.backgroundColour : dim);
    NameGridDrawRow();
    NameGridDrawName();
}

void NameGridDrawRow() {
    const CNameGridScene& s = g_nameGridScene;
    if (!BeginGroup(s.rowGroup)) return;
    g_fontGroups->SetColor(kRowColour);
    g_fontGroups->SetSpacing(kTextSpacing);
    // At position 0 this is -12, which wraps to 20, so the row starts with U and reaches A at i =
    // 12.
    const int32_t first = s.position - kCharsLeftOfCursor;
    for (int32_t i = 0; i < kShownChars; ++i)
        NameGridDrawChar(((first + i) % kNameGridChars + kNameGridChars) % kNameGridChars,
                         9 + 32.0f * float(i), 239);
}

// Prints into whichever group is selected, so NameGridDrawRow has to select the row group first.
void NameGridDrawChar(int32_t character, float x, float y) {
    if (character < 0 || character >= kNameGridChars) return;
    const char text[2] = {kNameGridCharSet[character], '\0'};
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    g_fontGroups->SetScale(sx, sy);
    g_fontGroups->SetPos(x * sx, y * sy);
    g_fontGroups->Print(text);
}

void NameGridDrawName() {
    const CNameGridScene& s = g_nameGridScene;
    if (!BeginGroup(s.nameGroup)) return;
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    g_fontGroups->SetScale(sx, sy);
    g_fontGroups->SetSpacing(kTextSpacing);
    g_fontGroups->SetPos(93 * sx, 120 * sy);
    g_fontGroups->Print(s.name);
}

void NameGridSceneExit() {
    CNameGridScene& s = g_nameGridScene;
    if (g_fontGroups) {
        // Released ahead of the mode test so that its return cannot skip them; with the ids back
        // at -1 a repeated Exit releases nothing.
        for (int32_t* group : {&s.nameGroup, &s.rowGroup}) {
            if (*group >= 0) g_fontGroups->ReleaseGroup(*group);
            *group = -1;
        }
    }
    StopMusic();
    // In delete mode the stored name and nextScene stay as they were.
    if (s.mode != kNameGridType && s.mode != kNameGridEnd) return;
    if (g_optionData) g_optionData->SetPlayerName(s.name);
    g_gameState.nextScene = kSceneMainMenu;
}

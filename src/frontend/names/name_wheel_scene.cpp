/*
 * Runs a name entry in which letters, delete and end are all entries of one wrapping wheel. Init
 * copies the stored name into g_nameWheelScene, Update turns the wheel and applies the selected
 * entry to that copy, and Draw shows both as sprites. Choosing end sets done and the exit phase
 * together; Exit looks at done to decide whether the copy is stored.
 */
#include "frontend/names/name_wheel_scene.h"

#include <algorithm>
#include <cmath>

#include "app/game_state.h"
#include "fonts/font_glyph_tables.h"
#include "frontend/classic_menus.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kMusic = 127;
constexpr int kEffectMove = 2, kEffectDelete = 3, kEffectType = 5, kEffectEnd = 6;
constexpr int32_t kShownEntries = 21;
// Places the selected entry at x 8 + 32 * 9 = 296, inside the zone around kWheelCentreX that is
// drawn opaque.
constexpr int32_t kEntriesLeftOfCursor = 9;
constexpr float kWheelY = 288, kWheelCentreX = 312;
constexpr uint32_t kNameColour = 0xFF4444FF;
// The picture of anything without one of its own.
constexpr TextureHandle kOtherGlyph = MakeTextureHandle(0, 42);

// Pictures of texture pack 0 by wheel entry: A..Z, then delete and end.
constexpr int32_t kEntryPictures[kNameWheelEntries] = {
    20, 21, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 23, 27};

TextureHandle GlyphOf(char c) {
    // Plain char may be signed, so bytes from 128 up could be negative; the cast gives the range
    // test and the index a value of 0..255.
    const uint8_t code = uint8_t(c);
    return code >= 32 && code < 32 + kFontGlyphCount ? kOverlayGlyphs[code - 32] : kOtherGlyph;
}

bool HasName(const CNameWheelScene& s) {
    return s.name[0] != '\0';
}

void Delete(CNameWheelScene& s) {
    if (RemoveLastNameChar(s.name)) PlayEffect(kEffectDelete);
}

}  // namespace

void NameWheelSceneInit() {
    CNameWheelScene& s = g_nameWheelScene;
    s.repeatCounter = kNameRepeatStart;
    s.done = -1;
    s.position = 0;
    s.backgroundColour = kClearWhite;
    CopyStoredName(s.name, g_optionData ? g_optionData->GetPlayerName() : "");
    PlayMusic(kMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void NameWheelSceneUpdate() {
    CNameWheelScene& s = g_nameWheelScene;
    if (s.done == -1) StepColorAlpha(s.backgroundColour, 8);
    s.position = StepNameRepeat(s.repeatCounter, s.position, kNameWheelEntries, kEffectMove);
    if (IsBrakePress()) {
        Delete(s);
        return;
    }
    if (!IsDecidePress()) return;
    // Both command entries are tested before the letters, so position is 0..25 when it is added to
    // 'A': 0 types A, 25 types Z.
    if (s.position == kNameWheelEnd) {
        // An empty name cannot end.
        if (!HasName(s)) return;
        s.done = 1;
        g_gameState.scenePhase = kPhaseExit;
        PlayEffect(kEffectEnd);
    } else if (s.position == kNameWheelDelete) {
        Delete(s);
    } else if (AppendNameChar(s.name, char('A' + s.position))) {
        PlayEffect(kEffectType);
    }
}

void NameWheelSceneDraw() {
    DrawClassicBackground(g_nameWheelScene.backgroundColour);
    NameWheelDrawWheel();
    NameWheelDrawName();
}

void NameWheelDrawWheel() {
    const int32_t first = g_nameWheelScene.position - kEntriesLeftOfCursor;
    for (int32_t i = 0; i < kShownEntries; ++i) {
        // Position 0 makes first -9, and -9 + 28 = 19 puts T at the left edge, with A following at
        // i = 9.
        const int32_t entry = ((first + i) % kNameWheelEntries + kNameWheelEntries) % kNameWheelEntries;
        NameWheelDrawLetter(entry, 8 + 32.0f * float(i));
    }
}

void NameWheelDrawLetter(int32_t entry, float x) {
    if (entry < 0 || entry >= kNameWheelEntries) return;
    const int32_t d = int32_t(std::fabs(x - kWheelCentreX));
    // Opaque up to 64 from the centre, then one level less per pixel. At x = 8, d is 304 and alpha
    // 255 - 240 = 15; at x = 648, d is 336 and the clamp turns -17 into 0.
    const uint32_t alpha = uint32_t(std::clamp(255 - std::max(d - 64, 0), 0, 255));
    QueueSpriteCentred(MakeTextureHandle(0, kEntryPictures[entry]), x, kWheelY - 0.1f * float(d),
                       1, 1, 0, 0, 0, alpha << 24 | 0x00FFFFFFu);
}

void NameWheelDrawName() {
    const NameBuffer& name = g_nameWheelScene.name;
    // Goes byte by byte, so a double-byte character takes two places, one picture for each of its
    // bytes.
    for (int i = 0; i < kNameEntryBytes && name[i] != '\0'; ++i)
        QueueSpriteCentred(GlyphOf(name[i]), 188 + 32.0f * float(i), 160, 1.4f, 1.4f, 0, 0, 0,
                           kNameColour);
}

void NameWheelSceneExit() {
    StopMusic();
    const CNameWheelScene& s = g_nameWheelScene;
    // When the entry was not ended, the stored name and nextScene stay as they were.
    if (s.done == -1) return;
    if (g_optionData) g_optionData->SetPlayerName(s.name);
    g_gameState.nextScene = kSceneClassicMainMenu;
}

/*
 * Lists saved replays page by page and loads the chosen one, for two scenes that differ in
 * background, music and where they lead. Init builds the store's list, Update turns pages and
 * reads the menu, and Draw shows the current page. A choice only changes the phase; Exit then
 * loads through DataSlotLoadSlot and picks the next scene from the result. Drawing and loading
 * both compute the slot as page * kDataSlotRows + row and must agree, or another replay than the
 * one shown is loaded.
 */
#include "frontend/replays/data_slot_scene.h"

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "packs/texture_manager.h"
#include "race/car/machine_specs.h"
#include "race/records/course_records.h"
#include "race/scene/race_pages.h"
#include "race/records/replay_store.h"
#include "save/write_failure.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/overlay.h"

namespace {

constexpr int kGhostMusic = 127;
constexpr int kTextGroup = 7;
constexpr int kGhostBackgroundPack = 4;
constexpr int32_t kSingleRace = 1;
constexpr int32_t kLastRaceKind = 3;
constexpr uint32_t kRowFloor = 0x40F0F0F0;
constexpr TextureHandle kReplayBackground[2] = {MakeTextureHandle(0, 2), MakeTextureHandle(0, 3)};
constexpr TextureHandle kGhostBackground[2] = {MakeTextureHandle(kGhostBackgroundPack, 0),
                                               MakeTextureHandle(kGhostBackgroundPack, 1)};

constexpr SpriteMenuItem Row(float x, float y) {
    return {x, y, -1, -1};
}
constexpr SpriteMenuItem kRows[kDataSlotRows + 1] = {
    Row(70, 87),  Row(70, 117), Row(70, 147), Row(70, 177), Row(70, 207), Row(70, 237),
    Row(70, 267), Row(70, 297), Row(70, 327), Row(70, 357), Row(60, 426)};

bool OnGhostSlots() {
    return g_gameState.scene == kSceneGhostSlots;
}

// Standard group 7 selected and emptied; false when it is not there.
bool BeginTextGroup() {
    // A negative id is refused before it is used, and after a true result callers may use
    // g_fontGroups without a null test.
    if (!g_fontGroups || g_stdFontGroup[kTextGroup] < 0 ||
        g_fontGroups->SelectGroup(g_stdFontGroup[kTextGroup]) != 1)
        return false;
    g_fontGroups->ResetStyle();
    return true;
}

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

void StepRowColours(CDataSlotScene& s) {
    const int32_t cursor = s.menu.GetCursor();
    for (int32_t row = 0; row <= kDataSlotRows; ++row) {
        uint32_t& colour = s.rowColours[row];
        StepColorAlpha(colour, row == cursor ? 16 : -6);
        // Colours are compared as whole numbers, so the top byte decides first: 0x3FFFFFFF is
        // below the floor and becomes 0x40F0F0F0. The limit below comes after the floor and wins
        // over it: with a background of 0x20FFFFFF the row also becomes 0x20FFFFFF.
        if (colour < kRowFloor) colour = kRowFloor;
        // The rows never outshine the background while it fades.
        if (colour > s.backgroundColour) colour = s.backgroundColour;
    }
}

}  // namespace

void DataSlotSceneInit() {
    CDataSlotScene& s = g_dataSlotScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    if (g_replayStore) g_replayStore->BuildList();
    for (uint32_t& colour : s.rowColours) colour = 0;
    if (OnGhostSlots()) {
        PlayMusic(kGhostMusic, 0, kMusicFromSilence);
        // Loaded only when absent; Exit unloads it. The replay background comes from a different
        // pack, which this scene neither loads nor unloads.
        if (!IsTexturePackLoaded(kGhostBackgroundPack)) LoadTexturePack(kGhostBackgroundPack);
    }
    s.menu.SetItems(kDataSlotRows + 1, kRows);
    s.page = 0;
    if (BeginTextGroup()) g_fontGroups->SetVisible(false);
    g_gameState.scenePhase = kPhaseUpdate;
}

void DataSlotSceneUpdate() {
    CDataSlotScene& s = g_dataSlotScene;
    // The page turns before the menu is read, so a choice made in the same frame falls on the new
    // page.
    if (IsNewDirectionPress(MenuDirection::kRight)) {
        PlayEffect(kSoundCursorMove);
        ++s.page;
    } else if (IsNewDirectionPress(MenuDirection::kLeft)) {
        PlayEffect(kSoundCursorMove);
        --s.page;
    }
    // Wraps at both ends. The remainder of a negative number keeps its sign, so the count is
    // added: with five pages, -1 gives -1, then 4, while 5 gives 0.
    s.page = (s.page % kDataSlotPages + kDataSlotPages) % kDataSlotPages;
    s.choice = s.menu.Input();
    if (s.choice != -1)
        g_gameState.scenePhase = kPhaseExit;
    else
        StepColorAlpha(s.backgroundColour, 8);
    // Follows the background step, because the row colours are limited by its new value.
    StepRowColours(s);
}

void DataSlotSceneDraw() {
    const CDataSlotScene& s = g_dataSlotScene;
    // Init sets the row colours to 0, so the text stays hidden in a draw that comes before the
    // first update.
    if (BeginTextGroup()) g_fontGroups->SetVisible(s.rowColours[0] != 0);
    DrawBackground(OnGhostSlots() ? kGhostBackground : kReplayBackground, s.backgroundColour);
    // DataSlotDrawExit uses g_fontGroups without a test of its own.
    if (!g_fontGroups) return;
    for (int32_t row = 0; row < kDataSlotRows; ++row)
        DataSlotDrawSlot(s.page * kDataSlotRows + row, row, s.rowColours[row]);
    DataSlotDrawExit(s.rowColours[kDataSlotExitRow]);
}

void DataSlotDrawSlot(int32_t slot, int32_t row, uint32_t rowColour) {
    // Guards the index into kRows and also refuses the last entry, which is EXIT and not a slot.
    if (!InRange(row, 0, kDataSlotRows - 1)) return;
    const float s = float(g_screenWidth) / 640;
    const ReplaySlotRowStyle style = {220, 207, s, !OnGhostSlots(), OnGhostSlots()};
    DrawReplaySlotRow(slot, kRows[row].x, kRows[row].y, RowTextColour(rowColour), style);
}

void DataSlotDrawExit(uint32_t rowColour) {
    const float s = float(g_screenWidth) / 640;
    g_fontGroups->SetPos(60 * s, 432 * s);
    g_fontGroups->SetScale(0.7f * s, 0.7f * s);
    g_fontGroups->SetSpacing(kMenuTextSpacing);
    g_fontGroups->SetColor(RowTextColour(rowColour));
    g_fontGroups->Print("EXIT");
}

bool DataSlotLoadSlot(int32_t slot) {
    if (!g_replayStore) return false;
    // The list shows what a file's header and first track promise; the rest may still be
    // refused, and the player who chose a listed replay is told why. "NO DATA" needs no word.
    if (!g_replayStore->LoadFile(slot, false, kReplayPlayback)) {
        if (IsShownReplay(g_replayStore->GetListEntry(slot)))
            ReportFileFailure(g_replayStore->GetLoadError());
        return false;
    }
    // The loader refuses what the game never writes; still only values in range reach the race.
    const ReplayHeader& header = g_replayStore->GetPlayback().header;
    const int32_t machine = g_replayStore->GetTrackMachine();
    const int32_t variant = g_replayStore->GetTrackColor();
    CGameState& game = g_gameState;
    // Each field is copied only when in range; otherwise the game keeps its present value. A
    // failed load has returned above and changed none of them.
    if (InRange(header.raceKind, 0, kLastRaceKind)) game.raceKind = header.raceKind;
    if (InRange(header.course, 0, kCourseCount - 1)) game.course = header.course;
    if (InRange(machine, 0, kMachineTypeCount - 1)) game.machine = machine;
    if (InRange(variant, 0, 1)) game.transmission = variant;
    return g_replayStore->IsLoaded();
}

void DataSlotSceneExit() {
    const CDataSlotScene& s = g_dataSlotScene;
    if (BeginTextGroup()) g_fontGroups->SetVisible(false);
    const bool ghost = OnGhostSlots();
    if (ghost && IsTexturePackLoaded(kGhostBackgroundPack)) UnloadTexturePack(kGhostBackgroundPack);
    // EXIT is not a slot, so it must return before the choice is turned into a slot number.
    if (s.choice == kDataSlotExitRow) {
        PlayEffect(kSoundBack);
        g_gameState.nextScene = kSceneMainMenu;
        return;
    }
    PlayEffect(kSoundDecide);
    const bool loaded = DataSlotLoadSlot(s.page * kDataSlotRows + s.choice);
    // For a ghost, loaded is tested first: it is false when there is no store, and then the
    // pointer must not be followed. The race kind comes from the header, because g_gameState keeps
    // its old one when the header's is out of range.
    if (ghost)
        g_gameState.nextScene =
            loaded && g_replayStore->GetPlayback().header.raceKind == kSingleRace
                ? kSceneMachineSelect
                : kSceneMainMenu;
    else
        g_gameState.nextScene = loaded ? kSceneReplayPlayback : kSceneMainMenu;
    StopMusic();
}

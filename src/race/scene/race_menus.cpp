/*
 * Advances the race's menus and result pages by one step per call, picked by the current race
 * phase, and keeps their cursors, colours and counters in g_raceState. Result pages fade in, wait
 * for a decide press and fade out before handing over to the standings, the replay-save menu or
 * the title. The replay-save menu leads to the retry prompt for race kind 1 and otherwise out of
 * the race: to the next series race, the ending or the title. The Open functions reset the
 * choices, waits and colours that the steps count from, so they must run before their phase is
 * stepped.
 */
#include "race/scene/race_menus.h"

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/widgets/menu_input.h"
#include "net/race/race_session.h"
#include "race/camera/camera.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "race/scene/select_list.h"
#include "race/scene/series.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kMoveEffect = 33;
constexpr int kDecideEffect = 20;
constexpr int kBackEffect = 78;
constexpr int kPageEffect = 13;
constexpr int32_t kSlotPages = 10;
constexpr uint32_t kPauseItemFloor = 0x60FFFFFF;
constexpr uint32_t kListItemFloor = 0x40F0F0F0;
constexpr int32_t kChoiceFadeSteps = 60;
constexpr int32_t kChoiceActSteps = 45;
constexpr uint32_t kChoiceVeil = 0xB0000000;
enum PauseItem { kContinue, kRetry, kExit };

// Row r starts at y = 74 + 34r, so row 10 is at 414. DrawReplaySaveMenu places its text with the
// same numbers, and the two must change together.
constexpr SelectListRow MakeSlotRow(int r) { return {80, 74.0f + 34.0f * r, -1, -1}; }
constexpr SelectListRow kSlotListRows[kSlotRows] = {
    MakeSlotRow(0), MakeSlotRow(1), MakeSlotRow(2), MakeSlotRow(3), MakeSlotRow(4), MakeSlotRow(5),
    MakeSlotRow(6), MakeSlotRow(7), MakeSlotRow(8), MakeSlotRow(9), MakeSlotRow(10)};
constexpr SelectListRow kRetryRowsTable[kRetryRows] = {{80, 142, -1, -1}, {80, 176, -1, -1}};

// Rises while current, falls to the floor otherwise.
void StepItemColour(uint32_t& colour, bool current, int up, int down, uint32_t floor) {
    StepColorAlpha(colour, current ? up : -down);
    // Only the alpha bytes are compared, but the whole floor colour is taken, so its RGB replaces
    // the item's as well.
    if (!current && (colour >> 24) < (floor >> 24)) colour = floor;
}

void PauseMenuStep() {
    CRaceState& s = g_raceState;
    const int count = PauseItemCount();
    SetCameraMode(kCameraNone);
    if (IsNewDirectionPress(MenuDirection::kUp)) {
        --s.pauseCursor;
        PlayEffect(kMoveEffect);
    }
    if (IsNewDirectionPress(MenuDirection::kDown)) {
        ++s.pauseCursor;
        PlayEffect(kMoveEffect);
    }
    // The wrap comes after both presses are applied, so up from item 0 gives -1 and lands on the
    // last item.
    if (s.pauseCursor < 0) s.pauseCursor = count - 1;
    if (s.pauseCursor >= count) s.pauseCursor = 0;
    if ((s.pausePanelColour >> 24) < 0xFF) StepColorAlpha(s.pausePanelColour, 8);
    for (int i = 0; i < count; ++i)
        StepItemColour(s.pauseItemColour[i], i == s.pauseCursor, 8, 8, kPauseItemFloor);
    if (!IsDecidePress()) return;
    // The two-item menu has no retry: its second item is the exit.
    const int item = count == 2 && s.pauseCursor == 1 ? kExit : s.pauseCursor;
    // Runs for every item, before the choice is acted on, so leaving the race resumes the loops
    // just as continuing does.
    ResumeLoopSounds();
    if (item == kContinue) {
        PlayEffect(kBackEffect);
        g_racePhase.current = g_racePhase.previous;
    } else if (item == kRetry) {
        PlayEffect(kDecideEffect);
        s.keepResources = 1;
        EndRaceScene(g_gameState.scene);
    } else {
        PlayEffect(kDecideEffect);
        // Two items mean a race with no retry or a playback; the exit then drops the series state
        // too.
        if (count == 2) ClearSeries();
        EndRaceScene(kSceneTitleMenu);
    }
}

// Shared by the three result pages. pageWait counts the steps on the page and also times the
// blinking row in the page drawing.
void PageStep() {
    CRaceState& s = g_raceState;
    ++s.pageWait;
    // Stored here, not by the page's draw, so a series run without frames ends right.
    if (g_racePhase.current == kRaceStandingsPage) StoreSeriesResult();
    // The used slots are copied once, on the first step, so a player who disconnects later keeps a
    // row on the page.
    if (g_racePhase.current == kRaceNetResultPage && s.pageWait == 1 && g_raceSession)
        for (int i = 0; i < kGridSlots; ++i) s.netResultSlots[i] = g_raceSession->GetSlot(i).used != 0;
    if (IsDecidePress()) s.pageLeave = 1;
    // Steps 1 to 64 add 4 each, 256 in all, enough to take the alpha from 0 to 255. A decide press
    // during the fade-in turns it round at once.
    if (s.pageWait < 65 && !s.pageLeave) StepColorAlpha(s.pageColour, 4);
    if (!s.pageLeave) return;
    StepColorAlpha(s.pageColour, -4);
    // The page is left only at exactly alpha 0 with white RGB, so pageColour must keep its RGB at
    // FFFFFF throughout the fades.
    if (s.pageColour != 0x00FFFFFF) return;
    // Both are cleared before the phase changes because the standings page reuses them together
    // with the now transparent pageColour.
    s.pageWait = s.pageLeave = 0;
    switch (g_racePhase.current) {
        case kRaceResultPage:
            if (g_gameState.raceMode == 1)
                OpenReplaySaveMenu();
            else
                g_racePhase.current = kRaceStandingsPage;
            break;
        case kRaceStandingsPage: OpenReplaySaveMenu(); break;
        default:
            EndRaceScene(kSceneTitleMenu);
            SetStandardGroupVisible(5, false);
            break;
    }
}

// The choice fade shared by the replay-save menu and the retry prompt: true once the choice
// has been shown long enough to act on.
bool StepChoice(int32_t& choice, int32_t& wait, uint32_t* colours, int rows) {
    CRaceState& s = g_raceState;
    // A negative choice means still open. Once a row is chosen the list is no longer updated, so
    // the item colours freeze and only the wait counts.
    if (choice < 0) {
        choice = UpdateSelectList();
        if (choice >= 0) PlayEffect(kDecideEffect);
        const int32_t cursor = GetSelectCursor();
        for (int i = 0; i < rows; ++i) StepItemColour(colours[i], i == cursor, 16, 6, kListItemFloor);
    } else {
        ++wait;
    }
    if (wait < kChoiceFadeSteps && (s.hudFade >> 24) < (kChoiceVeil >> 24)) {
        StepColorAlpha(s.hudFade, 2);
        if ((s.hudFade >> 24) > (kChoiceVeil >> 24)) s.hudFade = kChoiceVeil;
    }
    // The wait starts on the step after the choice, so the caller acts 46 steps after the press.
    if (choice < 0 || wait <= kChoiceActSteps) return false;
    // Sets the full veil even when the choice came too early for the fade to reach it.
    s.hudFade = kChoiceVeil;
    return true;
}

void OpenRetryPrompt() {
    CRaceState& s = g_raceState;
    g_racePhase.current = kRaceRetry;
    s.retryChoice = -1;
    s.retryChoiceWait = 0;
    for (uint32_t& c : s.retryItemColour) c = 0x00FFFFFF;
    InitRetryList();
}

// The common way out after the save menu or a declined retry. The series index is raised before
// the comparison, so it already names the next race when the scene restarts.
void LeaveRace() {
    SetStandardGroupVisible(7, false);
    if (IsSeriesRace()) {
        ++g_gameState.seriesRaceIndex;
        if (g_gameState.seriesRaceIndex >= kSeriesRaceCount) {
            g_raceState.keepResources = 1;
            ClearSeries();
            // The ending plays the last race back.
            if (g_replayStore) g_replayStore->CopyRecordingToPlayback();
            EndRaceScene(kSceneSeriesEnding);
        } else {
            EndRaceScene(g_gameState.scene);
        }
        return;
    }
    ClearSeries();
    EndRaceScene(kSceneTitleMenu);
}

void ReplaySaveStep() {
    CRaceState& s = g_raceState;
    SetSessionState(8);
    UnmuteEffects();
    // Pages turn only while no row is chosen; a turn during the wait would change the slot that
    // gets written.
    if (s.slotChoice < 0) {
        if (IsNewDirectionPress(MenuDirection::kRight)) {
            s.slotPage = (s.slotPage + 1) % kSlotPages;
            PlayEffect(kPageEffect);
        }
        if (IsNewDirectionPress(MenuDirection::kLeft)) {
            // Adding kSlotPages - 1 instead of subtracting 1 keeps the remainder from going
            // negative: page 0 goes to 9.
            s.slotPage = (s.slotPage + kSlotPages - 1) % kSlotPages;
            PlayEffect(kPageEffect);
        }
    }
    if (!StepChoice(s.slotChoice, s.slotChoiceWait, s.slotItemColour, kSlotRows)) return;
    // Row 0 is "NO SAVE".
    if (s.slotChoice >= 1 && g_replayStore) g_replayStore->SaveFile(s.slotPage * 10 + s.slotChoice - 1);
    if (g_gameState.raceKind == 1)
        OpenRetryPrompt();
    else
        LeaveRace();
}

void RetryStep() {
    CRaceState& s = g_raceState;
    if (!StepChoice(s.retryChoice, s.retryChoiceWait, s.retryItemColour, kRetryRows)) return;
    // Row 1 is the one drawn as "YES"; row 0 leaves the race.
    if (s.retryChoice == 1) {
        s.keepResources = 1;
        EndRaceScene(g_gameState.scene);
    } else {
        LeaveRace();
    }
}

void SeriesLostStep() {
    SetSessionState(8);
    ++g_raceState.seriesLostWait;
    // Leaves by itself on step 241, or earlier on a decide press.
    if (g_raceState.seriesLostWait <= 240 && !IsDecidePress()) return;
    ClearSeries();
    EndRaceScene(kSceneTitleMenu);
    StopAllSound();
}

}  // namespace

int PauseItemCount() {
    // Retry needs the race scene itself and either a nonzero race kind or race mode 1.
    // PauseMenuStep relies on a count of 2 to mean that the retry item is absent.
    return g_gameState.scene == kSceneRace && (g_gameState.raceKind != 0 || g_gameState.raceMode == 1)
               ? 3
               : 2;
}

void InitRetryList() { InitSelectList(kRetryRows, kRetryRowsTable); }

void OpenPauseMenu() {
    CRaceState& s = g_raceState;
    s.pauseCursor = 0;
    s.pausePanelColour = 0x00FFFFFF;
    for (uint32_t& c : s.pauseItemColour) c = 0x00FFFFFF;
}

void OpenReplaySaveMenu() {
    CRaceState& s = g_raceState;
    g_racePhase.current = kRaceReplaySave;
    s.slotPage = 0;
    s.slotChoice = -1;
    s.slotChoiceWait = 0;
    for (uint32_t& c : s.slotItemColour) c = 0x00FFFFFF;
    InitSelectList(kSlotRows, kSlotListRows);
}

void StepRaceMenus() {
    switch (g_racePhase.current) {
        case kRacePause: PauseMenuStep(); break;
        case kRaceResultPage:
        case kRaceStandingsPage:
        case kRaceNetResultPage: PageStep(); break;
        case kRaceReplaySave: ReplaySaveStep(); break;
        case kRaceRetry: RetryStep(); break;
        case kRaceSeriesLost: SeriesLostStep(); break;
        default: break;
    }
}

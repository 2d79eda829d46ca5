/*
 * Draws the page that belongs to the current race phase, over the race picture. DrawRacePage turns
 * the phase into a page, hides the text groups that page does not use and calls its drawing
 * function, which reads the colours, waits and choices that the menu steps keep in g_raceState.
 * Sprites are queued anew each frame, while text goes into font groups that stay selected between
 * calls, so a group must be begun before anything is printed into it. The replay slot row and its
 * colour rule are shared with other lists through the public functions.
 */
#include "race/scene/race_pages.h"

#include <algorithm>
#include <cstring>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "net/race/race_session.h"
#include "packs/texture_manager.h"
#include "race/car/machine_specs.h"
#include "race/course/course_description.h"
#include "race/scene/hud_sprites.h"
#include "race/scene/race_hud.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "race/scene/select_list.h"
#include "race/scene/series.h"
#include "sprites/overlay.h"
#include "sprites/sprite_queue.h"

namespace {

using namespace hud_sprites;

constexpr int kNetStandingsGroup = 4;
constexpr int kPageTitleGroup = 5;
constexpr int kMenuGroup = 7;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRecordRed = 0xFFFF4444;
constexpr uint32_t kVeil = 0xB446284A;
constexpr uint32_t kSeriesLostVeil = 0x80000000;
constexpr uint32_t kMenuText = 0x00F0F0F0;
constexpr int32_t kSingleRaceKind = 1;
// Race kind 3 has no label: its replays are not listed.
constexpr int32_t kLastLabelledKind = 2;

FontStringHandle g_standingNames[kGridSlots];

float W() { return float(g_screenWidth); }
float H() { return float(g_screenHeight); }

void SpriteCentred(int member, float x, float y, uint32_t colour) {
    QueueSpriteCentred(MakeTextureHandle(kPack, member), x, y, 1, 1, 0, 0, 0, colour);
}

// Fails without the font system, for a group that was not created (negative index) or when the
// selection itself is refused.
bool SelectGroup(int group) {
    return g_fontGroups && g_stdFontGroup[group] >= 0 &&
           g_fontGroups->SelectGroup(g_stdFontGroup[group]) == 1;
}

// Empties a text group for this frame's page and shows or hides it.
bool BeginGroup(int group, bool visible) {
    if (!SelectGroup(group)) return false;
    g_fontGroups->ResetStyle();
    g_fontGroups->SetVisible(visible);
    // False means either no group or a hidden one, so a caller that tests the result skips its
    // printing in both cases.
    return visible;
}

void DrawTimeOverPage() {
    const CRaceState& s = g_raceState;
    FillScreen(kVeil);
    SpriteCentred(kTimeOverTitle, 192, 33, kWhite);
    SpriteCentred(kRaceTimeLabel, 69, 183, kWhite);
    // The race was not finished, so its total is always dashes; only the laps can have times.
    DrawNoTime(296, 183, kWhite);
    SpriteCentred(kLapTimeLabel, 49, 272, kWhite);
    for (int32_t i = 0; i < std::min(s.lapCount, kMaxRaceLaps); ++i) {
        const float y = 272 + 48.0f * float(i);
        // Laps below currentLap are completed and show their time, red if marked as a record. With
        // currentLap 1 of 3 laps, the first row has a time and the other two have dashes.
        if (i < s.currentLap)
            DrawBigTime(296, y, s.lapTime[i], s.lapTimeMs[i], s.lapRecordMark[i] ? kRecordRed : kWhite);
        else
            DrawNoTime(296, y, kWhite);
    }
}

void DrawResultsPage() {
    const CRaceState& s = g_raceState;
    FillScreen(s.hudFade);
    const uint32_t colour = s.pageColour;
    SpriteCentred(kResultsTitle, 192, g_gameState.raceKind == 0 ? 25.0f : 57.0f, colour);
    // Race kind 1 has no position to show; for the others the player's index is clamped before it
    // is used on the racer array.
    if (g_gameState.raceKind != 1) {
        const int32_t player = std::clamp(g_gameState.playerRacer, 0, kGridSlots - 1);
        DrawPositionSprite(256, 89, g_gameState.racers[player].car.racePosition, 1, 320, true, colour);
    }
    const LapTime race = ShownRaceTime();
    int32_t lapFrames[kMaxRaceLaps], lapMs[kMaxRaceLaps];
    int32_t completed = std::clamp(s.currentLap, 0, kMaxRaceLaps);
    bool lapRecord = false;
    if (ShowsReplayTimes()) {
        // The replay holds only kReplayTimeEntries laps, so the count is cut to that before the
        // entries are read.
        completed = std::min(completed, kReplayTimeEntries);
        for (int32_t i = 0; i < completed; ++i) g_replayStore->GetLapEntry(i, lapFrames[i], lapMs[i]);
    } else {
        std::copy(s.lapTime, s.lapTime + kMaxRaceLaps, lapFrames);
        std::copy(s.lapTimeMs, s.lapTimeMs + kMaxRaceLaps, lapMs);
        // One marked lap is enough to turn the best lap red. A replay leaves lapRecord false, so
        // its best lap keeps the page colour.
        lapRecord = std::any_of(s.lapRecordMark, s.lapRecordMark + kMaxRaceLaps,
                                [](uint8_t mark) { return mark != 0; });
    }
    SpriteCentred(kRaceTimeLabel, 69, 183, colour);
    // The AND keeps the page's alpha, so a record fades with the rest: 0x80FFFFFF becomes
    // 0x80FF4444.
    DrawBigTime(296, 183, race.frames, race.msOffset, s.raceRecordFlag ? colour & kRecordRed : colour);
    SpriteCentred(kLapTimeLabel, 49, 272, colour);
    const LapTime best = BestCompletedLap(lapFrames, lapMs, completed);
    DrawBigTime(296, 272, best.frames, best.msOffset, lapRecord ? colour & kRecordRed : colour);
}

// A number 0..99 as point digits: tens only above 9.
void DrawPoints(int32_t points, float tensX, float unitsX, float y, uint32_t colour) {
    // Clamping keeps the digit index within 0 to 9: 47 gives digits 4 and 7, while 120 shows as 99
    // and a negative number as 0.
    const int32_t shown = std::clamp(points, 0, 99);
    if (shown > 9) SpriteCentred(kPointDigit0 + shown / 10, tensX, y, colour);
    SpriteCentred(kPointDigit0 + shown % 10, unitsX, y, colour);
}

void DrawRacerRow(int32_t racer, int32_t positionShown, float y, uint32_t colour) {
    // The rows show the place alone: its suffix would stand over the racer's number.
    if (positionShown >= 0 && positionShown < kGridSlots) SpriteCentred(kPosition0 + positionShown, 59, y, colour);
    SpriteCentred(kRacerNumber1 + racer, 96, y, colour);
    // The machine type is clamped because it selects the name sprites.
    const int32_t type = std::clamp(g_raceState.racerMachine[racer], 0, kMachineTypes - 1);
    SpriteCentred(MachineNameMember(type, 0), 138, y, colour);
    SpriteCentred(MachineNameMember(type, 1), 256, y, colour);
}

// Place 0 is at y 110 and place 7 at 397, which leaves room above the footer at 438.
float RowY(int32_t row) { return 110 + 41.0f * float(row); }

// The player's row blinks: hidden every other half second.
bool RowHidden(int32_t racer) {
    // pageWait starts again from 0 on each page, so the row is visible for steps 0 to 29, hidden
    // for 30 to 59, and so on.
    return racer == g_gameState.playerRacer && (g_raceState.pageWait / 30) % 2 == 1;
}

// Also begins the title group and leaves it selected, which DrawNetResultPage uses for its player
// names.
void DrawPageHeader() {
    const CRaceState& s = g_raceState;
    FillScreen(s.hudFade);
    SpriteCentred(kPageHeader, 64, 0, s.pageColour);
    SpriteCentred(kRaceNumber1 + std::clamp(g_gameState.seriesRaceIndex, 0, kSeriesRaceCount - 1),
                  206, 0, s.pageColour);
    if (BeginGroup(kPageTitleGroup, true)) {
        // Keeps the title at 64, 66 on a 640x480 screen; a wider screen adds half the extra width,
        // a taller one 0.3 of the extra height.
        g_fontGroups->SetPos((W() - 640) / 2 + 64, (H() - 480) * 0.3f + 66);
        g_fontGroups->SetScale(0.9f, 0.9f);
        g_fontGroups->SetSpacing(-12);
        // Takes only the alpha from the page colour and fixes the RGB at C01010, so the title
        // fades with the page: 0x80FFFFFF gives 0x80C01010.
        g_fontGroups->SetColor((s.pageColour & 0xFFC01010) | 0x00C01010);
        g_fontGroups->Print(GetCourseDescription(std::clamp(g_gameState.course, 0, kCourseCount - 1)).name);
    }
    SpriteCentred(kPageFooter, 192, 438, s.pageColour);
}

void DrawRaceResultPage() {
    DrawPageHeader();
    for (int32_t i = 0; i < kGridSlots; ++i) {
        const int32_t position = g_gameState.racers[i].car.racePosition;
        // Each row is placed by race position, not by loop order, so an absent racer is simply
        // skipped without shifting the others.
        if (g_raceState.racerKind[i] == kRacerAbsent || position < 0 || position >= kGridSlots ||
            RowHidden(i))
            continue;
        const float y = RowY(position);
        const uint32_t colour = g_raceState.pageColour;
        DrawRacerRow(i, position, y, colour);
        DrawPoints(SeriesPointsOfPosition(position), 424, 440, y, colour);
        SpriteCentred(kPointsLabel, 472, y, colour);
    }
}

void DrawStandingsPage() {
    DrawPageHeader();
    int32_t ranks[kGridSlots], order[kGridSlots];
    // RankSeriesStandings gives each racer's rank, and StandingsOrder turns that round into the
    // racer for each row.
    RankSeriesStandings(ranks);
    StandingsOrder(ranks, order);
    const uint32_t colour = g_raceState.pageColour;
    for (int32_t row = 0; row < kGridSlots; ++row) {
        const int32_t i = order[row];
        if (RowHidden(i)) continue;
        const float y = RowY(row);
        // The series total is taken to include this race already, so the gain is subtracted to
        // show the sum: a total of 24 with 9 gained reads 15 + 9.
        const int32_t gained = SeriesPointsOfPosition(g_gameState.racers[i].car.racePosition);
        // The number shown is the rank, not the row, so racers with equal ranks show the same
        // place on separate rows.
        DrawRacerRow(i, ranks[i], y, colour);
        DrawPoints(g_gameState.seriesPoints[i] - gained, 424, 440, y, colour);
        SpriteCentred(kPlus, 460, y, colour);
        DrawPoints(gained, 476, 492, y, colour);
        SpriteCentred(kPointsLabel, 512, y, colour);
    }
}

void DrawNetResultPage() {
    DrawPageHeader();
    for (int32_t i = 0; i < kGridSlots; ++i) {
        // Uses the slots copied when the page opened, not the current connection state; the name
        // itself is still read from the session.
        if (!g_raceState.netResultSlots[i] || !g_raceSession) continue;
        const int32_t position = g_gameState.racers[i].car.racePosition;
        if (position < 0 || position >= kGridSlots || RowHidden(i)) continue;
        const float y = RowY(position);
        DrawRacerRow(i, position, y, g_raceState.pageColour);
        const CRaceSlot slot = g_raceSession->GetSlot(i);
        char name[kRaceSlotNameSize];
        std::memcpy(name, slot.name, sizeof name);
        // The name field may be filled to its last byte, so the copy is always terminated before
        // printing.
        name[sizeof name - 1] = 0;
        g_fontGroups->SetCentred(true);
        g_fontGroups->SetPosCentred(400, y + 4);
        g_fontGroups->SetScale(1, 1);
        g_fontGroups->SetSpacing(-10);
        g_fontGroups->SetColor(0xFFF0F0F0);
        g_fontGroups->Print(name);
        // Centring is switched off again so that later text in this group starts from its left
        // edge.
        g_fontGroups->SetCentred(false);
    }
}

// Prints into whichever group is selected. Positions are in a 640-wide layout and both axes scale
// by the width, so x 80 becomes 160 on a 1280-wide screen; the text scale is passed on unchanged.
void PrintMenuText(float x, float y, float scale, uint32_t colour, const char* text) {
    const float k = W() / 640;
    g_fontGroups->SetPos(x * k, y * k);
    g_fontGroups->SetScale(scale, scale);
    g_fontGroups->SetSpacing(-12);
    g_fontGroups->SetColor(colour);
    g_fontGroups->Print(text);
}

constexpr ReplaySlotRowStyle kReplaySaveRowStyle = {250, 250, 1, true, false};

void DrawReplaySaveMenu() {
    const CRaceState& s = g_raceState;
    // OpenReplaySaveMenu sets the row colours to alpha 0, so the text stays hidden until the first
    // menu step has raised row 0. The veil is drawn in either case.
    if (!BeginGroup(kMenuGroup, (s.slotItemColour[0] >> 24) != 0)) {
        FillScreen(s.hudFade);
        return;
    }
    FillScreen(s.hudFade);
    for (int32_t row = 0; row < kSlotRows; ++row) {
        const float x = 80, y = 74 + 34.0f * float(row);
        const uint32_t colour = RowTextColour(s.slotItemColour[row]);
        if (row == 0) {
            PrintMenuText(x, y + 7, 0.7f, colour, "NO SAVE");
            continue;
        }
        // Must match the slot that ReplaySaveStep saves: page 2, row 4 is DATA23.
        DrawReplaySlotRow(s.slotPage * 10 + row - 1, x, y, colour, kReplaySaveRowStyle);
    }
}

void DrawRetryPrompt() {
    const CRaceState& s = g_raceState;
    const bool shown = BeginGroup(kMenuGroup, (s.retryItemColour[0] >> 24) != 0);
    FillScreen(s.hudFade);
    if (!shown) return;
    PrintMenuText(280, 128, 1, kWhite, "RETRY");
    // The order is fixed by RetryStep, which takes row 0 as no and row 1 as yes.
    PrintMenuText(307.2f, 192, 0.8f, RowTextColour(s.retryItemColour[0]), "NO");
    PrintMenuText(300.8f, 224, 0.8f, RowTextColour(s.retryItemColour[1]), "YES");
}

void DrawCountdownIfShown() {
    if (g_gameState.scene != kSceneSeriesEnding && g_gameState.scene != kSceneSavedReplayPlayback)
        DrawCountdownSign();
}

}  // namespace

// Phases without a page of their own, such as the pause, give kPageNone, for which DrawRacePage
// only hides the title and menu groups.
RacePage RacePageOfPhase(int32_t phase) {
    switch (phase) {
        case kRaceCountdown: return kPageCountdown;
        case kRaceRacing: return kPageRacing;
        case kRaceTimeOver: return kPageTimeOver;
        case kRaceConnectionLost: return kPageVeil;
        case kRaceGoal: return kPageGoal;
        case kRaceResults: return kPageResults;
        case kRaceResultPage: return kPageRaceResult;
        case kRaceStandingsPage: return kPageStandings;
        case kRaceNetResultPage: return kPageNetResult;
        case kRaceReplaySave: return kPageReplaySave;
        case kRaceRetry: return kPageRetry;
        case kRaceSeriesLost: return kPageSeriesLost;
        default: return kPageNone;
    }
}

uint32_t RowTextColour(uint32_t rowColour) {
    const uint32_t alpha = rowColour >> 24;
    // The alpha drops by one but stops at 0 rather than wrapping to 255, and the RGB is replaced:
    // 0x40F0F0F0 gives 0x3FF0F0F0.
    return (alpha > 0 ? alpha - 1 : 0) << 24 | kMenuText;
}

// Guards the table lookups in DrawReplaySlotRow: an entry that fails here must not be used as an
// index for the machine name, course or label.
bool IsShownReplay(const CReplayListEntry& entry) {
    return entry.machine >= 0 && entry.machine < kMachineTypeCount && entry.course >= 0 &&
           entry.course < kCourseCount && entry.raceKind >= 0 && entry.raceKind <= kLastLabelledKind;
}

// The caller must have the menu group selected. The slot label is printed first, then either a
// single message or the full entry.
void DrawReplaySlotRow(int32_t slot, float x, float y, uint32_t colour,
                       const ReplaySlotRowStyle& style) {
    const float big = 0.7f * style.textScale, small = 0.5f * style.textScale;
    char text[16];
    std::snprintf(text, sizeof text, "DATA%02d", int(slot));
    PrintMenuText(x, y + 5, big, colour, text);
    const CReplayListEntry* entry = g_replayStore ? &g_replayStore->GetListEntry(slot) : nullptr;
    // Tested before the race kind, so an empty or invalid slot reads "NO DATA" even in a list
    // limited to single races.
    if (!entry || !IsShownReplay(*entry)) {
        PrintMenuText(x + style.noDataX, y + 6, big, colour, "NO DATA");
        return;
    }
    if (style.singleRacesOnly && entry->raceKind != kSingleRaceKind) {
        PrintMenuText(x + style.unusableX, y + 6, big, colour, "CAN'T USE");
        return;
    }
    // The file's name bytes are shown as they are, cut at the field's end.
    char name[kReplayNameBytes + 1];
    std::memcpy(name, entry->name, kReplayNameBytes);
    name[kReplayNameBytes] = 0;
    PrintMenuText(x + 100, y + 9, small, colour, kMachineNames[entry->machine]);
    PrintMenuText(x + 180, y + 9, small, colour, name);
    PrintMenuText(x + 270, y + 9, small, colour, GetCourseDescription(entry->course).name);
    if (style.showRaceKind) PrintMenuText(x + 460, y + 6, big, colour, RaceKindLabel(entry->raceKind));
}

const char* RaceKindLabel(int32_t raceKind) {
    static const char* const kLabels[3] = {"GP", "TA", "OL"};
    return raceKind >= 0 && raceKind < 3 ? kLabels[raceKind] : "";
}

void StandingsOrder(const int32_t ranks[8], int32_t order[8]) {
    for (int32_t i = 0; i < kGridSlots; ++i) order[i] = i;
    // The stable sort keeps racers with equal ranks in index order, so rows do not swap between
    // frames: ranks 2, 0, 0, 1 for the first four racers put racers 1, 2, 3, 0 in that order.
    std::stable_sort(order, order + kGridSlots,
                     [&](int32_t a, int32_t b) { return ranks[a] < ranks[b]; });
}

void DrawRacePage() {
    const RacePage page = RacePageOfPhase(g_racePhase.current);
    const bool exiting = g_gameState.scenePhase == kPhaseExit;
    const bool header = page == kPageRaceResult || page == kPageStandings || page == kPageNetResult;
    // Font groups keep their text and visibility from frame to frame, so a page that does not use
    // a group has to hide it.
    if (!header) BeginGroup(kPageTitleGroup, false);
    if (page != kPageReplaySave && page != kPageRetry) BeginGroup(kMenuGroup, false);
    const int32_t scene = g_gameState.scene;
    switch (page) {
        case kPageCountdown: DrawCountdownIfShown(); break;
        case kPageRacing:
            DrawCountdownIfShown();
            if (scene == kSceneRace) {
                DrawGateMessage();
                DrawWrongWay();
            }
            break;
        case kPageTimeOver: DrawTimeOverPage(); break;
        case kPageVeil: FillScreen(kVeil); break;
        case kPageGoal:
            // The banner is left out of ghost races and of scenes other than the race and its
            // replay.
            if ((scene == kSceneRace || scene == kSceneReplayPlayback) && !IsGhostRace())
                DrawGoalBanner();
            break;
        case kPageResults: DrawResultsPage(); break;
        case kPageRaceResult: DrawRaceResultPage(); break;
        case kPageStandings: DrawStandingsPage(); break;
        case kPageNetResult: DrawNetResultPage(); break;
        case kPageReplaySave:
            // LeaveRace has already hidden the menu group when the scene exits; drawing the page
            // again would show it once more.
            if (!exiting) DrawReplaySaveMenu();
            break;
        case kPageRetry:
            if (!exiting) DrawRetryPrompt();
            break;
        case kPageSeriesLost:
            FillScreen(kSeriesLostVeil);
            SpriteCentred(kSeriesLost, 64, 200, kWhite);
            break;
        case kPageNone: break;
    }
}

void InitNetworkStandings() {
    for (FontStringHandle& handle : g_standingNames) handle = -1;
    if (!BeginGroup(kNetStandingsGroup, false) || !g_raceSession) return;
    static const char* const kPlaces[kGridSlots] = {"1st", "2nd", "3rd", "4th",
                                                    "5th", "6th", "7th", "8th"};
    const uint32_t mask = g_raceState.hudMask;
    g_fontGroups->SetScale(0.5f, 0.5f);
    g_fontGroups->SetSpacing(-12);
    int32_t active = 0;
    for (int32_t i = 0; i < kRaceSlotCount; ++i) active += g_raceSession->GetSlot(i).used != 0;
    g_fontGroups->SetColor(mask);
    for (int32_t k = 0; k < active; ++k) {
        g_fontGroups->SetPos(16, 16.0f * float(k + 1));
        g_fontGroups->Print(kPlaces[k]);
    }
    const int32_t own = g_raceSession->GetLocalSlot();
    for (int32_t i = 0; i < kRaceSlotCount; ++i) {
        const CRaceSlot slot = g_raceSession->GetSlot(i);
        if (!slot.used) continue;
        char name[kRaceSlotNameSize];
        std::memcpy(name, slot.name, sizeof name);
        name[sizeof name - 1] = 0;
        g_fontGroups->SetColor(i == own ? mask & 0xFFFFFF00 : mask);
        g_fontGroups->SetPos(56, 16.0f * float(i + 1));
        g_standingNames[i] = g_fontGroups->Print(name);
    }
}

void DrawNetworkStandings() {
    if (!SelectGroup(kNetStandingsGroup)) return;
    const bool racing = g_raceSession && g_raceSession->GetHostState() == 4;
    // The group is visible only while a session exists and its host state is 4; otherwise it is
    // hidden and nothing else is done.
    g_fontGroups->SetVisible(racing);
    if (!racing) return;
    for (int32_t i = 0; i < kRaceSlotCount; ++i) {
        const int32_t position = g_raceSession->GetRacePosition(i);
        if (g_standingNames[i] >= 0 && position >= 0 && position < kGridSlots)
            g_fontGroups->MoveString(g_standingNames[i], 56, 16.0f * float(position + 1));
    }
}

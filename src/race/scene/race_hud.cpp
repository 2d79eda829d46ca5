/*
 * Turns the race's frame counts, laps and messages into HUD sprites and text, reading the shared
 * g_gameState and g_raceState. Small calculations (lap window, best lap, ghost difference,
 * milliseconds) are kept apart from the drawing functions that use them. Times go out either as
 * font text or as eight sprites from the HUD texture pack. The font functions share one selected
 * group, so BeginHudText has to succeed before any text is printed, and again after the lap
 * counter has been drawn.
 */
#include "race/scene/race_hud.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/records/course_records.h"
#include "race/scene/hud_sprites.h"
#include "race/scene/race_menus.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "render/draw_queues.h"
#include "sprites/sprite_queue.h"

namespace {

using namespace hud_sprites;

constexpr int kHudTextGroup = 3;
constexpr int kLapCounterGroup = 6;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRecordRed = 0xFFFF4444;
constexpr uint32_t kLapCounterColour = 0xFFFFF99D;
constexpr int32_t kLapRows = 8;
constexpr int32_t kNoLapFrames = 32400, kNoLapMs = 999;

float W() { return float(g_screenWidth); }
float H() { return float(g_screenHeight); }

void Sprite(int member, float x, float y, float sx, float sy, uint32_t colour) {
    QueueSprite(MakeTextureHandle(kPack, member), x, y, sx, sy, 0, 0, 0, colour);
}
void SpriteCentred(int member, float x, float y, uint32_t colour) {
    QueueSpriteCentred(MakeTextureHandle(kPack, member), x, y, 1, 1, 0, 0, 0, colour);
}

// The eight places of the big form: minutes, separator, seconds, separator, milliseconds.
constexpr float kBigPlaces[8] = {32, 64, 80, 112, 144, 160, 192, 224};
// Fractions of half the screen width, unlike the pixel offsets of the big form; at a width of 1280
// the first place lies 0.05 * 640 = 32 pixels from x.
constexpr float kSmallPlaces[8] = {0.05f, 0.1f, 0.125f, 0.175f, 0.225f, 0.25f, 0.3f, 0.35f};

// The members of a time's eight places.
void TimeMembers(int32_t minutes, int32_t seconds, int32_t ms, int out[8]) {
    // The -1 entries mark the separators. A time of 1 minute, 5 seconds and 42 ms gives 1, -1, 0,
    // 5, -1, 0, 4, 2. Minutes keep only their last digit, since there is one place for them.
    const int digits[8] = {minutes % 10, -1, seconds / 10, seconds % 10, -1,
                           ms / 100,     ms / 10 % 10, ms % 10};
    for (int i = 0; i < 8; ++i) out[i] = digits[i] < 0 ? kTimeSeparator : kBigDigit0 + digits[i];
}

// Uses g_fontGroups unchecked and prints into whichever group is selected, so a successful
// BeginHudText has to come first.
void PrintHudText(float x, float y, float spacing, uint32_t colour, const char* text) {
    g_fontGroups->SetPos(x, y);
    g_fontGroups->SetSpacing(spacing);
    g_fontGroups->SetColor(colour);
    g_fontGroups->Print(text);
}

void PrintHudTime(float x, float y, int32_t frames, int32_t msOffset, uint32_t colour) {
    char text[24];
    FormatHudTime(text, sizeof text, frames, msOffset);
    // The bitwise AND lets hudMask limit each colour channel and the alpha together; a mask of all
    // ones leaves the colour as given.
    PrintHudText(x, y, 1, colour & g_raceState.hudMask, text);
}

// The slot of the current machine in a record half, or -1 when no slot holds it.
int32_t MachineSlot(const int32_t (&machines)[kRecordSlots]) {
    for (int32_t slot = 0; slot < kRecordSlots; ++slot)
        if (machines[slot] == g_gameState.machine) return slot;
    return -1;
}

// The clamp keeps the index inside the racers array even when playerRacer holds a value outside
// the grid.
const CCarState& PlayerCar() {
    const int32_t player = std::clamp(g_gameState.playerRacer, 0, kGridSlots - 1);
    return g_gameState.racers[player].car;
}

// The recorded lap entries of a playback are fewer than a race's laps.
int32_t PlaybackLap(int32_t lap, int32_t& msOffset) {
    // Reads through g_replayStore without a check, so the caller must know it is set. Laps outside
    // the stored entries come back as zero frames and zero offset.
    const ReplayHeader& h = g_replayStore->GetPlayback().header;
    if (lap < 0 || lap >= kReplayTimeEntries) {
        msOffset = 0;
        return 0;
    }
    msOffset = h.lapMsOffset[lap];
    return h.lapFrames[lap];
}

}  // namespace

// Minutes wrap at ten, so 12 minutes 5 seconds prints as "2.05.000". The result is snprintf's: the
// length the whole text needs, even if size cut it short.
int FormatHudTime(char* text, size_t size, int32_t frames, int32_t msOffset) {
    int32_t minutes, seconds, ms;
    SplitFrameTime(frames, msOffset, minutes, seconds, ms);
    return std::snprintf(text, size, "%d.%02d.%03d", minutes % 10, seconds, ms);
}

// currentLap counts from 0. With currentLap 9 of 12 laps the window is laps 2 to 9 (end 10,
// exclusive), the counter sits at row 8 just beneath those eight rows, and the shown lap is 10.
// Past the last lap the shown number stays at lapCount, and end is capped at kMaxRaceLaps so that
// callers can index the lap arrays with it.
LapWindow LapWindowOf(int32_t currentLap, int32_t lapCount) {
    const int32_t n = currentLap + 1;
    const int32_t shown = std::min(n, lapCount);
    return {std::max(0, currentLap - (kLapRows - 1)), std::min(shown, kMaxRaceLaps),
            std::min(n, kLapRows), shown};
}

// Whole seconds at 60 frames each, rounded down: 119 frames show 1. The range 0 to 99 is what lets
// DrawTimeLeft use exactly two digits.
int32_t TimeLeftSeconds(int32_t timeLeft) { return std::clamp(timeLeft / 60, 0, 99); }

LapTime BestCompletedLap(const int32_t* frames, const int32_t* msOffsets, int32_t completed) {
    // Starts from the no-lap time, which is returned unchanged when completed is 0 or no lap beats
    // it.
    LapTime best = {kNoLapFrames, kNoLapMs};
    for (int32_t i = 0; i < completed; ++i)
        if (frames[i] < best.frames || (frames[i] == best.frames && msOffsets[i] < best.msOffset))
            best = {frames[i], msOffsets[i]};
    return best;
}

bool ShowsReplayTimes() {
    const int32_t scene = g_gameState.scene;
    return (scene == kSceneReplayPlayback || scene == kSceneSavedReplayPlayback) && g_replayStore;
}

LapTime ShownRaceTime() {
    LapTime time = {g_raceState.raceTime, g_raceState.raceTimeMs};
    // Until the goal phase a replay shows the running time; from then on the recorded totals
    // overwrite it. The comparison relies on the order of the phase values.
    if (ShowsReplayTimes() && g_racePhase.current >= kRaceGoal)
        g_replayStore->GetRaceTotals(time.frames, time.msOffset);
    return time;
}

// The product is cut to whole milliseconds before the offset is subtracted: 100 frames with offset
// 7 give 1666 - 7 = 1659.
int64_t TimeInMs(int32_t frames, int32_t msOffset) {
    return int64_t(double(frames) * 16.666666666666668) - msOffset;
}

// Negative when the player is ahead of the ghost. The player's frames are summed over the
// completed laps, plus the current lap's split at a checkpoint. Without a replay store the ghost's
// time stays zero and the result is the player's own time.
int64_t GhostGateDifference(const CRaceState& s) {
    const int32_t lap = std::clamp(s.currentLap, 0, kMaxRaceLaps - 1);
    int32_t frames = 0;
    for (int32_t i = 0; i < lap; ++i) frames += s.lapTime[i];
    int32_t ghostFrames = 0, ghostMs = 0, offset;
    if (s.gateMessageKind == 0) {
        frames += s.splitTime[lap];
        offset = s.splitTimeMs[lap];
        if (g_replayStore) g_replayStore->SumLapTimes(lap, true, ghostFrames, ghostMs);
    } else {
        offset = s.lapTimeMs[lap];
        // Lap - 1 counted whole covers laps 0 to lap - 1, the same laps as the sum above.
        if (g_replayStore) g_replayStore->SumLapTimes(lap - 1, false, ghostFrames, ghostMs);
    }
    return TimeInMs(frames, offset) - TimeInMs(ghostFrames, ghostMs);
}

void DrawBigTime(float x, float y, int32_t frames, int32_t msOffset, uint32_t colour) {
    int32_t minutes, seconds, ms;
    SplitFrameTime(frames, msOffset, minutes, seconds, ms);
    int members[8];
    TimeMembers(minutes, seconds, ms, members);
    for (int i = 0; i < 8; ++i) SpriteCentred(members[i], x + kBigPlaces[i], y, colour);
}

// Places 1 and 4 are the separators, as in TimeMembers. The extra dash at x itself stands left of
// the eight places, which begin 32 pixels further on.
void DrawNoTime(float x, float y, uint32_t colour) {
    SpriteCentred(kDash, x, y, colour);
    for (int i = 0; i < 8; ++i)
        SpriteCentred(i == 1 || i == 4 ? kTimeSeparator : kDash, x + kBigPlaces[i], y, colour);
}

void DrawSmallTime(float x, float y, int64_t ms) {
    // The sign is dropped here, so a caller that needs a minus draws it itself. The cap is
    // 9:59.999, the most that one minute digit can hold; 83456 ms splits into 1, 23 and 456.
    const int64_t total = std::min<int64_t>(std::llabs(ms), 599999);
    int members[8];
    TimeMembers(int32_t(total / 60000), int32_t(total / 1000 % 60), int32_t(total % 1000),
                members);
    const float sx = W() / 1280, sy = H() / 960;
    for (int i = 0; i < 8; ++i)
        Sprite(members[i], x + W() / 2 * kSmallPlaces[i], y * H() / 480, sx, sy, kWhite);
}

void DrawTimeLeft() {
    const int32_t seconds = TimeLeftSeconds(g_raceState.timeLeft);
    // With the mirror showing on a screen at most 1000 wide, the digits shrink and the tens digit
    // moves in to match the narrower size.
    const bool small = IsMirrorVisible() && g_screenWidth <= 1000;
    const float sx = small ? 0.8f : 1, sy = small ? 0.6f : 1;
    const float tensX = small ? W() / 2 - 38.4f : W() / 2 - 48, unitsX = small ? W() / 2 - 0.4f : W() / 2;
    Sprite(kTimeLeftDigit0 + seconds / 10, tensX, 16, sx, sy, kWhite);
    Sprite(kTimeLeftDigit0 + seconds % 10, unitsX, 16, sx, sy, kWhite);
}

void DrawCourseBestTimes() {
    const int32_t course = g_gameState.course;
    if (course < 0 || course >= kCourseCount) return;
    const CCourseRecord& r = g_gameState.allTimeRecords[course];
    const uint32_t mask = g_raceState.hudMask;
    PrintHudText(12, 1, 0, mask, "T");
    PrintHudTime(15, 17, r.raceFrames[0], r.raceMsOffset[0], kWhite);
    // The second row is the best time with the current machine, left out when no slot holds it. If
    // that machine also holds slot 0, both rows show the same time.
    if (const int32_t slot = MachineSlot(r.raceMachine); slot >= 0)
        PrintHudTime(15, 35, r.raceFrames[slot], r.raceMsOffset[slot], kWhite);
    PrintHudText(12, 57, 0, mask, "L");
    PrintHudTime(15, 73, r.lapFrames[0], r.lapMsOffset[0], kWhite);
    if (const int32_t slot = MachineSlot(r.lapMachine); slot >= 0)
        PrintHudTime(15, 91, r.lapFrames[slot], r.lapMsOffset[slot], kWhite);
}

void DrawPositionSprite(float x, float y, int32_t position, float scale, float suffixX,
                        bool centred, uint32_t colour) {
    // Position counts from 0. The first three pictures include their ending, while later ones need
    // the separate suffix: position 4 queues member 27 and then "th" at suffixX. A position off
    // the grid draws nothing.
    if (position < 0 || position >= kGridSlots) return;
    const auto queue = centred ? QueueSpriteCentred : QueueSprite;
    queue(MakeTextureHandle(kPack, kPosition0 + position), x, y, scale, scale, 0, 0, 0, colour);
    if (position >= 3)
        queue(MakeTextureHandle(kPack, kPositionSuffix), suffixX, y, scale, scale, 0, 0, 0, colour);
}

void DrawRacePosition() { DrawPositionSprite(16, 109, PlayerCar().racePosition, 0.5f, 48, false, kWhite); }

void DrawRaceTimeAndLaps() {
    const CRaceState& s = g_raceState;
    const bool playback = g_gameState.scene == kSceneReplayPlayback && g_replayStore;
    const float x0 = W() - 96;
    PrintHudText(x0, 8, 0, s.hudMask, "T");
    const LapTime race = ShownRaceTime();
    PrintHudTime(x0, 28, race.frames, race.msOffset, s.raceRecordFlag ? kRecordRed : kWhite);
    PrintHudText(x0, 48, 0, s.hudMask, "L");
    const LapWindow window = LapWindowOf(s.currentLap, s.lapCount);
    for (int32_t lap = window.first; lap < window.end; ++lap) {
        int32_t frames = s.lapTime[lap], ms = s.lapTimeMs[lap];
        // The last row keeps the race state's own time, as it is normally the lap still being
        // driven; the earlier rows take the replay's recorded laps.
        if (playback && lap != window.end - 1) frames = PlaybackLap(lap, ms);
        PrintHudTime(x0, 68 + 20.0f * float(lap - window.first), frames, ms,
                     s.lapRecordMark[lap] ? kRecordRed : kWhite);
    }
    // Selecting the counter's group replaces the HUD text group, so text printed after this
    // function needs BeginHudText again.
    if (!g_fontGroups || g_fontGroups->SelectGroup(g_stdFontGroup[kLapCounterGroup]) != 1) return;
    g_fontGroups->ResetStyle();
    g_fontGroups->SetVisible(true);
    g_fontGroups->SetPos(x0 + 20, 68 + 20.0f * float(window.counterRow));
    g_fontGroups->SetScale(0.5f, 0.5f);
    g_fontGroups->SetSpacing(-9);
    g_fontGroups->SetColor(s.hudMask & kLapCounterColour);
    g_fontGroups->FontPrintf("%02d/%02d", window.shownLap, s.lapCount);
}

// Resets the style only if the counter's group can be selected, so that another group's style is
// left alone. The counter's group then remains selected.
void ClearLapCounter() {
    if (g_fontGroups && g_fontGroups->SelectGroup(g_stdFontGroup[kLapCounterGroup]) == 1)
        g_fontGroups->ResetStyle();
}

bool BeginHudText() {
    if (!g_fontGroups || g_fontGroups->SelectGroup(g_stdFontGroup[kHudTextGroup]) != 1) return false;
    g_fontGroups->ResetStyle();
    g_fontGroups->SetVisible(true);
    return true;
}

void DrawCountdownSign() {
    // Signs 3, 2 and 1 map to members 32, 33 and 34, and 0 to the start sign. Other values draw
    // nothing.
    const int32_t sign = g_raceState.countdownSign;
    if (sign >= 1 && sign <= 3)
        Sprite(kCountdown3 + 3 - sign, W() / 2 - 128, H() / 2 - 0.3f * H(), 1, 1, kWhite);
    else if (sign == 0)
        Sprite(kStartSign, W() / 2 - 240, H() / 2 - 0.2375f * H(), 1, 1, kWhite);
}

void DrawGateMessage() {
    CRaceState& s = g_raceState;
    if (s.gateMessageTimer > 0) {
        // Measured on a screen 480 high and scaled where it is used. DrawSmallTime scales its own
        // y, so it is given the unscaled y + 23, whereas the minus sprite beside it needs the
        // scaling done here.
        const float y = GetCameraMode() == kCameraCockpit ? 128 : 96;
        Sprite(s.gateMessageKind == 1 ? kLapLabel : kCheckpointLabel, 0.4f * W(), y * H() / 480,
               0.5f, 0.5f, kWhite);
        const float x = 0.3859375f * W();
        const int32_t lap = std::clamp(s.currentLap, 0, kMaxRaceLaps - 1);
        if (IsGhostRace()) {
            const int64_t difference = GhostGateDifference(s);
            if (difference < 0) Sprite(kMinus, x, (y + 23) * H() / 480, W() / 1280, H() / 960, kWhite);
            DrawSmallTime(x, y + 23, difference);
        } else if (s.gateMessageKind == 1) {
            // At a lap gate currentLap has already moved on, so the finished lap is the one before
            // it; the lower bound keeps the index valid at lap 0.
            const int32_t done = std::max(0, s.currentLap - 1);
            DrawSmallTime(x, y + 23, TimeInMs(s.lapTime[done], s.lapTimeMs[done]));
        } else {
            DrawSmallTime(x, y + 23, TimeInMs(s.splitTime[lap], s.splitTimeMs[lap]));
        }
    }
    if (s.lapBannerTimer > 0) {
        SpriteCentred(kLapBanner, 192, 320, kWhite);
        // Counted down by drawing, not by the race step, so the banner lasts for a number of calls
        // and a second call in one frame would shorten it.
        --s.lapBannerTimer;
    }
}

void DrawWrongWay() {
    if (PlayerCar().IsGoingBackwards())
        Sprite(kWrongWay, W() / 2 - 115.2f, H() / 2 - 0.175f * H(), 0.9f, 0.9f, kWhite);
}

void DrawGoalBanner() { SpriteCentred(kGoalBanner, 73, 100, kWhite); }

void DrawPauseMenu() {
    const CRaceState& s = g_raceState;
    Sprite(kPausePanel, W() / 2 - 64, H() / 2 - 176, 1, 1, s.pausePanelColour);
    const int count = PauseItemCount();
    for (int i = 0; i < count; ++i) {
        // A menu of two items leaves out retry: its second row shows item 2, exit. The colour
        // still goes by row, so pauseItemColour[1] belongs to exit in that case.
        const int item = count == 2 && i == 1 ? 2 : i;
        Sprite(kPauseItem0 + item, W() / 2 - 64, H() / 2 - 156 + 32.0f * float(i), 1, 1,
               s.pauseItemColour[i]);
    }
}

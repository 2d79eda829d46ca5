// The race HUD over the race picture: time left, the course's best times, the position, the
// race time and lap list, the countdown, gate messages, banners and the pause menu; and the
// rules that choose what they show.
#pragma once

#include <cstddef>
#include <cstdint>

struct CRaceState;

// "%d.%02d.%03d": minutes modulo 10, seconds, milliseconds.
int FormatHudTime(char* text, size_t size, int32_t frames, int32_t msOffset);

// The laps the lap list shows, first to end - 1 (row r is lap first + r), the row of the
// "lap/laps" counter and the lap number it shows.
struct LapWindow {
    int32_t first, end;
    int32_t counterRow;
    int32_t shownLap;
};
LapWindow LapWindowOf(int32_t currentLap, int32_t lapCount);

// Whole seconds of the time left, 0..99.
int32_t TimeLeftSeconds(int32_t timeLeft);

// The fastest completed lap (fewest frames, then the smaller offset), starting from 32,400
// frames and 999 when no lap is completed.
struct LapTime {
    int32_t frames, msOffset;
};
LapTime BestCompletedLap(const int32_t* frames, const int32_t* msOffsets, int32_t completed);

// Scenes 22 and 24 show the times the replay played back recorded.
bool ShowsReplayTimes();
// The race time the HUD and the results page show: counting up to the goal, then the time the
// goal fixed with its millisecond offset, or the replay's own once a played-back race is there.
LapTime ShownRaceTime();

// A frame count less a millisecond offset, in milliseconds.
int64_t TimeInMs(int32_t frames, int32_t msOffset);
// The player's time to the gate just passed against the ghost's at the same gate, in ms:
// negative when the player is ahead.
int64_t GhostGateDifference(const CRaceState& s);

// Sprite time forms: the big digits of the result pages (centred layout), the dashes of a time
// that does not exist, and the gate message's small digits (screen pixels).
void DrawBigTime(float x, float y, int32_t frames, int32_t msOffset, uint32_t colour);
void DrawNoTime(float x, float y, uint32_t colour);
void DrawSmallTime(float x, float y, int64_t ms);

// Group 3 emptied and shown for this frame's HUD text; false without it.
bool BeginHudText();
void DrawTimeLeft();
void DrawCourseBestTimes();
void DrawRacePosition();
void DrawRaceTimeAndLaps();
// Group 6, the "lap/laps" counter, emptied: every race scene shows the group, only the race and
// its replay print into it.
void ClearLapCounter();
void DrawCountdownSign();
void DrawGateMessage();
void DrawWrongWay();
void DrawGoalBanner();
void DrawPauseMenu();
// The position label of a race position 0..7 and its "th" from the fourth place on.
void DrawPositionSprite(float x, float y, int32_t position, float scale, float suffixX,
                        bool centred, uint32_t colour);

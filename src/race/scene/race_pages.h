// The pages the race shows by its phase: countdown, gate messages, banners, time over, the
// results, the result pages of a series and of a network race, the replay-save menu, the
// retry prompt and the series-lost page.
#pragma once

#include <cstddef>
#include <cstdint>

struct CReplayListEntry;

// What a phase draws (Part of the race draw, step 9).
enum RacePage : int32_t {
    kPageNone,
    kPageCountdown,
    kPageRacing,  // countdown sign while shown, gate message, lap banner, wrong way
    kPageTimeOver,
    kPageVeil,
    kPageGoal,
    kPageResults,
    kPageRaceResult,
    kPageStandings,
    kPageNetResult,
    kPageReplaySave,
    kPageRetry,
    kPageSeriesLost,
};
RacePage RacePageOfPhase(int32_t phase);

// The text alpha of a menu row: one less than its colour's, never below 0.
uint32_t RowTextColour(uint32_t rowColour);
// A replay list slot is shown when its machine, course and race kind are in range.
bool IsShownReplay(const CReplayListEntry& entry);

// How a list of replay slots lays out its rows: the race's replay-save menu and the data-slot
// list.
struct ReplaySlotRowStyle {
    float noDataX;    // "NO DATA", right of the row
    float unusableX;  // "CAN'T USE"
    float textScale;  // times each text's own scale
    bool showRaceKind;
    bool singleRacesOnly;  // a replay of another race kind "CAN'T USE"
};
// One slot's row at (x, y) of the 640x480 layout, positions scaled by W/640 on both axes, into
// the current font group: "DATA%02d", then the replay's machine, player name, course and race
// kind from the file list, or why there is none.
void DrawReplaySlotRow(int32_t slot, float x, float y, uint32_t colour,
                       const ReplaySlotRowStyle& style);
// "GP", "TA" or "OL" by race kind.
const char* RaceKindLabel(int32_t raceKind);
// The rows of the standings page: racers by rank, equal ranks in racer order.
void StandingsOrder(const int32_t ranks[8], int32_t order[8]);

// Draws the page of the current phase; also hides the page text groups it does not use.
void DrawRacePage();
// Network races: the standings labels and names at set-up, and their places each frame.
void InitNetworkStandings();
void DrawNetworkStandings();

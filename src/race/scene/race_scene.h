// The race scene: scenes 18 (a race), 22 (replay playback), 23 (series ending) and 24
// (demonstration) share these four operations.
#pragma once

#include <cstdint>

struct ReplayHeader;

void RaceSceneInit();
void RaceSceneUpdate();
void RaceSceneExit();
void RaceSceneDraw();

// Texture pack 4 with only the images of the course's loading picture decoded.
void LoadLoadingPicture(int32_t course);
// The course's loading picture (texture pack 4, loaded), with the race's number over it in a
// series race.
void QueueLoadingPicture(int32_t course);
// A new press of F5 hides or shows the racers' name labels (each race step).
void HandleNameTagKey();

// Lap counts by the ROUND index 0..5; an index outside takes the first.
int32_t LapCountOfRound(int32_t roundIndex);
// The laps a replay was raced over: the count it keeps, else its ROUND index's.
int32_t ReplayLapCount(const ReplayHeader& header);

// VLMR_TEST_AUTOPILOT=1 drives the player's car by the CPU driver from the first step of a
// race (not of a replay); "1,c,n" also races course c over n laps, which the replay keeps.
struct AutopilotSwitch {
    bool on;
    int32_t course;  // -1 keeps the game state's
    int32_t laps;    // 0 keeps the ROUND option's
};
AutopilotSwitch ReadAutopilotSwitch();

// Shared by the phase steps (race_phases.cpp, race_menus.cpp).
bool IsNetworkRace();
bool IsSeriesRace();
bool IsPlaybackScene();
void EndRaceScene(int32_t nextScene);
void SetStandardGroupVisible(int group, bool visible);
// Empties the streak overlay; a running flash gives the brightness ramp back.
void ResetStreakOverlay();
// The local player's state in the race session (network races only).
void SetSessionState(int state);

class CCarState;
// Scene 18 outside the network races keeps a replay of the race.
bool IsRecordingRace();
// The replay's tracks: every car of an eight-machine race, else the player's car as track 0.
int32_t ReplayTrackCount();
// A time attack against the loaded replay, which drives racer 1.
constexpr int kGhostRacer = 1;
bool IsGhostRace();
CCarState& ReplayTrackCar(int32_t track);

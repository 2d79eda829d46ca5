// The one game-state record through which scenes hand over the race set-up and the scene
// switch, and the start and stop of the engine's game systems.
#pragma once

#include <cstdint>

#include "race/car/racer.h"
#include "race/records/course_records.h"

enum SceneId : int32_t {
    kSceneLogo = 0,
    kSceneTitleMenu = 1,
    kSceneClassicMainMenu = 2,
    kSceneMainMenu = 3,
    kScenePadConfig = 7,
    kSceneVideoOptions = 9,
    kSceneTitlePrompt = 14,
    kSceneMachineSelect = 16,
    kSceneCourseSelect = 17,
    kSceneRace = 18,
    kSceneReplayPlayback = 22,
    kSceneSeriesEnding = 23,
    kSceneSavedReplayPlayback = 24,
    kSceneHostRace = 31,
    kSceneJoinRace = 32,
    kSceneClassicEntryRoom = 33,
    kSceneEntryRoom = 34,
    kSceneLobby = 35,
    kSceneModelViewer = 41,
    kSceneCount = 42,
};

enum ScenePhase : int32_t { kPhaseInit = 0, kPhaseUpdate = 1, kPhaseExit = 2 };

class CGameState {
public:
    int32_t tickCounter;
    int32_t course;
    int32_t machine;
    int32_t transmission;
    int32_t playerRacer;
    int32_t raceKind;
    int32_t raceMode;
    int32_t networkRole;
    int32_t seriesRaceIndex;
    int32_t seriesPoints[8];
    int32_t playerStanding;    // the series result: the player's rank on the last standings
    int32_t seriesResultRace;  // the series race of that standings page
    int32_t scene;
    int32_t nextScene;
    int32_t scenePhase;
    int32_t phaseAtStepStart;
    int32_t escapeFromLastScene;  // 1 while an Escape held over the last switch stays down
    CourseRecordTable allTimeRecords;
    uint32_t weekStamp;
    CourseRecordTable weekRecords;
    CourseRecordTable previousWeekRecords;
    CRacer racers[8];
};

extern CGameState g_gameState;

extern int32_t g_screenWidth;
extern int32_t g_screenHeight;
extern int32_t g_quitRequested;

void ResetGameState();
void StartSystems();
void StopSystems();
void InitGameData();
bool SaveAtExit();
void LoadMenuResources();
void LoadRaceResources();

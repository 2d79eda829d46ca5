// The race scene's one record of a race in progress.
#pragma once

#include <cstdint>

#include "race/car/lap_tracker.h"
#include "race/course/course_collision.h"

constexpr int32_t kGridSlots = 8;
// The longest race of the ROUND option has 32 laps.
constexpr int32_t kMaxRaceLaps = 32;
// Race and lap times stop at ten minutes.
constexpr int32_t kMaxRaceFrames = 36000;
constexpr int32_t kPauseItems = 3;
constexpr int32_t kSlotRows = 11;
constexpr int32_t kRetryRows = 2;
// The series ending shows one credit item.
constexpr int32_t kEndingCredits = 1;

// Racer kinds the scene hands to CRacer::Init, and the one it never steps.
constexpr int32_t kRacerAbsent = 4;

struct CRaceState {
    int32_t countdown;      // 240 at the start, down by one each countdown and racing step
    int32_t countdownSign;  // 3, 2, 1, 0 for the start, -1 for none
    int32_t timeLeft;       // frames
    int32_t lapBonus, checkpointBonus;
    int32_t raceTime;  // frames
    int32_t raceTimeMs;
    uint8_t raceRecordFlag;
    int32_t lapTime[kMaxRaceLaps], lapTimeMs[kMaxRaceLaps];
    uint8_t lapRecordMark[kMaxRaceLaps];
    int32_t splitTime[kMaxRaceLaps], splitTimeMs[kMaxRaceLaps];
    int32_t lapCount;
    int32_t currentLap;
    int32_t gateMessageTimer;  // steps left of the message after a gate
    int32_t gateMessageKind;   // 1 lap, 0 checkpoint
    int32_t lapBannerTimer;    // steps left of the banner after a lap
    int32_t hostLapsSeen, hostCheckpointsSeen;
    int32_t frame;
    int32_t goalWait, timeOverWait, seriesLostWait, pageWait;
    int32_t pageLeave;
    uint32_t pageColour;
    uint32_t hudFade, hudMask;
    int32_t cheerTimer, cheerLevel;
    int32_t pauseCursor;
    uint32_t pausePanelColour, pauseItemColour[kPauseItems];
    int32_t slotPage, slotChoice, slotChoiceWait;
    uint32_t slotItemColour[kSlotRows];
    int32_t retryChoice, retryChoiceWait;
    uint32_t retryItemColour[kRetryRows];
    uint8_t keepResources;
    int32_t viewMode;
    int32_t racerMachine[kGridSlots], racerKind[kGridSlots];
    uint8_t netResultSlots[kGridSlots];
    uint8_t seriesWon;
    int32_t endingFrame;
    uint32_t creditAlpha[kEndingCredits];

    // The current course's route and the lines the lap trackers cross.
    const RoutePoint* route;
    int32_t routePointCount;
    CourseSection sections[kMaxSections];  // one per route point
    int32_t sectionCount;
    CourseSection checkpoints[kMaxCheckpoints];  // the start line, then the checkpoints
    int32_t checkpointCount;

    float gridPosition[kGridSlots][3];
    float gridHeading[kGridSlots];

    // The course light colours the effect's are eased toward (RGB; alpha stays 1).
    float lightTarget[3][3];
};

extern CRaceState g_raceState;

enum RacePhase : int32_t {
    kRaceWaitPeers = 0,
    kRaceCountdown = 1,
    kRaceRacing = 2,
    kRacePause = 3,
    kRaceTimeOver = 4,
    kRaceConnectionLost = 5,
    kRaceGoal = 6,
    kRaceResults = 7,
    kRaceResultPage = 8,
    kRaceStandingsPage = 9,
    kRaceNetResultPage = 10,
    kRaceReplaySave = 11,
    kRaceRetry = 12,
    kRaceSeriesLost = 13,
};

struct RacePhasePair {
    int32_t current;
    int32_t previous;  // the phase the pause menu returns to
};

extern RacePhasePair g_racePhase;

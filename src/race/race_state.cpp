/*
 * Holds the race's two shared records, both zeroed at start-up.
 */
#include "race/race_state.h"

CRaceState g_raceState = {};
RacePhase g_racePhase = {};

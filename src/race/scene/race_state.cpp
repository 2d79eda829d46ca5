/*
 * Defines the scene's shared race record, zeroed, and its phase pair, starting in the countdown.
 */
#include "race/scene/race_state.h"

CRaceState g_raceState = {};
RacePhasePair g_racePhase = {kRaceCountdown, kRaceCountdown};

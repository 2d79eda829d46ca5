/*
 * Defines the shared session pointer, null until something assigns it.
 */
#include "net/race_session.h"

CRaceSession* g_raceSession = nullptr;

void CRaceSession::Reset() {}

#include "net/race/race_session.h"

CRaceSession* g_raceSession = nullptr;

void CRaceSession::Reset() {}

// The race session shared with the peer (stand-in).
#pragma once

class CRaceSession {
public:
    void Reset();
};

extern CRaceSession* g_raceSession;

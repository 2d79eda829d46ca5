// The race peer (stand-in: no network play yet).
#pragma once

class CRacePeer {
public:
    void Close();
    void Release();
};

extern CRacePeer* g_racePeer;

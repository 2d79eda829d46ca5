// The host and join screens: silent waits that draw nothing. A second after entry they make
// the race peer and host a race or connect to its host; on success they lead to the race entry
// room, on failure back to the network menu two seconds later.
#pragma once

#include <cstdint>

#include "net/race/race_peer.h"

enum HostJoinStep : int32_t {
    kHostJoinWaiting = 0,
    kHostJoinMaking = 1,
    kHostJoinSucceeded = 2,
    kHostJoinFailed = 3,
    kHostJoinDone = 4,
};

struct CHostJoinScene {
    int32_t result;  // -1 undecided, 0 success, 1 failure
    int32_t step;
    int32_t counter;
    bool keepLobbyClient;  // until the attempt succeeds
};

extern CHostJoinScene g_hostScene;
extern CHostJoinScene g_joinScene;
// What the two screens make their race peer with: the program's own unless a test sets it.
extern CRacePeer::Setup g_racePeerSetup;

void HostSceneInit();
void HostSceneUpdate();
void HostSceneExit();
void JoinSceneInit();
void JoinSceneUpdate();
void JoinSceneExit();

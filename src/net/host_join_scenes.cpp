/*
 * Runs the host and join screens through one shared state machine, with a HostJoinKind supplying
 * what differs: the call that starts the peer, the network role and the clean-up. Init resets the
 * scene's state, each update counts one step and may pass through several states at once, and the
 * exit releases the lobby connection unless the attempt succeeded. A peer made successfully stays
 * in g_racePeer after the scene ends.
 */
#include "net/host_join_scenes.h"

#include "app/game_state.h"
#include "net/lobby/lobby_client.h"
#include "options/option_data.h"

namespace {

// Counted in updates and compared with >, so the wait ends in the 61st update.
constexpr int32_t kWaitSteps = 60, kFailedWaitSteps = 120;
constexpr int32_t kEntryRoomScene = 34, kNetMenuScene = 28;
constexpr int32_t kRoleHost = 1, kRoleGuest = 2;

struct HostJoinKind {
    int (CRacePeer::*start)();
    int32_t role;
    bool removesLeftoverPeer;
};
constexpr HostJoinKind kHost = {&CRacePeer::Host, kRoleHost, false};
constexpr HostJoinKind kJoin = {&CRacePeer::Connect, kRoleGuest, true};

void StartScene(CHostJoinScene& s) {
    s.result = -1;
    s.step = kHostJoinWaiting;
    s.counter = 0;
    // While this is true the scene still has to release the lobby connection on exit; success
    // clears it.
    s.keepLobbyClient = true;
    g_gameState.scenePhase = kPhaseUpdate;
}

bool MakePeer(const HostJoinKind& kind) {
    g_racePeer = new CRacePeer(g_racePeerSetup);
    const char* name = g_optionData ? g_optionData->GetPlayerName() : "";
    // The calls run in this order and the first failure skips the rest, after which the peer is
    // deleted.
    if (g_racePeer->Create() == 0 && g_racePeer->SetName(name) && (g_racePeer->*kind.start)() == 0)
        return true;
    DeleteRacePeer();
    return false;
}

// The steps follow on within one update: the peer is made in the update that ends the wait.
void UpdateScene(CHostJoinScene& s, const HostJoinKind& kind) {
    ++s.counter;
    if (s.step == kHostJoinWaiting && s.counter > kWaitSteps) s.step = kHostJoinMaking;
    if (s.step == kHostJoinMaking && !g_racePeer) {
        if (MakePeer(kind)) {
            s.step = kHostJoinSucceeded;
        } else {
            // Starts the failure wait from zero: the scene leaves 121 updates later.
            s.counter = 0;
            s.step = kHostJoinFailed;
        }
    }
    if (s.step == kHostJoinSucceeded) {
        s.step = kHostJoinDone;
        s.result = 0;
        g_gameState.networkRole = kind.role;
    }
    if (s.step == kHostJoinFailed && s.counter > kFailedWaitSteps) {
        s.step = kHostJoinDone;
        s.result = 1;
    }
    if (s.step != kHostJoinDone) return;
    if (s.result == 0) {
        g_gameState.nextScene = kEntryRoomScene;
        s.keepLobbyClient = false;
    } else {
        if (kind.removesLeftoverPeer) DeleteRacePeer();
        g_gameState.nextScene = kNetMenuScene;
    }
    g_gameState.scenePhase = kPhaseExit;
}

// After a success the entry room takes the lobby connection over.
void ExitScene(const CHostJoinScene& s) {
    if (s.keepLobbyClient) ReleaseLobbyClient();
}

}  // namespace

CRacePeer::Setup g_racePeerSetup;

void HostSceneInit() {
    StartScene(g_hostScene);
}
void HostSceneUpdate() {
    UpdateScene(g_hostScene, kHost);
}
void HostSceneExit() {
    ExitScene(g_hostScene);
}
void JoinSceneInit() {
    StartScene(g_joinScene);
}
void JoinSceneUpdate() {
    UpdateScene(g_joinScene, kJoin);
}
void JoinSceneExit() {
    ExitScene(g_joinScene);
}

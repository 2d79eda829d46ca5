// The host and join screens over the in-memory network: a second of waiting, one attempt, then
// the entry room with the role set, or two seconds later the network menu with nothing left.
#include "net/host_join_scenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_state.h"
#include "net/lobby/lobby_client.h"
#include "net/network_conf.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "platform/peer/memory_transport.h"
#include "support/working_folder.h"

namespace {

constexpr int kHostPort = 30010;
constexpr int32_t kEntryRoom = 34, kNetMenu = 28;

// Both scenes offer the same three calls, so one test body can run either of them; role is the
// networkRole that success must leave and also tells a test which side needs another host.
struct SceneOps {
    void (*init)();
    void (*update)();
    void (*exit)();
    int32_t role;
};
constexpr SceneOps kHost = {HostSceneInit, HostSceneUpdate, HostSceneExit, 1};
constexpr SceneOps kJoin = {JoinSceneInit, JoinSceneUpdate, JoinSceneExit, 2};

class HostJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1);
        // The globals are put aside here and restored in TearDown, so nothing keeps pointing into
        // a fixture that has been destroyed.
        savedOptions_ = g_optionData;
        options_.SetDefaults();
        options_.SetRaceHostAddress("127.0.0.1");
        g_optionData = &options_;
        savedSession_ = g_raceSession;
        g_raceSession = &session_;
        std::istringstream in("RacePort=" + std::to_string(kHostPort) + "\n");
        conf_.Read(in);
        g_racePeerSetup = {};
        g_racePeerSetup.conf = &conf_;
        // Every peer draws its transport from the one network_ of the fixture, which is how the
        // scene's peer and OtherHost can meet. The lambda holds this, so TearDown has to empty
        // g_racePeerSetup.
        g_racePeerSetup.transport = [this] { return network_.MakeTransport(); };
        // Keeps the join that finds nobody short, since the attempt runs inside a single update.
        g_racePeerSetup.settings.connectTimeoutMs = 50;
        ResetGameState();
    }
    void TearDown() override {
        DeleteRacePeer();
        ReleaseLobbyClient();
        g_racePeerSetup = {};
        g_raceSession = savedSession_;
        g_optionData = savedOptions_;
    }
    // A lobby connection come along from the lobby screen; its own attempt fails at once.
    static void ComeFromTheLobby() { g_lobbyClient = new CLobbyClient("127.0.0.1", 1, 123, "me"); }
    // Another game listening on the race port, with its own session.
    std::unique_ptr<CRacePeer> OtherHost() {
        // Only the session differs from the scene's setup: both peers share the network and the
        // port, but not one CRaceSession.
        CRacePeer::Setup setup = g_racePeerSetup;
        setup.session = &otherSession_;
        auto peer = std::make_unique<CRacePeer>(setup);
        EXPECT_EQ(peer->Create(), 0);
        EXPECT_EQ(peer->Host(), 0);
        return peer;
    }
    // Time in these tests is a count of updates, 60 to the second, so no test has to sleep for it.
    static void Run(const SceneOps& scene, int updates) {
        for (int i = 0; i < updates; ++i) scene.update();
    }

    WorkingFolder folder_;  // "network.log" goes here
    COptionData options_{};
    COptionData* savedOptions_ = nullptr;
    CRaceSession session_, otherSession_;
    CRaceSession* savedSession_ = nullptr;
    CNetworkConf conf_;
    platform::MemoryNetwork network_;
};

TEST_F(HostJoinTest, ASecondOfWaitingThenOneAttemptThatLeadsToTheEntryRoom) {
    for (const SceneOps& scene : {kHost, kJoin}) {
        // The join needs somebody to answer it, while the host needs the port free. The other peer
        // dies with each turn of the loop.
        const std::unique_ptr<CRacePeer> other = scene.role == 2 ? OtherHost() : nullptr;
        ComeFromTheLobby();
        CLobbyClient* const lobby = g_lobbyClient;
        options_.OverrideRacePort(kHostPort);  // the lobby's port for the race
        g_gameState.networkRole = 0;
        scene.init();
        Run(scene, 60);
        EXPECT_EQ(g_racePeer, nullptr) << scene.role << ": no peer in the first second";
        EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
        scene.update();
        ASSERT_NE(g_racePeer, nullptr) << scene.role << ": the peer at the 61st update";
        EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
        EXPECT_EQ(g_gameState.nextScene, kEntryRoom);
        EXPECT_EQ(g_gameState.networkRole, scene.role);
        scene.exit();
        EXPECT_EQ(g_lobbyClient, lobby) << "the entry room takes the lobby connection over";
        if (scene.role == 1) {
            EXPECT_EQ(g_racePeer->BoundPort(), kHostPort);
        }
        // A successful scene leaves its peer behind, and one still there would hold up the next
        // turn's attempt, as the last test shows.
        DeleteRacePeer();
        ReleaseLobbyClient();
    }
}

TEST_F(HostJoinTest, AFailureLeavesNoPeerNorLobbyAndReturnsTwoSecondsLater) {
    // The host's port is taken by another game; the join finds nobody on it.
    for (const SceneOps& scene : {kHost, kJoin}) {
        // The reverse of the test above: here the other game stands in the host's way, and the
        // join is left alone.
        const std::unique_ptr<CRacePeer> other = scene.role == 1 ? OtherHost() : nullptr;
        ComeFromTheLobby();
        options_.OverrideRacePort(kHostPort);
        g_gameState.networkRole = 0;
        scene.init();
        // The 61st update makes the attempt, and the failed peer must be gone by the time that
        // update returns.
        Run(scene, 61);
        EXPECT_EQ(g_racePeer, nullptr) << scene.role;
        // After the failure, 120 updates change nothing and the 121st leaves, which makes 61 + 121
        // = 182 updates in all.
        Run(scene, 120);
        EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate) << scene.role;
        scene.update();
        EXPECT_EQ(g_gameState.scenePhase, kPhaseExit) << scene.role << ": 121 updates after";
        EXPECT_EQ(g_gameState.nextScene, kNetMenu);
        EXPECT_EQ(g_gameState.networkRole, 0);
        scene.exit();
        EXPECT_EQ(g_racePeer, nullptr);
        EXPECT_EQ(g_lobbyClient, nullptr) << "a failed attempt ends the lobby connection";
    }
}

TEST_F(HostJoinTest, APeerStillThereIsWaitedForAndTheJoinRemovesOneLeftAfterAFailure) {
    CRacePeer* const leftover = new CRacePeer(g_racePeerSetup);
    g_racePeer = leftover;
    HostSceneInit();
    // Far more than the 61 updates an attempt needs, so only the leftover peer can be holding the
    // scene back.
    Run(kHost, 200);
    EXPECT_EQ(g_racePeer, leftover) << "no second peer while one exists";
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    DeleteRacePeer();
    // One update is enough because the first second ran out long ago; the wait does not start
    // again once the old peer is gone.
    HostSceneUpdate();
    EXPECT_NE(g_racePeer, nullptr) << "made as soon as the old one is gone";
    EXPECT_EQ(g_gameState.nextScene, kEntryRoom);
    HostSceneExit();
    DeleteRacePeer();

    // A join that failed, then finds a peer put there during its wait, removes it.
    JoinSceneInit();
    Run(kJoin, 61);
    ASSERT_EQ(g_racePeer, nullptr);
    g_racePeer = new CRacePeer(g_racePeerSetup);
    // These are the 121 updates between the failure and the menu, and the peer put there must not
    // outlive them.
    Run(kJoin, 121);
    EXPECT_EQ(g_gameState.nextScene, kNetMenu);
    EXPECT_EQ(g_racePeer, nullptr);
    JoinSceneExit();
}

}  // namespace

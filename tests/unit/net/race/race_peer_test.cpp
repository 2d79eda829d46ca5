/*
 * Runs race peers against each other and checks what their sessions end up holding. A Racer pairs
 * a session with a peer: the test packs a car state into the session, the peer's SendState sends
 * it, and the other sessions show it in the sender's slot. Some tests use real sockets on the
 * local machine, others an in-memory network that records connection attempts. The fixture points
 * the global option data at its own copy, from which joins take the host address, and a log tap
 * lets tests compare the lines a peer writes.
 */
#include "net/race/race_peer.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/lobby/lobby_client.h"
#include "net/network_conf.h"
#include "net/network_log.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "platform/peer/memory_transport.h"
#include "support/net/free_port.h"
#include "support/working_folder.h"

namespace {

// The port goes in as a line of text, through the same parser that reads the real file.
void SetRacePort(CNetworkConf& conf, int port) {
    std::istringstream in("RacePort=" + std::to_string(port) + "\n");
    conf.Read(in);
}

CNetworkConf ConfWithRacePort(int port) {
    CNetworkConf conf;
    SetRacePort(conf, port);
    return conf;
}

// The log's texts, as the peer writes them.
class LogTap {
public:
    // The tap is global and its function holds this object's address, so the destructor must take
    // it out before the lines and the lock are gone.
    LogTap() {
        SetNetworkLogTap([this](const std::string& text) {
            std::lock_guard<std::mutex> hold(lock_);
            lines_.push_back(text);
        });
    }
    ~LogTap() { SetNetworkLogTap(nullptr); }
    std::vector<std::string> Lines() {
        // Returns a copy made under the lock, because lines can be added from another thread while
        // the test looks at them.
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

class RacePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1);
        // The old pointer is kept and put back in TearDown, since options_ is gone once the test
        // ends.
        saved_ = g_optionData;
        options_.SetDefaults();
        g_optionData = &options_;
    }
    void TearDown() override {
        g_optionData = saved_;
        // One test points this global at a plain buffer; it must not stay set for the next test.
        g_lobbyClient = nullptr;
    }

    WorkingFolder folder_;  // "network.log" goes here
    COptionData options_{};
    COptionData* saved_ = nullptr;
};

// What player `who` drives at `step`: every field its own, the lap past the wire's 4 bits.
CRaceSlot Car(int who, int step) {
    CRaceSlot car{};
    car.racePosition = who;
    car.machineForm = step % 4;
    car.boostCode = step % 3;
    car.steeringDirection = (step + who) % 3;
    car.sectionZeroReached = step > 10;
    car.finished = step % 2;
    // A lap is 20 steps, so step 599 gives lap 29, well past the 15 that 4 bits can hold.
    car.lap = step / 20;
    car.checkpoint = step % 8;
    car.courseSection = (step * 7 + who) % 1024;
    car.positionX = float(who) * 1000.0f + float(step) * 0.1f;
    car.positionZ = -float(step) / 3.0f;
    // 0x3F000001 is the float just above 0.5 and each player gets the next one up, so losing even
    // the lowest bit in transit shows.
    car.heading = std::bit_cast<float>(0x3F000001u + uint32_t(who));
    car.speed = 80.0f + float(step) / 7.0f;
    car.nextSectionDistance = 0.001f * float(step + who);
    return car;
}

bool SameCar(const CRaceSlot& a, const CRaceSlot& b) {
    // Floats are compared as bits because == is too lenient here: at step 0 positionZ is -0.0,
    // which == would accept as +0.0. The machine, player id, name and used flag are not compared;
    // callers check those themselves.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return a.racePosition == b.racePosition && a.machineForm == b.machineForm && a.boostCode == b.boostCode &&
           a.steeringDirection == b.steeringDirection && a.sectionZeroReached == b.sectionZeroReached &&
           a.finished == b.finished && a.lap == b.lap && a.checkpoint == b.checkpoint &&
           a.courseSection == b.courseSection && bits(a.positionX) == bits(b.positionX) &&
           bits(a.positionZ) == bits(b.positionZ) && bits(a.heading) == bits(b.heading) &&
           bits(a.speed) == bits(b.speed) && bits(a.nextSectionDistance) == bits(b.nextSectionDistance);
}

// One player of a race: its own session and peer.
struct Racer {
    // Declared before the peer so that it is destroyed after it: the peer holds a pointer to this
    // session.
    CRaceSession session;
    std::unique_ptr<CRacePeer> peer;
    Racer(const CNetworkConf& conf, const char* name, CRacePeer::TransportMaker transport = {},
          uint32_t dropTimeoutMs = 5000) {
        CRacePeer::Setup setup;
        setup.session = &session;
        // Only the address is handed over, so the caller's configuration must outlive the racer.
        setup.conf = &conf;
        // An empty maker leaves the choice of transport to the peer.
        setup.transport = std::move(transport);
        setup.settings.dropTimeoutMs = dropTimeoutMs;
        peer = std::make_unique<CRacePeer>(setup);
        EXPECT_TRUE(peer->SetName(name));
        EXPECT_EQ(peer->Create(), 0);
    }
};

// Hosts on a port of this test's own, which no other test can take or connect to.
bool HostOnFreePort(CRacePeer& host, CNetworkConf& conf) {
    const uint16_t port = testing_support::FreeUdpPort();
    if (port == 0) return false;
    // The host's peer was built with a pointer to this same object, so the port must be changed in
    // place. Guests that share the object then find the host's port in it.
    SetRacePort(conf, port);
    return host.Host() == 0;
}

TEST_F(RacePeerTest, EightRacersOverEnetSeeTheSameSlotsAndEachOthersPackets) {
    CNetworkConf conf;
    options_.SetRaceHostAddress("127.0.0.1");
    std::vector<std::unique_ptr<Racer>> racers;
    for (int i = 0; i < 8; ++i) {
        const std::string name = i == 0 ? "HOST" : "RACER" + std::to_string(i);
        racers.push_back(std::make_unique<Racer>(conf, name.c_str()));
        // The host must listen before the first guest connects. The guests join one after another,
        // which is why racer i can be expected in slot i.
        ASSERT_TRUE(i == 0 ? HostOnFreePort(*racers[0]->peer, conf) : racers[i]->peer->Connect() == 0) << i;
        racers[i]->session.SetMachine(i);
        racers[i]->session.SetLocalState(i == 0 ? 1 : 0);
    }
    // Only bounds on a hang: eight peers under the sanitizers on a loaded machine take a while.
    auto waitUntil = [](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    // What has not reached every session bit for bit of each sender's packet at the step, slot 0
    // on the host included; each call sends every racer's state again.
    auto unsettled = [&](int step) {
        // An empty result means that all 64 pairs of receiver and slot agree; otherwise the text
        // names each pair that does not, for the failure message.
        std::string left;
        for (int i = 0; i < 8; ++i) {
            racers[i]->peer->SendState();
            for (int slot = 0; slot < 8; ++slot) {
                const CRaceSlot got = racers[i]->session.GetSlot(slot);
                // Racer i chose machine i, so the machine number must equal the slot as well.
                if (got.used && SameCar(got, Car(slot, step)) && got.machine == slot) continue;
                left += " racer " + std::to_string(i) + (racers[i]->session.IsConnected() ? "" : " (gone)") +
                        " slot " + std::to_string(slot) + (got.used ? "" : " unused") + " machine " +
                        std::to_string(got.machine) + " id " + std::to_string(got.playerId) + " lap " +
                        std::to_string(got.lap) + ";";
            }
        }
        return left;
    };
    constexpr int kLastStep = 599;
    for (int step = 0; step <= kLastStep; ++step) {
        for (int i = 0; i < 8; ++i) {
            racers[i]->session.PackCarState(Car(i, step));
            racers[i]->peer->SendState();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));  // pacing only, not a wait
        // Here a lap is 20 steps, a blink on a starved machine: a receiver that first heard a
        // sender, or heard it again, only after all 16 laps the wire tells apart could not know
        // the count. In a race a lap lasts half a minute: every receiver hears lap 15 in time.
        if (Car(0, step).lap == 15 && Car(0, step + 1).lap == 16) {
            waitUntil([&] { return unsettled(step).empty(); });
            // The wait also ends at its deadline, so the state is asked for once more, both to
            // decide and to say what is missing.
            const std::string left = unsettled(step);
            ASSERT_TRUE(left.empty()) << "not settled at lap 15:" << left;
        }
    }
    waitUntil([&] { return unsettled(kLastStep).empty(); });
    const std::string left = unsettled(kLastStep);
    ASSERT_TRUE(left.empty()) << "not settled:" << left;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(racers[i]->session.GetLocalSlot(), i);
        EXPECT_TRUE(racers[i]->session.IsConnected());
        EXPECT_EQ(racers[i]->session.GetHostState(), 1);
        EXPECT_EQ(racers[i]->session.RejectedPackets(), 0u);
        for (int slot = 0; slot < 8; ++slot) {
            // Ids are compared with the host's view instead of fixed numbers, as only their
            // agreement matters.
            EXPECT_EQ(racers[i]->session.GetSlot(slot).playerId, racers[0]->session.GetSlot(slot).playerId);
            EXPECT_STREQ(racers[i]->session.GetSlot(slot).name, racers[0]->session.GetSlot(slot).name);
        }
    }
    EXPECT_STREQ(racers[0]->session.GetSlot(7).name, "RACER7");
    // 599 / 20 = 29, which 4 bits carry as 13; the receiver must have counted one wrap of 16 to
    // get back to 29.
    EXPECT_EQ(racers[3]->session.GetSlot(5).lap, 29);
    for (auto& r : racers) r->peer->Close();
    EXPECT_EQ(racers[0]->session.GetLocalPlayer(), 0);
}

TEST_F(RacePeerTest, AVanishedHostLeavesEveryGuestDisconnected) {
    CNetworkConf conf;
    options_.SetRaceHostAddress("127.0.0.1");
    std::vector<std::unique_ptr<Racer>> racers;
    for (int i = 0; i < 3; ++i) {
        // A drop timeout of one second in place of the usual five keeps the wait for the lost host
        // short.
        racers.push_back(std::make_unique<Racer>(conf, "R", CRacePeer::TransportMaker{}, 1000));
        ASSERT_TRUE(i == 0 ? HostOnFreePort(*racers[0]->peer, conf) : racers[i]->peer->Connect() == 0) << i;
        EXPECT_TRUE(racers[i]->session.IsConnected());
    }
    racers[0]->peer->Release();  // gone without a goodbye
    // Twenty seconds only bounds a failure; the loop ends as soon as both guests have noticed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto allDown = [&] { return !racers[1]->session.IsConnected() && !racers[2]->session.IsConnected(); };
    while (!allDown() && std::chrono::steady_clock::now() < until) {
        racers[1]->peer->SendState();
        racers[2]->peer->SendState();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(allDown());
}

TEST_F(RacePeerTest, AConnectWithoutListenerIsLoggedAndLetsTheAddressesGo) {
    const CNetworkConf conf = ConfWithRacePort(testing_support::FreeUdpPort());
    options_.SetRaceHostAddress("127.0.0.1");
    // The tap must stand before the racer is made, because the racer's constructor already calls
    // Create and the first expected lines come from there.
    LogTap log;
    Racer guest(conf, "GUEST");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(guest.peer->Connect(), platform::kPeerNoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_FALSE(guest.peer->HoldsAddresses());
    // The whole list is compared, so an added, missing or reordered log line fails the test as
    // well.
    const std::vector<std::string> expected = {
        "Creating instance...\n", "Initializing...\n", "Succeeded.\n", "Setting caps...\n",
        "Creating instance of address...\n", "Setting service provider...\n", "Duplicating address...\n",
        "Setting host IP (127.0.0.1)...\n", "Setting host port (" + std::to_string(conf.GetRacePort()) + ")...\n",
        "Setting peer info (GUEST)...\n", "Connectting...\n", "Failed by no answer from the host.\n"};
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(RacePeerTest, TheSavedDefaultHostIsNeverReached) {
    const CNetworkConf conf = ConfWithRacePort(28165);
    LogTap log;
    Racer guest(conf, "GUEST");
    EXPECT_STREQ(options_.GetRaceHostAddress(), "192.168.0.2");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(guest.peer->Connect(), platform::kPeerAddressRefused);
    // Half a second is far less than a wait for an answer would take, so the refusal must come at
    // once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(log.Lines().back(), "Failed by address refused.\n");
}

// Which port a join goes to: without the lobby always "network.conf"'s; through the lobby its
// one-shot port, then the stored one. Ports outside 1..65535 fail before anything is sent.
TEST_F(RacePeerTest, TheJoinPortFollowsTheLobbyRule) {
    const CNetworkConf conf = ConfWithRacePort(30001);
    platform::MemoryNetwork network;
    auto memory = [&] { return network.MakeTransport(); };
    alignas(16) static unsigned char lobbyStandIn[16];  // only its presence counts
    struct Case {
        bool lobby;
        int overridePort;  // -1: none
        int expectedPort;  // 0: the join fails
    };
    // Read before any override is set, so this is the stored port itself.
    const int stored = options_.GetRacePort();
    // Without the lobby an override is ignored. With it, 0 and 65536 make the join fail, but -7
    // counts as no override and the stored port is used.
    const Case cases[] = {
        {false, 30003, 30001}, {false, -1, 30001}, {true, 30003, 30003}, {true, -1, stored},
        {true, 0, 0},          {true, 65536, 0},   {true, -7, stored},
    };
    LogTap log;
    for (const Case& c : cases) {
        // Reading the port uses up an override. The first case needs this: it joins without the
        // lobby, so its 30003 is still waiting when the next case begins.
        options_.GetRacePort();  // no override left from the case before
        if (c.overridePort != -1) options_.OverrideRacePort(c.overridePort);
        g_lobbyClient = c.lobby ? reinterpret_cast<CLobbyClient*>(lobbyStandIn) : nullptr;
        // Set anew for each case, because one join uses it up.
        options_.OverrideRaceHostAddress("127.0.0.1");
        CRacePeer::Setup setup;
        CRaceSession session;
        setup.session = &session;
        setup.conf = &conf;
        setup.transport = memory;
        // Nobody listens on this network, so each valid join runs into its timeout; 50 ms keeps
        // the table quick.
        setup.settings.connectTimeoutMs = 50;
        CRacePeer peer(setup);
        ASSERT_EQ(peer.Create(), 0);
        // The network counts attempts over all cases, so each case looks only at what it added.
        const size_t before = network.ConnectAttempts().size();
        const int result = peer.Connect();
        const auto attempts = network.ConnectAttempts();
        const std::string what = std::to_string(c.lobby) + " " + std::to_string(c.overridePort);
        if (c.expectedPort == 0) {
            EXPECT_EQ(result, platform::kPeerInvalidParam) << what;
            EXPECT_EQ(attempts.size(), before) << what;
            EXPECT_EQ(log.Lines().back(), "Failed by invalid parameter.\n") << what;
        } else {
            EXPECT_EQ(result, platform::kPeerNoAnswer) << what;
            ASSERT_EQ(attempts.size(), before + 2) << what;  // one retry
            EXPECT_EQ(attempts.back().second, c.expectedPort) << what;
            EXPECT_EQ(attempts.back().first, 0x0100007Fu) << what;
        }
        // Holds for both ways to fail, the rejected port and the missing answer.
        EXPECT_FALSE(peer.HoldsAddresses()) << what;
    }
    // The host override is used once; the next join goes to the stored address (refused here).
    CRacePeer::Setup setup;
    CRaceSession session;
    setup.session = &session;
    setup.conf = &conf;
    setup.transport = memory;
    CRacePeer peer(setup);
    ASSERT_EQ(peer.Create(), 0);
    // This test never stores a host address, so the one from SetDefaults applies.
    EXPECT_EQ(peer.Connect(), platform::kPeerAddressRefused);

    // A host listens on "network.conf"'s port whatever the option data holds.
    CRacePeer host(setup);
    ASSERT_EQ(host.Create(), 0);
    ASSERT_EQ(host.Host(), 0);
    EXPECT_EQ(host.BoundPort(), 30001);
}

TEST_F(RacePeerTest, NamesOverSixteenBytesAreRefused) {
    // No session, configuration or Create is needed: the name is checked by itself.
    CRacePeer peer;
    // Exactly 16 bytes, the longest name that is taken; the next one has 17.
    EXPECT_TRUE(peer.SetName("SIXTEENCHARSXXXX"));
    EXPECT_FALSE(peer.SetName("SEVENTEENCHARSXXX"));
    EXPECT_FALSE(peer.SetName(nullptr));
}

// After the host's state reaches 3 a newcomer is not listed: the slots stay as they were.
TEST_F(RacePeerTest, AJoinAfterTheStartChangesNothing) {
    const CNetworkConf conf = ConfWithRacePort(30010);
    // Declared before the racers, so the network they share outlives their peers.
    platform::MemoryNetwork network;
    auto memory = [&] { return network.MakeTransport(); };
    options_.SetRaceHostAddress("127.0.0.1");
    Racer host(conf, "HOST", memory), guest(conf, "GUEST", memory);
    ASSERT_EQ(host.peer->Host(), 0);
    ASSERT_EQ(guest.peer->Connect(), 0);
    // Set only after the guest has joined, since a state of 3 would keep the guest out of the
    // slots too.
    host.session.SetLocalState(3);
    // Sends for both racers, then tells whether each sees the other and both see state 3. The
    // newcomer must not arrive before that, or the start would not yet be known everywhere.
    auto both = [&] {
        host.peer->SendState();
        guest.peer->SendState();
        return host.session.GetHostState() == 3 && guest.session.GetHostState() == 3 &&
               host.session.GetSlot(1).used && guest.session.GetSlot(0).used;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!both() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(both());
    Racer late(conf, "LATE", memory);
    // The connection itself still succeeds; what the newcomer does not get is a slot.
    ASSERT_EQ(late.peer->Connect(), 0);
    // That something does not happen cannot be waited for, so twenty rounds of traffic give a
    // wrong listing time to show. The result of both() is not needed here, only its sending.
    for (int i = 0; i < 20; ++i) {
        both();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Slots 0 and 1 are taken by the host and the guest, so 2 is where a newcomer would have
    // appeared.
    EXPECT_EQ(host.session.GetSlot(2).used, 0);
    EXPECT_EQ(guest.session.GetSlot(2).used, 0);
}

}  // namespace

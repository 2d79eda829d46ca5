// Players that vanish without goodbye, a close under load, and what a hostile sender can do.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/peer/enet_transport.h"
#include "platform/peer/peer.h"
#include "platform/peer/peer_control.h"
#include "support/net/peer_recorder.h"

namespace {

using platform::Peer;
using platform::PeerMessageType;

// A peer that falls silent is dropped after about a second, which keeps the tests that wait for a
// vanished player short.
platform::PeerSettings ShortTimeOut() {
    platform::PeerSettings settings;
    settings.dropTimeoutMs = 1000;
    return settings;
}

// The recorder is declared before the peer on purpose: the peer's constructor takes its handler,
// and members are destroyed in reverse, so the recorder is still there for any call made while the
// peer shuts down.
struct Node {
    Node() : peer(std::make_unique<platform::EnetTransport>(), recorder.Handler(), platform::kVelmorantApplication,
                  ShortTimeOut()) {}
    PeerRecorder recorder;
    Peer peer;
};

// The count goes in as the room in the array and comes back as the number of players. An index
// past the last player gives 0. The tests rely on the host coming first and guests following in
// the order they joined.
uint32_t IdOf(Peer& peer, size_t index) {
    std::vector<uint32_t> ids(8);
    size_t count = ids.size();
    EXPECT_EQ(peer.EnumPlayers(ids.data(), count), platform::kPeerOk);
    return index < count ? ids[index] : 0;
}

// The type and player are captured by value, so the returned predicate stays valid after this call
// and can be handed to WaitFor.
auto Has(PeerMessageType type, uint32_t player) {
    return [=](const std::vector<PeerRecord>& records) {
        for (const PeerRecord& r : records)
            if (r.type == type && r.player == player) return true;
        return false;
    };
}

// Data from `sender` that reaches `to` after the call: the session goes on.
bool StillCarries(Node& sender, Node& to, uint8_t mark) {
    // Each check in a test uses its own mark, so a message left over from an earlier check cannot
    // satisfy a later one. The first byte sets these messages apart from the tests' other traffic,
    // which is filled with 0 or 0xFF.
    const uint8_t data[2] = {0xEE, mark};
    // The message is sent again on each try, so a single lost one does not fail the check; the
    // waits add up to about 5 seconds before it gives up.
    for (int attempt = 0; attempt < 50; ++attempt) {
        sender.peer.SendToAll(data, sizeof data);
        if (to.recorder.WaitFor(
                [&](const std::vector<PeerRecord>& records) {
                    for (const PeerRecord& r : records)
                        if (r.type == PeerMessageType::Receive && r.data.size() == 2 && r.data[0] == 0xEE &&
                            r.data[1] == mark)
                            return true;
                    return false;
                },
                std::chrono::milliseconds(100)))
            return true;
    }
    return false;
}

class PeerHazardTest : public ::testing::Test {
protected:
    // Runs before the test body, so the variable is in place before any Node exists.
    void SetUp() override { setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1); }
};

TEST_F(PeerHazardTest, AGuestThatVanishesIsFreedAndTheOthersGoOn) {
    Node host, a, b, c;
    ASSERT_EQ(host.peer.Host(0, "HOST", true), platform::kPeerOk);
    for (Node* g : {&a, &b, &c}) ASSERT_EQ(g->peer.Connect("127.0.0.1", host.peer.BoundPort(), "G"), platform::kPeerOk);
    // The id is taken while b is still in the session, since the host's list no longer holds it
    // afterwards. Index 2 is b: host, a, b, c.
    const uint32_t bId = IdOf(host.peer, 2);
    // No goodbye: its ENet host is simply destroyed.
    b.peer.Release();
    const auto start = std::chrono::steady_clock::now();
    for (Node* n : {&host, &a, &c}) ASSERT_TRUE(n->recorder.WaitFor(Has(PeerMessageType::DestroyPlayer, bId)));
    // Well above the one-second drop time, to allow for slow machines, yet low enough to catch a
    // drop that ignores the setting.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    size_t count = 0;
    // With no array and a count of 0 the call only reports how many players there are: four less
    // the one that vanished.
    host.peer.EnumPlayers(nullptr, count);
    EXPECT_EQ(count, 3u);
    // The three routes that must survive: guest to guest, guest to host and host to guest.
    EXPECT_TRUE(StillCarries(a, c, 1));
    EXPECT_TRUE(StillCarries(c, host, 2));
    EXPECT_TRUE(StillCarries(host, a, 3));
}

TEST_F(PeerHazardTest, AVanishedHostEndsTheSessionForEveryGuest) {
    Node host, a, b;
    ASSERT_EQ(host.peer.Host(0, "HOST", true), platform::kPeerOk);
    for (Node* g : {&a, &b}) ASSERT_EQ(g->peer.Connect("127.0.0.1", host.peer.BoundPort(), "G"), platform::kPeerOk);
    const uint32_t hostId = IdOf(host.peer, 0);
    host.peer.Release();
    for (Node* g : {&a, &b}) {
        // A migration to player 0 names no new host, which is how a guest learns that the session
        // is over.
        ASSERT_TRUE(g->recorder.WaitFor(Has(PeerMessageType::HostMigrate, 0)));
        const auto records = g->recorder.Records();
        ASSERT_GE(records.size(), 2u);
        // The order is part of the check: the host's own removal must come directly before the
        // migration message, which is the last record.
        EXPECT_EQ(records[records.size() - 2].type, PeerMessageType::DestroyPlayer);
        EXPECT_EQ(records[records.size() - 2].player, hostId);
    }
}

TEST_F(PeerHazardTest, NoHandlerCallFollowsClose) {
    Node host, guest;
    ASSERT_EQ(host.peer.Host(0, "HOST", true), platform::kPeerOk);
    ASSERT_EQ(guest.peer.Connect("127.0.0.1", host.peer.BoundPort(), "G"), platform::kPeerOk);
    std::atomic<bool> flooding{true};
    // The host keeps sending from its own thread, so messages are still arriving at the guest
    // while it closes.
    std::thread flood([&] {
        const uint8_t data[72] = {};
        while (flooding) host.peer.SendToAll(data, sizeof data);
    });
    const uint8_t data[72] = {};
    for (int i = 0; i < 2000; ++i) guest.peer.SendToAll(data, sizeof data);
    // More than 500 records show that the guest's handler is being called at a steady rate, so the
    // close really happens under load.
    ASSERT_TRUE(guest.recorder.WaitFor([](auto& r) { return r.size() > 500; }));
    guest.peer.Close();
    // Marked only once Close has returned: calls during the close are allowed, and any counted
    // from here on came too late. The second Close checks that closing twice does no harm.
    guest.recorder.MarkClosed();
    guest.peer.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time for a stray call to show
    flooding = false;
    // The thread uses host.peer, so it is joined before the host is closed.
    flood.join();
    EXPECT_EQ(guest.recorder.CallsAfterClose(), 0);
    EXPECT_EQ(guest.peer.SendToAll(data, sizeof data), platform::kPeerNotInSession);
    host.peer.Close();
    host.recorder.MarkClosed();
    EXPECT_EQ(host.recorder.CallsAfterClose(), 0);
}

// A client speaking ENet directly, as a hostile program would.
class RogueClient {
public:
    explicit RogueClient(uint16_t port) {
        // No address means it does not listen; it has room for one peer and 9 channels, 0 to 8,
        // the highest used below. The connect call only starts the handshake, which completes
        // while Wait(ENET_EVENT_TYPE_CONNECT) services the host.
        host_ = enet_host_create(nullptr, 1, 9, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, 9, 0);
    }
    ~RogueClient() { enet_host_destroy(host_); }
    // Services until a message arrives on channel 0 (or a connect, or the limit).
    ENetEventType Wait(ENetEventType type) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        ENetEvent e;
        while (std::chrono::steady_clock::now() < until) {
            // Covers both a quiet 10 ms and an error; either way the loop tries again until the
            // deadline.
            if (enet_host_service(host_, &e, 10) <= 0) continue;
            // A received packet belongs to the receiver, so it is destroyed even when it is not
            // the event waited for.
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            if (e.type == type) return type;
        }
        return ENET_EVENT_TYPE_NONE;
    }
    void Send(uint8_t channel, const std::vector<uint8_t>& data, bool reliable) {
        enet_peer_send(peer_, channel,
                       enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
        // Puts the packet on the wire now, without waiting for the next service call.
        enet_host_flush(host_);
    }
    void Pump() {
        ENetEvent e;
        // Takes what is pending without waiting. Servicing also handles acknowledgements and
        // resends, which the reliable messages need in order to get through.
        while (enet_host_service(host_, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }

private:
    ENetHost* host_;
    ENetPeer* peer_;
};

TEST_F(PeerHazardTest, AFloodOfBadDatagramsAndARogueGuestLeaveTheSessionRunning) {
    Node host, guest;
    ASSERT_EQ(host.peer.Host(0, "HOST", true), platform::kPeerOk);
    ASSERT_EQ(guest.peer.Connect("127.0.0.1", host.peer.BoundPort(), "G"), platform::kPeerOk);
    const uint16_t port = host.peer.BoundPort();

    // Raw UDP: random, cut, empty and far too long datagrams.
    const int raw = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(raw, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A fixed seed gives the same datagrams on each run.
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> datagrams = {{}, std::vector<uint8_t>(60000, 0xAB), {0x80}, {0xFF, 0xFF}};
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> d(random() % 1500);
        for (uint8_t& b : d) b = uint8_t(random());
        datagrams.push_back(d);
    }
    for (const auto& d : datagrams)
        sendto(raw, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(raw);

    // A guest that joins properly, then sends what no copy of the game would.
    RogueClient rogue(port);
    ASSERT_EQ(rogue.Wait(ENET_EVENT_TYPE_CONNECT), ENET_EVENT_TYPE_CONNECT);
    // The application's own guid makes this a valid join, and the reply awaited next shows that
    // the host answered it before the bad messages begin.
    rogue.Send(0, platform::peer_control::EncodeJoin(platform::kVelmorantApplication.guid, "ROGUE"), true);
    ASSERT_EQ(rogue.Wait(ENET_EVENT_TYPE_RECEIVE), ENET_EVENT_TYPE_RECEIVE);
    // The 60000-byte datagram came before the rogue's join and failed ENet's whole service call.
    const uint64_t droppedBefore = host.peer.DroppedCount();
    EXPECT_GE(droppedBefore, 1u);
    // The sizes sit on both sides of the limits: 1024 bytes is still passed on, while 1025 and
    // 4000 are dropped.
    for (size_t size : {size_t(0), size_t(1), size_t(71), size_t(72), size_t(73), size_t(1024), size_t(1025),
                        size_t(4000)})
        for (uint8_t channel : {1, 5, 8}) rogue.Send(channel, std::vector<uint8_t>(size, 0xFF), false);
    // Seven reliable messages on the control channel, from an empty one to a second join by a
    // player already in the session.
    for (const auto& bad : std::vector<std::vector<uint8_t>>{
             {}, {0x01}, {0x02, 0, 0, 0, 0}, {0x04, 1, 0, 0, 0, 1, 1, 'X'}, {0x05, 1, 0, 0, 0}, {0x7F, 1, 2, 3},
             platform::peer_control::EncodeJoin(platform::kVelmorantApplication.guid, "AGAIN")})
        rogue.Send(0, bad, true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Two over-long data sizes on three channels, seven control messages.
    while (host.peer.DroppedCount() < droppedBefore + 13 && std::chrono::steady_clock::now() < until) {
        // Without this the rogue's reliable messages could stall, and the dropped count would
        // never reach its target of 2 * 3 + 7 = 13.
        rogue.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(host.peer.DroppedCount(), droppedBefore + 13);
    // Sizes up to 1 KB reach the others, and the session goes on for the guest and the host.
    ASSERT_TRUE(guest.recorder.WaitFor([](auto& records) {
        for (auto& r : records)
            if (r.type == PeerMessageType::Receive && r.data.size() == 1024) return true;
        return false;
    }));
    EXPECT_TRUE(StillCarries(guest, host, 4));
    EXPECT_TRUE(StillCarries(host, guest, 5));
    size_t count = 0;
    host.peer.EnumPlayers(nullptr, count);
    // Host, guest and rogue: the bad messages are dropped, but their sender stays in the session.
    EXPECT_EQ(count, 3u);
}

}  // namespace

/*
 * Runs whole peer sessions inside one process and checks what each side sees, mostly over real
 * ENet sockets on loopback, partly over an in-memory network, and ends with the byte codec for
 * control messages. A peer hands its events to a recorder, and the tests wait on that recorder or
 * read the roster through the size-then-fill queries. A successful Connect returns with the
 * joiner's roster events already recorded, while later joins and data arrive on their own time, so
 * the tests wait for those before they assert.
 */
#include "platform/peer/peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/peer/enet_transport.h"
#include "platform/peer/memory_transport.h"
#include "platform/peer/peer_control.h"
#include "support/net/free_port.h"
#include "support/net/peer_recorder.h"

namespace {

using platform::Peer;
using platform::PeerMessageType;

// One player over real ENet on 127.0.0.1.
struct Node {
    explicit Node(const platform::PeerApplication& app = platform::kVelmorantApplication,
                  platform::PeerSettings settings = {})
        : peer(std::make_unique<platform::EnetTransport>(), recorder.Handler(), app, settings) {}
    // Declared before peer, so it is built first and destroyed last: peer takes recorder.Handler()
    // in its constructor and may deliver events from another thread until it is gone.
    PeerRecorder recorder;
    Peer peer;
};

// Parallel vectors in the order EnumPlayers gives: index i is the same player in all three.
struct Roster {
    std::vector<uint32_t> ids;
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
};

// Both queries as the game makes them: ask for the size, then fill.
Roster ReadRoster(Peer& peer) {
    Roster roster;
    size_t count = 0;
    // The null buffer makes this call fail by design; it leaves the number of ids in count, which
    // sizes the vector for the second call.
    EXPECT_EQ(peer.EnumPlayers(nullptr, count), platform::kPeerBufferTooSmall);
    roster.ids.resize(count);
    EXPECT_EQ(peer.EnumPlayers(roster.ids.data(), count), platform::kPeerOk);
    for (uint32_t id : roster.ids) {
        size_t size = 0;
        EXPECT_EQ(peer.GetPlayerInfo(id, nullptr, size), platform::kPeerBufferTooSmall);
        // Whole 64-bit words give the struct 8-byte alignment, which a byte vector would not
        // promise. The size is rounded up: 45 bytes take 6 words, or 48 bytes.
        std::vector<uint64_t> buffer((size + 7) / 8, 0);
        auto* info = reinterpret_cast<platform::PeerPlayerInfo*>(buffer.data());
        info->size = sizeof(platform::PeerPlayerInfo);
        EXPECT_EQ(peer.GetPlayerInfo(id, info, size), platform::kPeerOk);
        // Copied into a string of its own, because the buffer ends with this iteration.
        roster.names.emplace_back(info->name);
        roster.flags.push_back(info->flags);
    }
    return roster;
}

class PeerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1); }
};

TEST_F(PeerTest, EightPlayersShareOneRosterAndANinthIsRefused) {
    Node host;
    ASSERT_EQ(host.peer.Host(0, "HOST", true), platform::kPeerOk);
    const uint16_t port = host.peer.BoundPort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Node>> guests;
    for (int i = 1; i < 8; ++i) {
        guests.push_back(std::make_unique<Node>());
        // Guest i finds the host, the i - 1 guests before it and itself, so i + 1 creations:
        // GUEST1 sees 2, GUEST7 sees 8.
        ASSERT_EQ(guests.back()->peer.Connect("127.0.0.1", port, "GUEST" + std::to_string(i)), platform::kPeerOk) << i;
        // The roster's creations came before the connect returned.
        EXPECT_EQ(guests.back()->recorder.Count(PeerMessageType::CreatePlayer), size_t(i + 1));
    }
    Node ninth;
    EXPECT_EQ(ninth.peer.Connect("127.0.0.1", port, "NINTH"), platform::kPeerSessionFull);

    // Each guest hears of every later one; the host of all.
    for (auto& g : guests)
        ASSERT_TRUE(g->recorder.WaitFor([](auto& r) {
            // Later joins reach earlier guests asynchronously. Without this wait the roster
            // comparison below could read a guest that has not yet heard of GUEST7.
            return std::count_if(r.begin(), r.end(), [](auto& x) { return x.type == PeerMessageType::CreatePlayer; }) == 8;
        }));
    const Roster expected = ReadRoster(host.peer);
    ASSERT_EQ(expected.ids.size(), 8u);
    EXPECT_EQ(expected.names.front(), "HOST");
    for (int i = 1; i < 8; ++i) EXPECT_EQ(expected.names[i], "GUEST" + std::to_string(i));
    // The same id range the control decoder accepts: it refuses 0 and 0x80000000 in the codec test
    // below.
    for (uint32_t id : expected.ids) EXPECT_TRUE(id != 0 && id < 0x80000000u);
    // The host first and then the guests in join order, so position p here is also that peer's own
    // index in the roster.
    std::vector<Peer*> all{&host.peer};
    for (auto& g : guests) all.push_back(&g->peer);
    for (size_t p = 0; p < all.size(); ++p) {
        const Roster r = ReadRoster(*all[p]);
        EXPECT_EQ(r.ids, expected.ids) << p;
        EXPECT_EQ(r.names, expected.names) << p;
        for (size_t i = 0; i < r.flags.size(); ++i) {
            // Flags depend on who asks: each peer marks just its own entry as local, while all
            // agree that entry 0 is the host.
            EXPECT_EQ((r.flags[i] & platform::kPeerPlayerLocal) != 0, i == p) << p << " " << i;
            EXPECT_EQ((r.flags[i] & platform::kPeerPlayerHost) != 0, i == 0) << p << " " << i;
        }
    }
    for (auto& g : guests) g->peer.Close();
    host.peer.Close();
}

TEST_F(PeerTest, AJoinOfAnotherApplicationOrWithABadNameIsRefused) {
    Node host;
    ASSERT_EQ(host.peer.Host(0, "HOST", false), platform::kPeerOk);
    platform::PeerApplication other = platform::kVelmorantApplication;
    // Flips one bit of the last GUID byte, leaving the rest of the application equal, so the
    // refusal can come from the GUID alone.
    other.guid[15] ^= 1;
    Node stranger(other);
    EXPECT_EQ(stranger.peer.Connect("127.0.0.1", host.peer.BoundPort(), "STRANGER"), platform::kPeerWrongGame);
    Node longName;
    EXPECT_EQ(longName.peer.Connect("127.0.0.1", host.peer.BoundPort(), std::string(17, 'N')),
              platform::kPeerNameRefused);
    size_t count = 0;
    host.peer.EnumPlayers(nullptr, count);
    // Only the host itself is left in the roster, and its own creation is its only creation event:
    // a refused join leaves no trace for the game.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(host.recorder.Count(PeerMessageType::CreatePlayer), 1u);
}

// Each sender's data arrives in its order on every peer; its own copy comes through the layer
// thread, never inside the send.
TEST_F(PeerTest, DataGoesToAllInOrderPerSenderSelfIncluded) {
    Node host;
    ASSERT_EQ(host.peer.Host(0, "HOST", true), platform::kPeerOk);
    Node a, b;
    ASSERT_EQ(a.peer.Connect("127.0.0.1", host.peer.BoundPort(), "A"), platform::kPeerOk);
    ASSERT_EQ(b.peer.Connect("127.0.0.1", host.peer.BoundPort(), "B"), platform::kPeerOk);
    // A's three records are the creations of HOST, A and B. B joined last, so A is the one that
    // may still be waiting; the exact count holds because no data has been sent yet.
    ASSERT_TRUE(a.recorder.WaitFor([](auto& r) { return r.size() == 3; }));
    Node* nodes[] = {&host, &a, &b};
    const uint32_t ids[] = {ReadRoster(host.peer).ids[0], ReadRoster(host.peer).ids[1], ReadRoster(host.peer).ids[2]};
    // Must stay below 255: the uint8_t counter has to pass this value to end the loop. Counting
    // starts at 1 so that the first message beats the initial last of 0.
    constexpr uint8_t kMessages = 200;
    for (uint8_t n = 1; n <= kMessages; ++n)
        for (Node* node : nodes) {
            const uint8_t data[3] = {n, n, n};
            ASSERT_EQ(node->peer.SendToAll(data, sizeof data), platform::kPeerOk);
        }
    // The last message of every sender reaches everyone (loopback loses nothing here, but the
    // test only needs order and arrival of the end).
    for (Node* node : nodes)
        ASSERT_TRUE(node->recorder.WaitFor([&](auto& records) {
            int lasts = 0;
            // The type is tested first, so data[0] is read only on records that carry data. Each
            // match adds 1, and three matches mean one final message from each sender.
            for (auto& r : records) lasts += r.type == PeerMessageType::Receive && r.data[0] == kMessages;
            return lasts == 3;
        }));
    // All sends above ran on this thread, so a record bearing its id would mean that delivery
    // happened inside a send.
    const auto sendThread = std::this_thread::get_id();
    for (Node* node : nodes) {
        for (uint32_t sender : ids) {
            int last = 0;
            for (const PeerRecord& r : node->recorder.Records()) {
                if (r.type != PeerMessageType::Receive || r.player != sender) continue;
                ASSERT_EQ(r.data.size(), 3u);
                // Strictly greater: 1, 2, 4 passes, but a repeated or late message such as 1, 2, 2
                // fails. Together with the final check for 200 this proves order and the end, not
                // the absence of gaps.
                EXPECT_GT(int(r.data[0]), last);
                last = r.data[0];
                EXPECT_NE(r.thread, sendThread);
            }
            EXPECT_EQ(last, kMessages);
        }
    }
    EXPECT_EQ(host.peer.SendToAll(nullptr, 0), platform::kPeerInvalidParam);
    // One byte over the limit, the smallest length that must be refused.
    std::vector<uint8_t> tooLong(platform::kPeerMaxData + 1);
    EXPECT_EQ(a.peer.SendToAll(tooLong.data(), tooLong.size()), platform::kPeerInvalidParam);
}

TEST_F(PeerTest, AConnectWithoutListenerFailsWithinItsRetry) {
    // Outlives the block below, whose end destroys the host and leaves a port on which nobody
    // answers.
    uint16_t port;
    {
        Node gone;
        // A port of this test's own: one the system handed out could be another test's next.
        ASSERT_EQ(gone.peer.Host(testing_support::FreeUdpPort(), "GONE", false), platform::kPeerOk);
        port = gone.peer.BoundPort();
    }
    Node guest;
    // A steady clock, since a change of the system time must not disturb the bounds. The lower one
    // allows 100 ms of timer slack under two waits of 1000 ms.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(guest.peer.Connect("127.0.0.1", port, "GUEST"), platform::kPeerNoAnswer);
    const auto took = std::chrono::steady_clock::now() - start;
    // 1000 ms and one retry; ENet alone would still be trying after 8 s.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(6000));
    // A failed connect reports through its return value alone; the guest does not even get its own
    // creation.
    EXPECT_EQ(guest.recorder.Records().size(), 0u);
    EXPECT_EQ(guest.peer.SendToAll(reinterpret_cast<const uint8_t*>("x"), 1), platform::kPeerNotInSession);
}

TEST_F(PeerTest, TheGuardRefusesAnOutsideAddressBeforeAnythingIsSent) {
    // Declared before the peer that uses its transport, so it is destroyed after it.
    platform::MemoryNetwork network;
    PeerRecorder recorder;
    Peer guest(network.MakeTransport(), recorder.Handler());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(guest.Connect("192.168.0.2", 28165, "GUEST"), platform::kPeerAddressRefused);
    // Well under the 1000 ms of one connect try, so a refusal that came by timeout would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // The in-memory network lists each attempt made through it; an empty list shows that the
    // address was turned down before the transport was asked.
    EXPECT_TRUE(network.ConnectAttempts().empty());
    Node real;
    EXPECT_EQ(real.peer.Connect("192.168.0.2", 28165, "GUEST"), platform::kPeerAddressRefused);
}

TEST_F(PeerTest, TheMemoryTransportCarriesASession) {
    platform::MemoryNetwork network;
    PeerRecorder hostRecorder, guestRecorder;
    Peer host(network.MakeTransport(), hostRecorder.Handler());
    Peer guest(network.MakeTransport(), guestRecorder.Handler());
    ASSERT_EQ(host.Host(0, "HOST", false), platform::kPeerOk);
    ASSERT_EQ(guest.Connect("localhost", host.BoundPort(), "GUEST"), platform::kPeerOk);
    const uint8_t data[] = {1, 2, 3};
    ASSERT_EQ(guest.SendToAll(data, sizeof data), platform::kPeerOk);
    // The guest's message is the last thing the host records, after both creations, so back() is
    // enough to find it.
    ASSERT_TRUE(hostRecorder.WaitFor([](auto& r) { return !r.empty() && r.back().type == PeerMessageType::Receive; }));
    EXPECT_EQ(hostRecorder.Records().back().data, std::vector<uint8_t>(data, data + 3));
    // The host leaves with a goodbye: the guest loses it, then the session ends.
    host.Close();
    // No check for an empty list is needed: the successful connect already recorded creations.
    ASSERT_TRUE(guestRecorder.WaitFor([](auto& r) { return r.back().type == PeerMessageType::TerminateSession; }));
    const auto records = guestRecorder.Records();
    EXPECT_EQ(records[records.size() - 2].type, PeerMessageType::DestroyPlayer);
    EXPECT_EQ(network.ConnectAttempts().size(), 1u);
    EXPECT_EQ(network.ConnectAttempts()[0].second, host.BoundPort());
}

// A plain TEST, because the codec opens no connection and needs no environment. One Message is
// reused for every decode, so each call has to overwrite what the last one left.
TEST(PeerControl, MessagesRoundTripAndMalformedOnesAreRefused) {
    namespace c = platform::peer_control;
    c::Message m;
    // Six name bytes, three of them above 0x7F, which must come back unchanged.
    const auto join = c::EncodeJoin(platform::kVelmorantApplication.guid, "\x83\x65\x83\x58\x83\x67");
    ASSERT_TRUE(c::Decode(join.data(), join.size(), m));
    EXPECT_EQ(m.type, c::Type::Join);
    EXPECT_EQ(m.magic, c::kMagic);
    EXPECT_EQ(m.version, c::kVersion);
    EXPECT_EQ(m.name, "\x83\x65\x83\x58\x83\x67");
    const std::vector<c::Player> players = {{1, 1, "HOST"}, {5, 2, "GUEST"}};
    const auto roster = c::EncodeRoster(5, true, players);
    ASSERT_TRUE(c::Decode(roster.data(), roster.size(), m));
    EXPECT_EQ(m.yourId, 5u);
    EXPECT_TRUE(m.migrate);
    ASSERT_EQ(m.players.size(), 2u);
    EXPECT_EQ(m.players[1].name, "GUEST");
    EXPECT_EQ(m.players[1].channel, 2);
    // Every cut of a good message is refused, and so is one byte more.
    for (const auto& good : {join, roster, c::EncodeRefuse(c::Refusal::Full), c::EncodePlayerJoined({7, 3, "X"}),
                             c::EncodePlayerLeft(7)}) {
        ASSERT_TRUE(c::Decode(good.data(), good.size(), m));
        // The buffer stays whole and only the length shrinks, so the decoder must go by the length
        // it is given and not by the bytes beyond it.
        for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(c::Decode(good.data(), cut, m)) << cut;
        std::vector<uint8_t> longer = good;
        longer.push_back(0);
        EXPECT_FALSE(c::Decode(longer.data(), longer.size(), m));
    }
    // The encoders write these values without complaint, so the decoder is the gate. Refused are
    // ids 0 and 0x80000000, channels 0 and 9, names that are empty, 17 bytes long or hold a NUL,
    // rosters of 0 and 9 players, refusal code 4 and type byte 0x7F.
    const std::vector<std::vector<uint8_t>> bad = {
        c::EncodePlayerLeft(0),
        c::EncodePlayerLeft(0x80000000u),
        c::EncodePlayerJoined({7, 0, "X"}),
        c::EncodePlayerJoined({7, 9, "X"}),
        c::EncodePlayerJoined({7, 1, ""}),
        c::EncodePlayerJoined({7, 1, std::string(17, 'X')}),
        c::EncodePlayerJoined({7, 1, std::string("A\0B", 3)}),
        c::EncodeRoster(5, false, {}),
        c::EncodeRoster(5, false, std::vector<c::Player>(9, {1, 1, "X"})),
        {uint8_t(c::Type::Refuse), 4},
        {0x7F},
    };
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(c::Decode(bad[i].data(), bad[i].size(), m)) << i;
    EXPECT_FALSE(c::Decode(nullptr, 0, m));
}

}  // namespace

// The peer-to-peer race session: one host and up to seven guests in a star through the host.
// Every player has a non-zero id (below 2^31, never reused in a session) and a CP932 name of at
// most 16 bytes. Data goes to all players, the sender included, unreliable and in order per
// sender; the handler runs on the layer thread. Results are 0 or one of the codes below.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/peer/peer_transport.h"

namespace platform {

constexpr int kPeerOk = 0;
constexpr int kPeerBufferTooSmall = int(0x80158001);
constexpr int kPeerInvalidParam = int(0x80158002);
constexpr int kPeerAlreadyStarted = int(0x80158003);
constexpr int kPeerNetworkFailed = int(0x80158004);
constexpr int kPeerPortUnusable = int(0x80158005);
constexpr int kPeerHostNotFound = int(0x80158006);
constexpr int kPeerAddressRefused = int(0x80158007);
constexpr int kPeerNoAnswer = int(0x80158008);
constexpr int kPeerSessionFull = int(0x80158009);
constexpr int kPeerWrongGame = int(0x8015800A);
constexpr int kPeerNameRefused = int(0x8015800B);
constexpr int kPeerNoSuchPlayer = int(0x8015800C);
constexpr int kPeerNotInSession = int(0x8015800D);

// The text a log line gives for a result.
const char* PeerResultText(int result);

constexpr int kPeerMaxPlayers = 8;
constexpr size_t kPeerMaxName = 16;
constexpr size_t kPeerMaxData = 1024;

enum class PeerMessageType { CreatePlayer, DestroyPlayer, HostMigrate, TerminateSession, Receive };

struct PeerMessage {
    PeerMessageType type;
    uint32_t player;  // the player created, destroyed, sending; for a migration the new host (0: none)
    const uint8_t* data = nullptr;
    size_t size = 0;
};
using PeerHandler = std::function<void(const PeerMessage&)>;

constexpr uint32_t kPeerPlayerLocal = 1;
constexpr uint32_t kPeerPlayerHost = 2;

// The info query fills this record and the name after it, in one buffer of the size the
// first call gives. The caller sets `size` to sizeof(PeerPlayerInfo).
struct PeerPlayerInfo {
    uint32_t size;
    uint32_t flags;
    const char* name;
};

struct PeerSettings {
    uint32_t connectTimeoutMs = 1000;
    int connectRetries = 1;
    uint32_t dropTimeoutMs = 5000;  // a player silent this long has left
};

// What the host checks of every join: the game's own id, the same in every copy.
struct PeerApplication {
    uint8_t guid[16];
};
extern const PeerApplication kVelmorantApplication;

class Peer {
public:
    Peer(std::unique_ptr<PeerTransport> transport, PeerHandler handler,
         const PeerApplication& application = kVelmorantApplication, PeerSettings settings = {});
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Returns once the handler has had the local player's creation.
    int Host(uint16_t port, const std::string& name, bool migrateHost);
    uint16_t BoundPort() const { return boundPort_; }
    // Synchronous: returns once the handler has had the roster's creations, or with the failure.
    int Connect(const std::string& host, uint16_t port, const std::string& name);

    // In roster order (host first, then join order), the same on every peer. With too small a
    // buffer: the count and kPeerBufferTooSmall.
    int EnumPlayers(uint32_t* ids, size_t& count) const;
    // With no buffer or too small a size: the size needed and kPeerBufferTooSmall.
    int GetPlayerInfo(uint32_t id, PeerPlayerInfo* info, size_t& size) const;

    // To every player, this one included (that copy too arrives through the layer thread).
    int SendToAll(const uint8_t* data, size_t size);

    // Says goodbye and ends the layer thread; once it returns no handler call runs or follows.
    // A second call does nothing.
    void Close();
    // Ends everything without a goodbye (after Close there is nothing left to end).
    void Release();

    // Joins refused, datagrams and messages dropped: what a flood leaves behind.
    uint64_t DroppedCount() const { return dropped_.load() + receiveErrors_.load(); }

private:
    struct Member {
        uint32_t id;
        uint8_t channel;
        std::string name;
        uint32_t link;  // host only: the guest's link; 0 for the host itself
    };
    struct Pending {
        uint32_t link;
        uint64_t since;
    };
    enum class Phase { Idle, Connecting, Joining, InSession, Ended };

    int StartThread();
    void Run();
    void Deliver(PeerMessageType type, uint32_t player, const uint8_t* data = nullptr, size_t size = 0);
    void Finish(int result);
    void StepConnect(uint64_t now);
    void OnHostEvent(const TransportEvent& event, uint64_t now);
    void OnGuestEvent(const TransportEvent& event);
    void OnJoin(uint32_t link, const std::vector<uint8_t>& data);
    void RefuseJoin(uint32_t link, uint8_t reason);
    void SendOwnData(const std::vector<uint8_t>& data);
    void RelayFromHost(uint32_t sender, uint8_t channel, const uint8_t* data, size_t size, uint32_t exceptLink);
    void LoseHost();
    void SayGoodbye();
    const Member* FindByLink(uint32_t link) const;
    const Member* FindById(uint32_t id) const;

    std::unique_ptr<PeerTransport> transport_;
    PeerHandler handler_;
    PeerApplication application_;
    PeerSettings settings_;
    uint16_t boundPort_ = 0;
    bool isHost_ = false;
    bool migrate_ = false;
    std::string localName_;

    // The roster; read by the main thread's queries, written by the layer thread.
    mutable std::mutex rosterLock_;
    std::vector<Member> roster_;
    uint32_t localId_ = 0;

    // Layer thread only.
    uint32_t hostLink_ = 0;
    uint32_t nextId_ = 1;
    std::vector<Pending> pending_;
    Phase phase_ = Phase::Idle;
    uint32_t connectAddress_ = 0;
    uint16_t connectPort_ = 0;
    int attemptsLeft_ = 0;
    uint64_t deadline_ = 0;

    // The main thread's requests and the start's result.
    std::mutex queueLock_;
    std::condition_variable started_;
    std::deque<std::vector<uint8_t>> outgoing_;
    bool stopRequested_ = false;
    bool goodbye_ = false;
    bool startDone_ = false;
    int startResult_ = kPeerOk;

    std::thread thread_;
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> receiveErrors_{0};
};

}  // namespace platform

// The race peer: hosts a race session or joins one, lists the players into the race session's
// slots, sends the state packet every step and puts what arrives into the session. Results are
// 0 or the peer layer's codes; every step and failure goes to "network.log".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/peer/peer.h"

class CRaceSession;
class CNetworkConf;

class CRacePeer {
public:
    using TransportMaker = std::function<std::unique_ptr<platform::PeerTransport>()>;
    // Tests give their own session, "network.conf" and transport; null means the program's
    // (`g_raceSession`, `GetNetworkConf`, ENet).
    struct Setup {
        CRaceSession* session = nullptr;
        const CNetworkConf* conf = nullptr;
        TransportMaker transport;
        platform::PeerSettings settings;
    };

    CRacePeer();
    explicit CRacePeer(Setup setup);
    ~CRacePeer();
    CRacePeer(const CRacePeer&) = delete;
    CRacePeer& operator=(const CRacePeer&) = delete;

    // False, and the name kept, for a name over 16 bytes.
    bool SetName(const char* name);
    int Create();
    int Host();
    int Connect();
    int EnumeratePlayers();
    void SendState();
    void HandleMessage(const platform::PeerMessage& message);
    void Close();
    void Release();

    // Tests see where a peer listens, and whether the addresses are still held.
    uint16_t BoundPort() const { return peer_ ? peer_->BoundPort() : 0; }
    bool HoldsAddresses() const { return deviceAddress_ || hostAddress_; }

private:
    // What the addresses of a host or join attempt hold.
    struct Address {
        std::string host;
        int32_t port;
    };

    CRaceSession& Session() const;
    const CNetworkConf& Conf() const;
    int Fail(int result);
    int TakePort(int32_t port, Address& address);

    Setup setup_;
    std::unique_ptr<platform::Peer> peer_;
    std::atomic<bool> playersChanged_{false};
    std::optional<Address> deviceAddress_;
    std::optional<Address> hostAddress_;
    char name_[17] = "unknown";
    char hostText_[19] = {};
};

extern CRacePeer* g_racePeer;

// Closes, releases and deletes the race peer, if there is one.
void DeleteRacePeer();

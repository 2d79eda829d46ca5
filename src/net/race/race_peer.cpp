/*
 * Runs this player's end of a race session over the peer layer and feeds what it learns into a
 * CRaceSession. Create has to come before Host or Connect, which both reset the session first.
 * Incoming messages either update the session directly or mark the player list as changed; the
 * next SendState then lists the players again and sends the session's packet. Close drops the peer
 * as well, so another Host or Connect needs a new Create.
 */
#include "net/race/race_peer.h"

#include <cstring>
#include <vector>

#include "net/lobby/lobby_client.h"
#include "net/network_conf.h"
#include "net/network_log.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "platform/peer/enet_transport.h"

CRacePeer* g_racePeer = nullptr;

void DeleteRacePeer() {
    if (!g_racePeer) return;
    g_racePeer->Close();
    g_racePeer->Release();
    delete g_racePeer;
    g_racePeer = nullptr;
}

CRacePeer::CRacePeer() = default;

CRacePeer::CRacePeer(Setup setup) : setup_(std::move(setup)) {}

CRacePeer::~CRacePeer() {
    Close();
    Release();
}

// Without a session of its own the peer uses g_raceSession unchecked, so that must exist before
// Host, Connect, SendState or any message.
CRaceSession& CRacePeer::Session() const { return setup_.session ? *setup_.session : *g_raceSession; }

const CNetworkConf& CRacePeer::Conf() const { return setup_.conf ? *setup_.conf : GetNetworkConf(); }

// A null name is refused too. The length test has to come before the copy, as name_ has room for
// 16 bytes and the terminator. Host and Connect read the name when they are called, so set it
// first.
bool CRacePeer::SetName(const char* name) {
    if (!name || std::strlen(name) > platform::kPeerMaxName) return false;
    std::strcpy(name_, name);
    return true;
}

int CRacePeer::Create() {
    WriteNetworkLog("Creating instance...\n");
    std::unique_ptr<platform::PeerTransport> transport =
        setup_.transport ? setup_.transport() : std::make_unique<platform::EnetTransport>();
    if (!transport) {
        WriteNetworkLog("Failed by %s.\n", platform::PeerResultText(platform::kPeerNetworkFailed));
        return platform::kPeerNetworkFailed;
    }
    WriteNetworkLog("Initializing...\n");
    // The handler holds this object's address, so the peer must not outlive it; the destructor's
    // Close and Release see to that.
    peer_ = std::make_unique<platform::Peer>(
        std::move(transport), [this](const platform::PeerMessage& message) { HandleMessage(message); },
        platform::kVelmorantApplication, setup_.settings);
    WriteNetworkLog("Succeeded.\n");
    WriteNetworkLog("Setting caps...\n");
    return platform::kPeerOk;
}

// Gives the code back so that callers can log, drop both addresses and return in one statement.
// The peer itself is kept.
int CRacePeer::Fail(int result) {
    WriteNetworkLog("Failed by %s.\n", platform::PeerResultText(result));
    hostAddress_.reset();
    deviceAddress_.reset();
    return result;
}

// A port outside 1..65535 is refused rather than left to the network, which would take 0 (or
// a cut value) as any free port.
int CRacePeer::TakePort(int32_t port, Address& address) {
    if (port < 1 || port > 65535) return Fail(platform::kPeerInvalidParam);
    address.port = port;
    return platform::kPeerOk;
}

// The reset comes before the checks, so even a failed attempt clears the slots, the choices and
// the connected flag.
int CRacePeer::Host() {
    Session().Reset();
    if (!peer_) return Fail(platform::kPeerNotInSession);
    WriteNetworkLog("Creating instance of address...\n");
    deviceAddress_ = Address{};
    WriteNetworkLog("Setting service provider...\n");
    const int32_t port = Conf().GetRacePort();
    WriteNetworkLog("Setting port (%d)...\n", port);
    // Success is 0, so this returns on failure alone. TakePort has already gone through Fail, and
    // a second call would log the error twice.
    if (const int result = TakePort(port, *deviceAddress_)) return result;
    WriteNetworkLog("Setting peer info (%s)...\n", name_);
    WriteNetworkLog("hosting...\n");
    // The cast loses nothing, because TakePort let only 1 to 65535 through.
    if (const int result = peer_->Host(uint16_t(deviceAddress_->port), name_, true)) return Fail(result);
    WriteNetworkLog("Succeeded.\n");
    return platform::kPeerOk;
}

int CRacePeer::Connect() {
    Session().Reset();
    if (!peer_) return Fail(platform::kPeerNotInSession);
    WriteNetworkLog("Creating instance of address...\n");
    deviceAddress_ = Address{};
    WriteNetworkLog("Setting service provider...\n");
    WriteNetworkLog("Duplicating address...\n");
    hostAddress_ = Address{};
    const char* hostText = g_optionData ? g_optionData->GetRaceHostAddress() : "";
    // At most 18 characters are kept: a 20-character address loses its last two. strncpy adds no
    // terminator when the source fills the space, so the next line writes one.
    std::strncpy(hostText_, hostText, sizeof hostText_ - 1);
    hostText_[sizeof hostText_ - 1] = '\0';
    WriteNetworkLog("Setting host IP (%s)...\n", hostText_);
    hostAddress_->host = hostText_;
    // Through the lobby the lobby's port for this race; otherwise our own "network.conf".
    const int32_t port = g_lobbyClient && g_optionData ? g_optionData->GetRacePort() : Conf().GetRacePort();
    WriteNetworkLog("Setting host port (%d)...\n", port);
    if (const int result = TakePort(port, *hostAddress_)) return result;
    WriteNetworkLog("Setting peer info (%s)...\n", name_);
    WriteNetworkLog("Connectting...\n");
    if (const int result = peer_->Connect(hostAddress_->host, uint16_t(hostAddress_->port), name_))
        return Fail(result);
    WriteNetworkLog("Succeeded.\n");
    return platform::kPeerOk;
}

int CRacePeer::EnumeratePlayers() {
    if (!peer_) return platform::kPeerNotInSession;
    WriteNetworkLog("Enumerating players...\n");
    // The first call offers no room and learns the count: with three players it sets count to 3,
    // and the second call fills the ids. The loop goes round again if the list grew in between.
    std::vector<uint32_t> ids;
    size_t count = 0;
    int result;
    while ((result = peer_->EnumPlayers(ids.data(), count)) == platform::kPeerBufferTooSmall) ids.resize(count);
    if (result != platform::kPeerOk) {
        WriteNetworkLog("Failed by %s.\n", platform::PeerResultText(result));
        return result;
    }
    WriteNetworkLog("Succeeded. (%d)\n", int(count));
    // The listed names are read from these blocks, so all of them stay alive until ApplyListing
    // has copied the names.
    std::vector<std::vector<uint64_t>> buffers(count);
    std::vector<CRaceSession::ListedPlayer> listed;
    for (size_t i = 0; i < count; ++i) {
        WriteNetworkLog("Getting peer info 1st (%d)...\n", int(i));
        size_t size = 0;
        // With no buffer, "too small" is the expected answer and brings the size; any other result
        // ends the listing.
        result = peer_->GetPlayerInfo(ids[i], nullptr, size);
        if (result != platform::kPeerBufferTooSmall) {
            WriteNetworkLog("Failed by %s.\n", platform::PeerResultText(result));
            break;
        }
        WriteNetworkLog("Succeeded. (%d)\n", int(size));
        // Rounds up to whole 8-byte words, which also aligns the block for the struct: 41 bytes
        // take 6 words, or 48 bytes.
        buffers[i].assign((size + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
        auto* info = reinterpret_cast<platform::PeerPlayerInfo*>(buffers[i].data());
        info->size = sizeof(platform::PeerPlayerInfo);
        WriteNetworkLog("Getting peer info 2nd (%d)...\n", int(i));
        result = peer_->GetPlayerInfo(ids[i], info, size);
        if (result != platform::kPeerOk) {
            WriteNetworkLog("Failed by %s.\n", platform::PeerResultText(result));
            break;
        }
        WriteNetworkLog("Succeeded. (%s)\n", info->name);
        listed.push_back({int32_t(ids[i]), info->name, (info->flags & platform::kPeerPlayerLocal) != 0});
    }
    // A player gone between the questions: keep the slots as they were and list again next step.
    if (listed.size() != count) {
        playersChanged_ = true;
        return result;
    }
    // The order of the ids decides the slots, and the session takes course, laps, clock and
    // positions from slot 0's packets.
    Session().ApplyListing(listed.data(), int(listed.size()));
    return platform::kPeerOk;
}

void CRacePeer::SendState() {
    if (!peer_) return;
    // The flag is cleared before the listing, so a player who joins during it sets the flag again
    // and is picked up next step. Clearing it afterwards would lose that change.
    if (playersChanged_.exchange(false)) EnumeratePlayers();
    const CRacePacket packet = Session().GetPacket();
    peer_->SendToAll(packet.bytes, sizeof packet.bytes);
}

// The peer layer calls this from its own thread, so shared state is changed only through the
// atomic flag and session methods that lock.
void CRacePeer::HandleMessage(const platform::PeerMessage& message) {
    CRaceSession& session = Session();
    switch (message.type) {
    case platform::PeerMessageType::CreatePlayer:
        // Once the race has started a newcomer changes nothing.
        if (session.GetHostState() <= 2) {
            playersChanged_ = true;
            session.SetConnected(1);
        }
        break;
    case platform::PeerMessageType::DestroyPlayer:
        // The other players keep their slots; only a later listing moves them up.
        session.RemovePlayer(int32_t(message.player));
        break;
    case platform::PeerMessageType::HostMigrate:
    case platform::PeerMessageType::TerminateSession:
        // A change of host counts as the end of the connection, just like a closed session. The
        // slots are left as they are.
        session.SetConnected(0);
        break;
    case platform::PeerMessageType::Receive:
        session.ReceivePacket(int32_t(message.player), message.data, message.size);
        break;
    }
}

void CRacePeer::Close() {
    // The layer thread is gone before the session is touched.
    if (peer_) peer_->Close();
    // Tests the pointer instead of calling Session(), because the global session may already be
    // gone here.
    if (CRaceSession* session = setup_.session ? setup_.session : g_raceSession) session->SetLocalPlayer(0);
    Release();
}

// Can be called repeatedly: Close ends with it, and the destructor and DeleteRacePeer call it once
// more, finding nothing left.
void CRacePeer::Release() {
    hostAddress_.reset();
    deviceAddress_.reset();
    if (peer_) peer_->Release();
    peer_.reset();
}

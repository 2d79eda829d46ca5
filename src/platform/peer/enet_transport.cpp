/*
 * Maps the peer's transport calls onto one ENet host and turns ENet's events into TransportEvents.
 * Open must come first: without a host, Connect fails and Send, Disconnect, Service and Flush do
 * nothing. Outgoing packets are queued and leave during Service or Flush. The library's set-up is
 * shared by a process-wide count, of which each transport holds one share from construction to
 * destruction.
 */
#include "platform/peer/enet_transport.h"

#include <enet/enet.h>

#include <mutex>

#include "platform/peer/peer.h"

namespace platform {

namespace {

// ENet's set-up is process-wide: the first transport makes it, the last one ends it.
std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}
int& LibraryUsers() {
    static int users = 0;
    return users;
}

bool AcquireLibrary() {
    std::lock_guard<std::mutex> hold(LibraryLock());
    // A failed set-up leaves the count at 0, so the next transport tries again.
    if (LibraryUsers() == 0 && enet_initialize() != 0) return false;
    ++LibraryUsers();
    return true;
}

void ReleaseLibrary() {
    std::lock_guard<std::mutex> hold(LibraryLock());
    if (--LibraryUsers() == 0) enet_deinitialize();
}

// A link is the ENet peer's index plus one.
uint32_t LinkOf(ENetHost* host, ENetPeer* peer) { return uint32_t(peer - host->peers) + 1; }

}  // namespace

EnetTransport::EnetTransport() : libraryReady_(AcquireLibrary()) {}

EnetTransport::~EnetTransport() {
    // The host goes first, because ENet must still be set up while it is destroyed.
    if (host_) enet_host_destroy(host_);
    if (libraryReady_) ReleaseLibrary();
}

int EnetTransport::Open(bool listen, uint16_t port, size_t maxLinks, uint8_t channels) {
    if (!libraryReady_) return kPeerNetworkFailed;
    if (host_) return kPeerAlreadyStarted;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Without an address ENet makes a host that only connects outwards; the two zeros set no
    // bandwidth limit.
    host_ = enet_host_create(listen ? &address : nullptr, maxLinks, channels, 0, 0);
    if (!host_) return listen ? kPeerPortUnusable : kPeerNetworkFailed;
    channels_ = channels;
    ENetAddress bound{};
    // With port 0 the system picks one, so the real port is read back from the socket.
    if (enet_socket_get_address(host_->socket, &bound) == 0) boundPort_ = bound.port;
    return kPeerOk;
}

int EnetTransport::Resolve(const char* host, uint32_t& address) {
    ENetAddress resolved{};
    if (!libraryReady_ || !host || enet_address_set_host(&resolved, host) != 0) return kPeerHostNotFound;
    address = resolved.host;
    return kPeerOk;
}

int EnetTransport::Connect(uint32_t address, uint16_t port, uint32_t& link) {
    if (!host_) return kPeerNetworkFailed;
    ENetAddress remote{};
    remote.host = address;
    remote.port = port;
    // Only starts the attempt; success shows later as a Connected event from Service. The first
    // peer slot gives link 1, which leaves 0 free to mean no link.
    ENetPeer* peer = enet_host_connect(host_, &remote, channels_, 0);
    if (!peer) return kPeerNetworkFailed;
    link = LinkOf(host_, peer);
    return kPeerOk;
}

void EnetTransport::Send(uint32_t link, uint8_t channel, bool reliable, const uint8_t* data, size_t size) {
    if (!host_ || link == 0 || link > host_->peerCount || channel >= channels_) return;
    ENetPeer* peer = &host_->peers[link - 1];
    // Data for a link still connecting or already closing is dropped without a word.
    if (peer->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // Once queued, the packet belongs to ENet; only a failed send leaves it to be destroyed here.
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void EnetTransport::Disconnect(uint32_t link, bool goodbye) {
    if (!host_ || link == 0 || link > host_->peerCount) return;
    ENetPeer* peer = &host_->peers[link - 1];
    // The first way delivers queued packets before it disconnects. The second frees the slot at
    // once, tells the other end nothing and raises no event here.
    if (goodbye)
        enet_peer_disconnect_later(peer, 0);
    else
        enet_peer_reset(peer);
}

bool EnetTransport::Service(uint32_t waitMs, TransportEvent& event) {
    if (!host_) return false;
    ENetEvent e;
    const int result = enet_host_service(host_, &e, waitMs);
    // A datagram longer than ENet's buffer fails the whole call; the next one goes on.
    if (result < 0) ++receiveErrors_;
    if (result <= 0) return false;
    event.link = LinkOf(host_, e.peer);
    event.channel = e.channelID;
    // The caller reuses the event, so bytes of an earlier packet must not remain.
    event.data.clear();
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
        // Equal lower and upper bounds make dropTimeoutMs_ the time without acknowledgement after
        // which a link is dropped; the 0 keeps ENet's default limit.
        enet_peer_timeout(e.peer, 0, dropTimeoutMs_, dropTimeoutMs_);
        event.kind = TransportEvent::Kind::Connected;
        return true;
    case ENET_EVENT_TYPE_DISCONNECT:
        event.kind = TransportEvent::Kind::Disconnected;
        return true;
    case ENET_EVENT_TYPE_RECEIVE:
        event.kind = TransportEvent::Kind::Received;
        event.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
        return true;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
    return false;
}

void EnetTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

}  // namespace platform

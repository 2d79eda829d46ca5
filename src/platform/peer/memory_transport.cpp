/*
 * Plays a network inside one process by letting transports write straight into each other's
 * inboxes. Since a call on one end changes the other, the MemoryNetwork's single lock covers the
 * links and queues of every transport. Connect makes an End on both sides, each holding the
 * other's link number. Service hands out queued events first, then reports links whose other end
 * vanished a drop time-out ago. The network must outlive its transports, which keep a reference to
 * it.
 */
#include "platform/peer/memory_transport.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "platform/peer/peer.h"

namespace platform {

namespace {

constexpr uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 in wire order

}  // namespace

std::vector<std::pair<uint32_t, uint16_t>> MemoryNetwork::ConnectAttempts() {
    std::lock_guard<std::mutex> hold(lock_);
    return attempts_;
}

std::unique_ptr<MemoryTransport> MemoryNetwork::MakeTransport() { return std::make_unique<MemoryTransport>(*this); }

MemoryTransport::~MemoryTransport() {
    std::lock_guard<std::mutex> hold(network_.lock_);
    // Off the list first, so no new link can find this transport; the loop then ends because
    // Forget erases the link it is given.
    if (listening_) network_.listeners_.erase(port_);
    while (!links_.empty()) Forget(links_.begin()->first, false);
}

void MemoryTransport::Post(TransportEvent event) {
    inbox_.push_back(std::move(event));
    arrived_.notify_all();
}

void MemoryTransport::Forget(uint32_t link, bool goodbye) {
    const auto it = links_.find(link);
    if (it == links_.end()) return;
    if (MemoryTransport* remote = it->second.remote) {
        // While remote is set the other end still has its entry, since Forget clears the pointer
        // when either side goes; the lookup therefore never creates one.
        End& other = remote->links_[it->second.remoteLink];
        other.remote = nullptr;
        if (goodbye) {
            TransportEvent gone;
            gone.kind = TransportEvent::Kind::Disconnected;
            gone.link = it->second.remoteLink;
            remote->Post(std::move(gone));
        } else {
            other.goneAt = PeerClockMs();
            remote->arrived_.notify_all();
        }
    }
    links_.erase(it);
}

int MemoryTransport::Open(bool listen, uint16_t port, size_t maxLinks, uint8_t channels) {
    std::lock_guard<std::mutex> hold(network_.lock_);
    maxLinks_ = maxLinks;
    if (!listen) return kPeerOk;
    if (port == 0) {
        while (network_.listeners_.count(network_.nextPort_)) ++network_.nextPort_;
        // Automatic ports count up from 40000: with 40000 and 40001 taken this gives 40002, and
        // the next search starts at 40003.
        port = network_.nextPort_++;
    }
    if (!network_.listeners_.emplace(port, this).second) return kPeerPortUnusable;
    listening_ = true;
    port_ = port;
    return kPeerOk;
}

int MemoryTransport::Resolve(const char* host, uint32_t& address) {
    if (!host) return kPeerHostNotFound;
    if (std::strcmp(host, "localhost") == 0) {
        address = kLoopback;
        return kPeerOk;
    }
    // Only dotted addresses are parsed; no name lookup takes place.
    in_addr parsed{};
    if (inet_pton(AF_INET, host, &parsed) != 1) return kPeerHostNotFound;
    address = parsed.s_addr;
    return kPeerOk;
}

int MemoryTransport::Connect(uint32_t address, uint16_t port, uint32_t& link) {
    std::lock_guard<std::mutex> hold(network_.lock_);
    network_.attempts_.emplace_back(address, port);
    link = nextLink_++;
    // Made before the listener is looked up, so an attempt that nobody answers still has a link
    // that Disconnect can remove. Its remote is null, so Send drops data on it.
    End& mine = links_[link];
    const auto listener = network_.listeners_.find(port);
    // Nobody there: like a real network, no answer at all.
    if (address != kLoopback || listener == network_.listeners_.end()) return kPeerOk;
    MemoryTransport* host = listener->second;
    // A full host looks like an absent one: the caller gets a link but no Connected event.
    if (host->links_.size() >= host->maxLinks_) return kPeerOk;
    const uint32_t hostLink = host->nextLink_++;
    host->links_[hostLink] = End{this, link, 0};
    mine = End{host, hostLink, 0};
    TransportEvent event;
    event.kind = TransportEvent::Kind::Connected;
    event.link = hostLink;
    // Both Connected events are queued before the lock is released, so no data can get into either
    // inbox ahead of them.
    host->Post(event);
    event.link = link;
    Post(event);
    return kPeerOk;
}

void MemoryTransport::Send(uint32_t link, uint8_t channel, bool reliable, const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> hold(network_.lock_);
    const auto it = links_.find(link);
    if (it == links_.end() || !it->second.remote) return;
    TransportEvent event;
    event.kind = TransportEvent::Kind::Received;
    event.link = it->second.remoteLink;
    event.channel = channel;
    event.data.assign(data, data + size);
    // The bytes were copied above, so the sender's buffer is free on return. Delivery is in order
    // whether or not reliable is set.
    it->second.remote->Post(std::move(event));
}

void MemoryTransport::Disconnect(uint32_t link, bool goodbye) {
    std::lock_guard<std::mutex> hold(network_.lock_);
    Forget(link, goodbye);
}

void MemoryTransport::SetDropTimeout(uint32_t ms) {
    std::lock_guard<std::mutex> hold(network_.lock_);
    dropTimeoutMs_ = ms;
}

bool MemoryTransport::Service(uint32_t waitMs, TransportEvent& event) {
    std::unique_lock<std::mutex> hold(network_.lock_);
    // Fixed once, so early wake-ups do not lengthen the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Coming first, this delivers what the other end sent before it vanished ahead of the
        // Disconnected event.
        if (!inbox_.empty()) {
            event = std::move(inbox_.front());
            inbox_.pop_front();
            return true;
        }
        const uint64_t now = PeerClockMs();
        for (auto it = links_.begin(); it != links_.end(); ++it) {
            // With goneAt 1000 and a time-out of 5000, the loss is reported from 6000 on. Links
            // that are up, or whose other end said goodbye, have goneAt 0 and are passed over.
            if (it->second.goneAt == 0 || now - it->second.goneAt < dropTimeoutMs_) continue;
            event = TransportEvent{};
            event.kind = TransportEvent::Kind::Disconnected;
            event.link = it->first;
            links_.erase(it);
            return true;
        }
        // An event that arrives just as the time runs out is still delivered by another round.
        if (arrived_.wait_until(hold, until) == std::cv_status::timeout && inbox_.empty()) return false;
    }
}

}  // namespace platform

// What the peer session needs of a network: links to remote ends, each with numbered channels
// carrying reliable or unreliable-sequenced messages. ENet in the game; memory in tests. Only
// the peer's layer thread calls a transport once it is open.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The steady clock the peer and its transports time links with.
inline uint64_t PeerClockMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct TransportEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    uint32_t link = 0;
    uint8_t channel = 0;
    std::vector<uint8_t> data;
};

class PeerTransport {
public:
    virtual ~PeerTransport() = default;

    // The local end: listening on `port` (0: any free port) for a host, unbound for a guest.
    // Results are those of peer.h.
    virtual int Open(bool listen, uint16_t port, size_t maxLinks, uint8_t channels) = 0;
    virtual uint16_t BoundPort() const = 0;
    // An IPv4 address in wire order.
    virtual int Resolve(const char* host, uint32_t& address) = 0;
    // Starts a connection; a Connected event follows, or nothing (nobody answers).
    virtual int Connect(uint32_t address, uint16_t port, uint32_t& link) = 0;
    virtual void Send(uint32_t link, uint8_t channel, bool reliable, const uint8_t* data, size_t size) = 0;
    // With goodbye the other end learns at once (after what was queued); without, it finds out
    // by its time-out.
    virtual void Disconnect(uint32_t link, bool goodbye) = 0;
    // Links silent for this long are dropped (a Disconnected event).
    virtual void SetDropTimeout(uint32_t ms) = 0;
    // Waits up to `waitMs` for one event.
    virtual bool Service(uint32_t waitMs, TransportEvent& event) = 0;
    virtual void Flush() = 0;
    // Datagrams the transport could not take (too long, unreadable).
    virtual uint64_t ReceiveErrors() const = 0;
};

}  // namespace platform

// The peer's transport over ENet: one ENet host, used only by the peer's layer thread.
#pragma once

#include "platform/peer/peer_transport.h"

// Repeats ENet's own typedef, so that users of this header need not include the library's.
typedef struct _ENetHost ENetHost;

namespace platform {

class EnetTransport : public PeerTransport {
public:
    EnetTransport();
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    int Open(bool listen, uint16_t port, size_t maxLinks, uint8_t channels) override;
    uint16_t BoundPort() const override { return boundPort_; }
    int Resolve(const char* host, uint32_t& address) override;
    int Connect(uint32_t address, uint16_t port, uint32_t& link) override;
    void Send(uint32_t link, uint8_t channel, bool reliable, const uint8_t* data, size_t size) override;
    void Disconnect(uint32_t link, bool goodbye) override;
    // Applied as a link connects, so links already up keep the earlier value.
    void SetDropTimeout(uint32_t ms) override { dropTimeoutMs_ = ms; }
    bool Service(uint32_t waitMs, TransportEvent& event) override;
    void Flush() override;
    uint64_t ReceiveErrors() const override { return receiveErrors_; }

private:
    // Whether this object holds a share of the library's set-up; only then does the destructor
    // give one back.
    bool libraryReady_ = false;
    ENetHost* host_ = nullptr;
    // The count given to Open; Connect asks for as many, and Send drops data for a channel at or
    // above it.
    uint8_t channels_ = 0;
    uint16_t boundPort_ = 0;
    uint32_t dropTimeoutMs_ = 5000;
    uint64_t receiveErrors_ = 0;
};

}  // namespace platform

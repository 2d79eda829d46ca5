// A transport inside one process for tests: links between transports of one MemoryNetwork,
// delivered in order, with a listener found by its port on 127.0.0.1. A transport destroyed
// without goodbye is noticed by the other end after its drop time-out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/peer/peer_transport.h"

namespace platform {

class MemoryTransport;

class MemoryNetwork {
public:
    // Every connection attempt seen, as {address in wire order, port}.
    std::vector<std::pair<uint32_t, uint16_t>> ConnectAttempts();
    std::unique_ptr<MemoryTransport> MakeTransport();

private:
    friend class MemoryTransport;
    std::mutex lock_;
    std::map<uint16_t, MemoryTransport*> listeners_;
    uint16_t nextPort_ = 40000;
    std::vector<std::pair<uint32_t, uint16_t>> attempts_;
};

class MemoryTransport : public PeerTransport {
public:
    explicit MemoryTransport(MemoryNetwork& network) : network_(network) {}
    ~MemoryTransport() override;

    int Open(bool listen, uint16_t port, size_t maxLinks, uint8_t channels) override;
    uint16_t BoundPort() const override { return port_; }
    int Resolve(const char* host, uint32_t& address) override;
    int Connect(uint32_t address, uint16_t port, uint32_t& link) override;
    void Send(uint32_t link, uint8_t channel, bool reliable, const uint8_t* data, size_t size) override;
    void Disconnect(uint32_t link, bool goodbye) override;
    void SetDropTimeout(uint32_t ms) override;
    bool Service(uint32_t waitMs, TransportEvent& event) override;
    void Flush() override {}
    uint64_t ReceiveErrors() const override { return 0; }

private:
    struct End {
        MemoryTransport* remote = nullptr;  // null once the other end has gone
        uint32_t remoteLink = 0;
        uint64_t goneAt = 0;                // when it went without goodbye; 0: it said goodbye
    };
    // Both under the network's lock.
    void Post(TransportEvent event);
    void Forget(uint32_t link, bool goodbye);

    MemoryNetwork& network_;
    bool listening_ = false;
    uint16_t port_ = 0;
    size_t maxLinks_ = 0;
    uint32_t dropTimeoutMs_ = 5000;
    uint32_t nextLink_ = 1;
    std::map<uint32_t, End> links_;
    std::deque<TransportEvent> inbox_;
    std::condition_variable arrived_;
};

}  // namespace platform

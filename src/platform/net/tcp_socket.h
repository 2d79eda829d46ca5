// A blocking TCP client socket whose connect and receive another thread can wake, and the host
// name lookup. Results are 0 or an errno value; addresses are IPv4 in wire order (the first
// number of the dotted form in the lowest byte).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace platform {

// Tests answer lookups themselves: a resolver returns 0 and the address, or an error.
using HostResolver = int (*)(const char* host, uint32_t& address);
void SetHostResolver(HostResolver resolver);
// The first IPv4 address of the host; otherwise a getaddrinfo error code.
int ResolveHost(const char* host, uint32_t& address);

class TcpSocket {
public:
    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // ECANCELED when Shutdown came first or comes while it waits.
    int Connect(uint32_t address, uint16_t port);
    // Sends everything; never raises SIGPIPE.
    int SendAll(const void* data, size_t size);
    // Bytes received, 0 when the peer (or Shutdown) ended the stream, -1 with `error` set.
    long Receive(void* data, size_t size, int& error);
    // Wakes a blocked Connect or Receive on another thread and refuses later ones; the
    // descriptor stays open until Close.
    void Shutdown();
    // Shuts down, waits for calls still running on other threads, then closes.
    void Close();

private:
    // Holds the descriptor for one call so that Close cannot pull it away meanwhile.
    int Acquire();
    void Release();

    std::mutex lock_;
    std::condition_variable idle_;
    int fd_ = -1;
    int wake_ = -1;
    int users_ = 0;
    bool shut_ = false;
};

}  // namespace platform

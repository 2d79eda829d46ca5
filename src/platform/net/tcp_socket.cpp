/*
 * Gives blocking TCP calls that another thread can interrupt. Each call counts itself in users_
 * and then works without the lock, so Shutdown can come in meanwhile, and Close waits for the
 * count to reach zero before it closes the descriptor. An eventfd wakes a waiting connect, while
 * shutdown() on the socket ends a blocked receive. Neither shut_ nor the eventfd is ever reset, so
 * an object serves for one connection.
 */
#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/net/loopback_guard.h"

namespace platform {
namespace {

std::atomic<HostResolver> g_resolver{nullptr};

int SystemResolve(const char* host, uint32_t& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int error = getaddrinfo(host, nullptr, &hints, &found)) return error;
    // The AF_INET hint makes each result a sockaddr_in; the first one is taken.
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::memcpy(&address, &in->sin_addr, 4);  // network order is wire order
    freeaddrinfo(found);
    return 0;
}

}  // namespace

void SetHostResolver(HostResolver resolver) {
    g_resolver.store(resolver);
}

int ResolveHost(const char* host, uint32_t& address) {
    HostResolver resolver = g_resolver.load();
    return resolver ? resolver(host, address) : SystemResolve(host, address);
}

// If the eventfd cannot be made, wake_ is -1 and Connect polls the socket alone.
TcpSocket::TcpSocket() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TcpSocket::~TcpSocket() {
    Close();
    if (wake_ >= 0) close(wake_);
}

int TcpSocket::Acquire() {
    std::lock_guard<std::mutex> hold(lock_);
    if (fd_ < 0) return -1;
    ++users_;
    return fd_;
}

void TcpSocket::Release() {
    std::lock_guard<std::mutex> hold(lock_);
    if (--users_ == 0) idle_.notify_all();
}

int TcpSocket::Connect(uint32_t address, uint16_t port) {
    if (IsDestinationRefused(address)) return ENETUNREACH;
    int fd = -1;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (shut_) return ECANCELED;
        if (fd_ >= 0) return EISCONN;
        // Non-blocking for now, so that connect returns at once with EINPROGRESS and the wait can
        // watch wake_ too.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ < 0) return errno;
        fd = fd_;
        // Counted under the same lock that made the descriptor, so Close cannot slip in between.
        ++users_;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    std::memcpy(&to.sin_addr, &address, 4);
    int error = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) error = errno;
    if (error == EINPROGRESS) {
        // Waits for the connection or for Shutdown, whichever comes first.
        pollfd waits[2] = {{fd, POLLOUT, 0}, {wake_, POLLIN, 0}};
        int ready;
        do {
            // The eventfd is never read, so a Shutdown that came before this poll still ends it at
            // once. With only one entry polled, the second's revents stays 0.
            ready = poll(waits, wake_ >= 0 ? 2 : 1, -1);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) {
            error = errno;
        } else if (waits[1].revents & POLLIN) {
            error = ECANCELED;
        } else {
            socklen_t size = sizeof error;
            // Writability only says that the attempt is over; SO_ERROR tells how, with 0 for
            // connected.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        }
    }
    // Back to blocking, which SendAll and Receive rely on.
    if (error == 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Release();
    return error;
}

int TcpSocket::SendAll(const void* data, size_t size) {
    const int fd = Acquire();
    if (fd < 0) return ENOTCONN;
    int error = 0;
    const auto* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // May take only part of the data, so the loop moves on by what was accepted.
        const ssize_t sent = send(fd, at, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        at += sent;
        size -= size_t(sent);
    }
    Release();
    return error;
}

long TcpSocket::Receive(void* data, size_t size, int& error) {
    const int fd = Acquire();
    if (fd < 0) {
        error = ENOTCONN;
        return -1;
    }
    ssize_t got;
    do {
        got = recv(fd, data, size, 0);
    } while (got < 0 && errno == EINTR);
    error = got < 0 ? errno : 0;
    Release();
    return long(got);
}

void TcpSocket::Shutdown() {
    std::lock_guard<std::mutex> hold(lock_);
    shut_ = true;
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wake_, &one, sizeof one);
    }
    // Ends the traffic but keeps the descriptor number taken, so a call still using it cannot hit
    // an unrelated new file.
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::Close() {
    Shutdown();
    std::unique_lock<std::mutex> hold(lock_);
    // The wait gives up the lock, which Release needs to count down.
    idle_.wait(hold, [this] { return users_ == 0; });
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace platform

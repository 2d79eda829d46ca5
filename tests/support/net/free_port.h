// A UDP port on 127.0.0.1 for a race port in a test's "network.conf" or a test's own host, that
// no other test takes while this process lives. Tests run side by side, and a port that was
// merely free when one asked is free for the next one to ask too: each port is claimed with a
// lock file that every test program shares, and taken from below the range the system hands out
// to sockets bound to port 0, so no peer's own socket lands on it either.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

namespace free_port_detail {

// Whether a UDP socket can be bound to the port on 127.0.0.1 just now.
inline bool Bindable(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The first port the system gives to sockets bound to port 0.
inline uint16_t FirstSystemPort() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 32768;
    in >> low;
    return uint16_t(low > 1024 && low <= 65535 ? low : 32768);
}

}  // namespace free_port_detail

// 0 when none could be had. The claim ends with the process, whose lock the system lets go.
inline uint16_t FreeUdpPort() {
    using namespace free_port_detail;
    constexpr uint16_t kFirst = 20000;
    const uint16_t last = FirstSystemPort();
    if (last <= kFirst) return 0;
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / "vlmr-test-ports";
    std::filesystem::create_directories(folder, error);
    const int span = last - kFirst;
    // Each process starts somewhere else, so claims seldom meet.
    const int start = int(getpid() * 7919u % unsigned(span));
    for (int i = 0; i < span; ++i) {
        const uint16_t port = uint16_t(kFirst + (start + i) % span);
        if (port == 28164 || port == 28165) continue;  // the game's own defaults
        const std::string lock = (folder / (std::to_string(port) + ".lock")).string();
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && Bindable(port)) return port;  // fd kept: the claim
        close(fd);
    }
    return 0;
}

}  // namespace testing_support

// The test lobby server, run by hand: `vlmr_lobby_test_server [port]` listens on 127.0.0.1
// (port 0 or none: the system picks one and it is printed) until interrupted.
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "support/net/lobby_server.h"

int main(int argc, char** argv) {
    const long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
        return 2;
    }
    // A shell may start it with SIGINT ignored; sigwait only sees signals that are not.
    signal(SIGINT, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Blocked before the server's thread starts, so only sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    LobbyTestServer server(static_cast<uint16_t>(port));
    std::printf("lobby test server on 127.0.0.1:%u\n", unsigned(server.Port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}

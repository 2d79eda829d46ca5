#include "platform/window/clock.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {

uint32_t WrappedMilliseconds(int64_t seconds, int64_t nanoseconds) {
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 1000u +
                                 static_cast<uint64_t>(nanoseconds / 1000000));
}

// Counted from boot, not from our own start: the game seeds its generator from this, so
// every run must begin at a different count.
uint32_t TimeGetTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return WrappedMilliseconds(now.tv_sec, now.tv_nsec);
}

int TimeGetDevCaps(TimerCaps* caps) {
    if (!caps) return -1;
    caps->periodMin = 1;
    caps->periodMax = 1000000;
    return 0;
}

// Linux timers already have a fine resolution; there is no system period to change.
int TimeBeginPeriod(uint32_t) { return 0; }
int TimeEndPeriod(uint32_t) { return 0; }

void SleepMs(uint32_t ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string ProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

bool EnterProgramFolder() {
    const std::string path = ProgramPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        std::fprintf(stderr, "the program's own folder is unknown; staying in this one\n");
        return false;
    }
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (chdir(folder.c_str()) == 0) return true;
    std::fprintf(stderr, "cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
    return false;
}

}  // namespace platform

#include "platform/window/clock.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

uint32_t TimeGetTime() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - kProcessStart)
                  .count();
    return static_cast<uint32_t>(ms);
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

}  // namespace platform

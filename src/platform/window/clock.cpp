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

void SleepMicros(int64_t micros) {
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

namespace {

int64_t BootClockMillis() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The process's start on the boot clock, from /proc/self/stat (field 22, in clock ticks);
// when that cannot be read, the first time this is asked.
int64_t ProcessStartMillis() {
    if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
        char line[1024] = {};
        const size_t n = std::fread(line, 1, sizeof line - 1, stat);
        std::fclose(stat);
        line[n] = '\0';
        // The command name in parentheses may hold spaces; the fields count from its end.
        const char* field = std::strrchr(line, ')');
        unsigned long long ticks = 0;
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        if (field && ticksPerSecond > 0 &&
            std::sscanf(field + 1,
                        " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d "
                        "%*d %*d %llu",
                        &ticks) == 1)
            return static_cast<int64_t>(ticks * 1000 / static_cast<unsigned long long>(ticksPerSecond));
    }
    return BootClockMillis();
}

}  // namespace

int64_t MillisecondsSinceStart() {
    static const int64_t start = ProcessStartMillis();
    return BootClockMillis() - start;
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

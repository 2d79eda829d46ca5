// Millisecond clock, timer period and sleeping; the running program's own path.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Milliseconds since the process started, in 32 bits: wraps after about 49.7 days.
uint32_t TimeGetTime();

struct TimerCaps {
    uint32_t periodMin;
    uint32_t periodMax;
};
// 0 on success.
int TimeGetDevCaps(TimerCaps* caps);
int TimeBeginPeriod(uint32_t periodMs);
int TimeEndPeriod(uint32_t periodMs);

void SleepMs(uint32_t ms);

// Absolute path of the running program's file; empty when it cannot be found.
std::string ProgramPath();

}  // namespace platform

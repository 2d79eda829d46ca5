// Millisecond clock, timer period and sleeping; the running program's own path.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Milliseconds since the machine started, in 32 bits: wraps after about 49.7 days.
uint32_t TimeGetTime();
// A time of seconds and nanoseconds in whole milliseconds, kept to 32 bits.
uint32_t WrappedMilliseconds(int64_t seconds, int64_t nanoseconds);

struct TimerCaps {
    uint32_t periodMin;
    uint32_t periodMax;
};
// 0 on success.
int TimeGetDevCaps(TimerCaps* caps);
int TimeBeginPeriod(uint32_t periodMs);
int TimeEndPeriod(uint32_t periodMs);

void SleepMs(uint32_t ms);
// Sleeps for about that many microseconds (none when it is not positive).
void SleepMicros(int64_t micros);

// Milliseconds since the process was started, loading of its libraries included.
int64_t MillisecondsSinceStart();

// Absolute path of the running program's file; empty when it cannot be found.
std::string ProgramPath();
// Makes the folder of the running program the working folder, where the game keeps its data
// and its files whatever folder it was started from. False (and a line on stderr) when it
// could not, the working folder unchanged.
bool EnterProgramFolder();

}  // namespace platform

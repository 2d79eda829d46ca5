// The millisecond clock counts from the machine's start and wraps at 32 bits.
#include "platform/window/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

TEST(MillisecondClock, WholeMillisecondsKeptToThirtyTwoBits) {
    struct Case {
        int64_t seconds, nanoseconds;
        uint32_t ms;
    };
    const Case cases[] = {
        {0, 0, 0u},
        {0, 999999, 0u},  // a part of a millisecond is dropped
        {1, 999999999, 1999u},
        {4294967, 295999999, 0xFFFFFFFFu},  // the last count before the wrap
        {4294967, 296000000, 0u},           // 2^32 ms wraps to 0
        {4294967, 297000000, 1u},
        {3 * 4294967LL + 1, 0, static_cast<uint32_t>((3 * 4294967LL + 1) * 1000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WrappedMilliseconds(c.seconds, c.nanoseconds), c.ms)
            << c.seconds << " s " << c.nanoseconds << " ns";
}

TEST(MillisecondClock, CountsFromTheMachinesStartNotFromTheProgramsOwn) {
    timespec before{}, after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const uint32_t ms = platform::TimeGetTime();
    clock_gettime(CLOCK_MONOTONIC, &after);
    const uint32_t low = platform::WrappedMilliseconds(before.tv_sec, before.tv_nsec);
    const uint32_t high = platform::WrappedMilliseconds(after.tv_sec, after.tv_nsec);
    // Unsigned differences, so that a wrap between the readings still counts as inside.
    EXPECT_LE(ms - low, high - low);
}

}  // namespace

/*
 * Checks the frame timer's step count, rates, slow flag and wait, then the order of the calls in a
 * fixed step. Most timer tests run on a fake millisecond clock that they move by hand; one uses
 * the real clock. The timer passes its result on through the global g_stepCount, which the tests
 * that set it directly put back to 1 at their end.
 */
#include "app/frame_timer.h"

#include <gtest/gtest.h>
#include <time.h>

#include "app/app_frame.h"
#include "app/game_state.h"
#include "options/option_data.h"

namespace {

uint32_t g_fakeMs = 0;
uint32_t g_fakeStep = 0;  // added after each read, so a busy-wait can make progress
// Returns the time before the advance. With a step of 0 the clock stands still between a test's
// own changes.
uint32_t FakeClock() {
    const uint32_t now = g_fakeMs;
    g_fakeMs += g_fakeStep;
    return now;
}

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fakeMs = 1000;
        g_fakeStep = 0;
        g_optionRecord.SetDefaults();
        g_optionData = &g_optionRecord;
    }
};

// The measured time sets the count between two limits. The option gives the lower one, option + 1:
// 5 ms with option 5 makes 6 steps, while 100 ms with option 2 makes 7 because the measured count
// is larger. The upper one is 10, reached at 166 ms and kept at 1000 ms.
TEST_F(FrameTimerTest, StepsFollowTheMeasuredFrameTime) {
    struct Case {
        uint32_t frameMs;
        int frameRateOption;
        int steps;
    };
    const Case cases[] = {
        {0, 0, 1},    {16, 0, 1},  {17, 0, 1},  {18, 0, 2},  {33, 0, 2},  {34, 0, 3},  {50, 0, 4},
        {100, 0, 7},  {166, 0, 10}, {170, 0, 10}, {1000, 0, 10}, {5, 1, 2}, {5, 5, 6},
        {100, 2, 7},
    };
    for (const Case& c : cases) {
        // A new timer and start time for each row, so no earlier frame counts.
        g_fakeMs = 5000;
        CFrameTimer timer(FakeClock);
        timer.Init();
        g_optionRecord.SetFrameRate(c.frameRateOption);
        timer.BeginFrame();
        g_fakeMs += c.frameMs;
        timer.ComputeSteps();
        EXPECT_EQ(g_stepCount, c.steps) << c.frameMs << " ms";
    }
}

TEST_F(FrameTimerTest, CurrentRateComesFromThePreviousFrameAndTheAverageEvery32Frames) {
    CFrameTimer timer(FakeClock);
    timer.Init();
    timer.BeginFrame();
    // ComputeSteps comes before EndFrame here, so it sees the duration of the frame before.
    timer.ComputeSteps();  // previous duration 0: a million frames per second
    EXPECT_DOUBLE_EQ(timer.GetCurrentFps(), 1000000.0);
    EXPECT_DOUBLE_EQ(timer.GetAverageFps(), 60.0);
    timer.EndFrame();
    for (int frame = 1; frame < 32; ++frame) {
        timer.BeginFrame();
        g_fakeMs += 50;
        timer.ComputeSteps();
        timer.EndFrame();
        // The average keeps its starting value of 60 until the 32nd frame has ended.
        if (frame < 31) {
            EXPECT_DOUBLE_EQ(timer.GetAverageFps(), 60.0) << frame;
        }
    }
    // 50 ms a frame is 1000 / 50 = 20 frames per second.
    EXPECT_DOUBLE_EQ(timer.GetCurrentFps(), 20.0);
    EXPECT_DOUBLE_EQ(timer.GetAverageFps(), 20.0);
}

TEST_F(FrameTimerTest, SlowFlagHolds180RaceStepsAfterOneSlowFrame) {
    CFrameTimer timer(FakeClock);
    timer.Init();
    timer.BeginFrame();
    g_fakeMs += 100;
    // EndFrame comes first here, so that ComputeSteps already sees this frame's 100 ms.
    timer.EndFrame();
    timer.ComputeSteps();  // 10 frames per second
    timer.UpdateSlowFlag();
    EXPECT_TRUE(timer.IsSlow());
    timer.BeginFrame();
    g_fakeMs += 10;
    timer.EndFrame();
    timer.ComputeSteps();  // fast again
    // The flag outlasts 179 updates at the fast rate and falls on the 180th.
    for (int step = 0; step < 179; ++step) timer.UpdateSlowFlag();
    EXPECT_TRUE(timer.IsSlow());
    timer.UpdateSlowFlag();
    EXPECT_FALSE(timer.IsSlow());
}

TEST_F(FrameTimerTest, WaitFrameEndsAcrossTheClockWrap) {
    // Eight milliseconds before the 32-bit count wraps, well inside the wait of two steps, 2 × 16
    // ms = 32000 microseconds.
    g_fakeMs = 0xFFFFFFF8u;
    g_fakeStep = 1;
    CFrameTimer timer(FakeClock);
    timer.Init();
    g_stepCount = 2;
    timer.BeginFrame();
    const int64_t start = timer.Now();
    timer.WaitFrame();
    EXPECT_GE(timer.Now() - start, 32000);
    EXPECT_LT(g_fakeMs, 0x100u);  // the count wrapped while waiting
    g_stepCount = 1;
}

// On the real clock the wait keeps its deadline but sleeps through most of it: the thread
// spends far less processor time than the wait lasts (a busy machine only lowers that figure).
TEST_F(FrameTimerTest, WaitFrameSleepsUntilShortlyBeforeTheDeadline) {
    // Counts only the time this thread runs on a processor, so sleep adds nothing.
    auto threadCpuMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    };
    CFrameTimer timer;
    timer.Init();
    g_stepCount = 4;
    const int64_t start = timer.Now();
    timer.BeginFrame();
    const int64_t cpuBefore = threadCpuMicros();
    timer.WaitFrame();
    const int64_t cpu = threadCpuMicros() - cpuBefore;
    EXPECT_GE(timer.Now() - start, 64000);
    // The wait lasts at least 4 × 16 = 64 ms, so a pure busy-wait on an idle machine would use far
    // more than 24 ms.
    EXPECT_LT(cpu, 24000);
    g_stepCount = 1;
}

std::string g_order;
// Only the first call finds a length of 1; later steps find 8 and 15. The count thus rises once,
// while the loop is already running.
void MapControls() {
    g_order += 'm';
    if (g_order.size() == 1) g_stepCount = 3;  // the count is read again before each step
}
void ClearLines() { g_order += 'c'; }
void Scene() { g_order += 's'; }
void Sparks() { g_order += 'p'; }
void Camera() { g_order += 'a'; }
void SparkView() { g_order += 'v'; }
void Latch() { g_order += 'l'; }

TEST(FixedSteps, EachStepRunsTheWholeSequenceInOrder) {
    const FixedStepCalls calls = {MapControls, ClearLines, Scene, Sparks, Camera, SparkView, Latch};
    g_order.clear();
    // Starting from 1, three full sequences can only come from the count raised during the first
    // step.
    g_stepCount = 1;
    RunFixedSteps(calls);
    EXPECT_EQ(g_order, "mcspavl" "mcspavl" "mcspavl");
    g_stepCount = 1;
}

}  // namespace

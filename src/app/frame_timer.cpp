/*
 * Extends a wrapping millisecond count to 64 bits and times the frames with it. BeginFrame fixes
 * the start, ComputeSteps turns the time spent since then into g_stepCount, EndFrame records the
 * duration, and WaitFrame holds until that many steps' time has passed. The order matters: the
 * wait needs both the start and the step count, and the current rate comes from the duration the
 * previous EndFrame left. Averages cover 16 frames and are renewed every 32.
 */
#include "app/frame_timer.h"

#include "app/game_state.h"
#include "options/option_data.h"
#include "platform/window/clock.h"
#include "sprites/overlay.h"
#include "sprites/sprite_queue.h"

int32_t g_stepCount = 1;
CFrameTimer* g_frameTimer = nullptr;

namespace {
constexpr int64_t kStepMicros = 16000;
constexpr double kSlowRate = 21.0;
constexpr int32_t kSlowSteps = 180;
// The wait sleeps until this long before the deadline and spins the rest: a sleep may
// overrun by a scheduler tick, and the clock counts whole milliseconds.
constexpr int64_t kSpinMicros = 2000;
}  // namespace

ExtendedClock::ExtendedClock(Source source) : source_(source ? source : platform::TimeGetTime) {
    lastMs_ = source_();
    extendedMs_ = lastMs_;
}

int64_t ExtendedClock::NowMicros() {
    const uint32_t ms = source_();
    // Unsigned difference: a wrap of the 32-bit count is a small step forward, not a jump back.
    extendedMs_ += static_cast<uint32_t>(ms - lastMs_);
    lastMs_ = ms;
    return extendedMs_ * 1000;
}

// Puts the fields back to their defaults but keeps the clock, so time carries on.
void CFrameTimer::Init() {
    *this = CFrameTimer(clock_);
    currentRate_ = averageRate_ = 60.0;
    for (double& r : rateRing_) r = 60.0;
}

void CFrameTimer::BeginFrame() {
    frameStart_ = Now();
    for (int64_t& m : marks_) m = frameStart_;
    markCount_ = 1;
}

void CFrameTimer::Mark(int i) {
    if (i < 0 || i >= 8) return;
    marks_[i] = Now();
    if (markCount_ < 8) ++markCount_;
}

// 17 ms gives a rate of 58.82 and 1 step; 40 ms gives 25, 60 / 25 cut to 2, so 3 steps.
void CFrameTimer::ComputeSteps() {
    const int64_t elapsed = Now() - frameStart_;
    int steps = 1;
    if (elapsed > 0) {
        const double rate = 1000000.0 / static_cast<double>(elapsed);
        if (rate < 6.0)
            steps = kMaxStepsPerFrame;
        else if (rate > 58.8)
            steps = 1;
        else
            steps = 1 + static_cast<int>(60.0 / rate);
        // A rate of exactly 6 would give 1 + 10 = 11.
        if (steps > kMaxStepsPerFrame) steps = kMaxStepsPerFrame;
    }
    // The option is a floor: 1 asks for at least 2 steps, and a slow frame may still take more.
    const int frameRateOption = g_optionData ? g_optionData->GetFrameRate() : 0;
    if (frameRateOption >= 0 && frameRateOption <= 9 && steps < frameRateOption + 1)
        steps = frameRateOption + 1;
    g_stepCount = steps;

    currentRate_ =
        frameDuration_ != 0 ? 1000000.0 / static_cast<double>(frameDuration_) : 1000000.0;
    rateRing_[frameCounter_ % 16] = currentRate_ > 60.0 ? 60.0 : currentRate_;
    ++frameCounter_;
    if (frameCounter_ % 32 == 0) {
        double sum = 0.0;
        for (double r : rateRing_) sum += r;
        averageRate_ = sum * 0.0625;
    }
}

void CFrameTimer::EndFrame() {
    frameEnd_ = Now();
    for (int i = 0; i < 8; ++i)
        markSnapshot_[i] = marks_[i < markCount_ ? i : (markCount_ > 0 ? markCount_ - 1 : 0)];
    frameDuration_ = frameEnd_ - frameStart_;
    // ComputeSteps has already advanced the counter, so at 32 this fills slot 0 and the averages
    // below include this frame.
    const int slot = frameCounter_ % 16;
    for (int i = 0; i < 8; ++i) markRings_[i][slot] = markSnapshot_[i];
    durationRing_[slot] = frameDuration_;
    for (int i = 0; i < 5; ++i) lapRings_[i][slot] = laps_[i];
    if (frameCounter_ % 32 == 0) {
        auto average = [](const int64_t (&ring)[16]) {
            int64_t sum = 0;
            for (int64_t v : ring) sum += v;
            return sum / 16;
        };
        averageDuration_ = average(durationRing_);
        for (int i = 0; i < 8; ++i) averageMarks_[i] = average(markRings_[i]);
        for (int i = 0; i < 5; ++i) averageLaps_[i] = average(lapRings_[i]);
    }
}

// With 2 steps the frame ends 32 ms after its start: sleep until 30 ms, then spin. A frame already
// past that does not spin.
void CFrameTimer::WaitFrame() {
    const int64_t until = frameStart_ + static_cast<int64_t>(g_stepCount) * kStepMicros;
    platform::SleepMicros(until - kSpinMicros - Now());
    while (Now() < until) {
    }
}

void CFrameTimer::StartLap() { lapStart_ = Now(); }

void CFrameTimer::Lap(int i) {
    const int64_t now = Now();
    // The race passes a racer index here too; only the five lap slots exist.
    if (i >= 0 && i < 5) laps_[i] = now - lapStart_;
    // Restarts even for an index without a slot, so that time is not added to the next lap.
    lapStart_ = now;
}

// Each slow reading refills the counter, so the flag clears on the 180th call after the last one.
void CFrameTimer::UpdateSlowFlag() {
    if (slowCounter_ > 0) --slowCounter_;
    if (currentRate_ < kSlowRate) slowCounter_ = kSlowSteps;
}

void DrawFpsOverlay(float x, float y) {
    if (!g_optionData || !g_optionData->GetShowFps() || !g_frameTimer) return;
    DrawNumber(x - 26.0f, y, static_cast<int>(g_frameTimer->GetAverageFps()));
    const int frameRate = g_optionData->GetFrameRate();
    // Option 2 shows 60 / 3 = 20.
    DrawNumber(x, y, 60 / (frameRate >= 0 && frameRate <= 5 ? frameRate + 1 : 1));
}

void DrawSlowMarker() {
    if (!g_frameTimer || !g_frameTimer->IsSlow()) return;
    QueueSprite(0x03000068u, static_cast<float>(g_screenWidth - 256) / 2.0f,
                static_cast<float>(g_screenHeight - 32), 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                0xFFFFFFFFu);
}

// Frame clock: measures each frame, chooses 1..10 fixed steps of 1/60 s for it, paces it by
// sleeping and then busy-waiting the last moment, and keeps the frame rates and profiling marks.
#pragma once

#include <cstdint>

extern int32_t g_stepCount;
// The most fixed steps one frame runs; input devices are read once a frame.
constexpr int32_t kMaxStepsPerFrame = 10;

// The millisecond clock × 1000 as microseconds, carried on across the 32-bit wrap.
class ExtendedClock {
public:
    using Source = uint32_t (*)();  // a millisecond count that may wrap

    explicit ExtendedClock(Source source = nullptr);
    int64_t NowMicros();

private:
    Source source_;
    uint32_t lastMs_;
    int64_t extendedMs_;
};

class CFrameTimer {
public:
    explicit CFrameTimer(ExtendedClock::Source clock = nullptr) : clock_(clock) {}

    void Init();
    void BeginFrame();
    void Mark(int i);
    void ComputeSteps();
    void EndFrame();
    void WaitFrame();
    void StartLap();
    void Lap(int i);
    double GetAverageFps() const { return averageRate_; }
    double GetCurrentFps() const { return currentRate_; }
    void UpdateSlowFlag();
    void ClearSlowFlag() { slowCounter_ = 0; }
    bool IsSlow() const { return slowCounter_ > 0; }
    int64_t FrameDuration() const { return frameDuration_; }
    int64_t AverageMark(int i) const { return (i >= 0 && i < 8) ? averageMarks_[i] : 0; }
    int64_t AverageLap(int i) const { return (i >= 0 && i < 5) ? averageLaps_[i] : 0; }

    int64_t Now() { return clock_.NowMicros(); }

private:
    explicit CFrameTimer(const ExtendedClock& clock) : clock_(clock) {}

    ExtendedClock clock_;

    int64_t frameStart_ = 0;
    int64_t frameEnd_ = 0;
    int64_t marks_[8] = {};
    int64_t frameDuration_ = 0;
    int64_t markSnapshot_[8] = {};
    int64_t averageDuration_ = 0;
    int64_t averageMarks_[8] = {};
    int64_t durationRing_[16] = {};
    int64_t markRings_[8][16] = {};
    int32_t markCount_ = 0;
    double currentRate_ = 60.0;
    double averageRate_ = 60.0;
    double rateRing_[16] = {};
    int32_t slowCounter_ = 0;
    int32_t frameCounter_ = 0;
    int64_t lapStart_ = 0;
    int64_t laps_[5] = {};
    int64_t averageLaps_[5] = {};
    int64_t lapRings_[5][16] = {};
};

extern CFrameTimer* g_frameTimer;

// The frame-rate overlay: the average rate and the target rate, ending left of x.
void DrawFpsOverlay(float x, float y);
// The low-frame-rate marker of the race.
void DrawSlowMarker();

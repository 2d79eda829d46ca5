// The BRIGHTNESS option as the device's full-screen gamma ramp, and the streak overlay's
// inverted flash over it. A device without full-screen gamma leaves every call without effect.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

// One control point of a natural cubic spline; m is the second derivative the set-up fills in.
struct SplinePoint {
    float x, y, m;
};

// The middle of the brightness curve by level 0..9 (x is kept but unused: the middle lies at
// 127.5 on every level).
struct GammaLevel {
    float x, y;
};
extern const GammaLevel g_gammaLevels[10];

class CGammaControl {
public:
    CGammaControl();

    // Reads the device's gamma capabilities and applies the option's BRIGHTNESS; always true.
    bool Init();
    bool SupportsFullScreenGamma() const { return supported_ != 0; }
    // A level 0..9, or -1 for the option's own.
    void SetBrightness(int level);
    // The inverted ramp of a flash; false when the ramp cannot be set.
    bool Flash(int strength);
    // Sets the stored brightness ramp again (after a flash).
    void Reapply();

    int Level() const { return level_; }
    const platform::gfx::GammaRamp& Ramp() const { return ramp_; }

private:
    platform::gfx::GammaRamp ramp_;
    uint8_t supported_ = 0;
    uint8_t calibrate_ = 0;
    int32_t level_ = -1;
};

extern CGammaControl* g_gammaControl;

// Applies a BRIGHTNESS level to the gamma ramp when the gamma control exists.
void SetBrightnessLevel(int level);

// The natural cubic spline through the points (any order), sampled at x = 0 .. outCount - 1
// and clamped to 0..1.
void SampleSplineCurve(const SplinePoint* points, int count, float* out, int outCount);
// Fills m of points sorted by x: second derivatives with both ends 0.
void SplineSecondDerivatives(SplinePoint* points, int count);
// The spline at x over points sorted by x with their m filled in.
float SplineEvaluate(const SplinePoint* points, float x, int count);

/*
 * Turns a brightness level into a 256-entry gamma ramp and sends it to the device. Init must come
 * first, because it finds out whether the ramp can be set at all, and every later device call
 * depends on that result. SetBrightness bends a spline through black, a middle point from the
 * level table and white, then keeps the ramp in ramp_. Flash sends a temporary ramp and leaves
 * ramp_ alone, so Reapply can bring the brightness back.
 */
#include "options/gamma_control.h"

#include <algorithm>
#include <vector>

#include "app/app_frame.h"
#include "options/option_data.h"
#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"
#include "render/renderer.h"

using namespace platform::gfx;

CGammaControl* g_gammaControl = nullptr;

const GammaLevel g_gammaLevels[10] = {
    {127.5f, 0.5f},  {127.5f, 0.4f},  {127.5f, 0.45f}, {127.5f, 0.5f},  {127.5f, 0.55f},
    {127.5f, 0.6f},  {127.5f, 0.65f}, {127.5f, 0.69f}, {127.5f, 0.73f}, {127.5f, 0.77f},
};

namespace {

constexpr int kFallbackBrightness = 5;
// At 20 the fade factor 20 * 0.05 reaches 1, so the two formulas in Flash meet here; a larger
// strength would push the fade below 0.
constexpr int kFullInversion = 20;

// Needs an intensity in 0..1, as the cast neither clamps nor rounds: 0.5 gives 32767.
uint16_t RampValue(double intensity) {
    return static_cast<uint16_t>(intensity * 65535.0);
}

void FillAllChannels(GammaRamp& ramp, int i, uint16_t value) {
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
}

}  // namespace

CGammaControl::CGammaControl() : ramp_(IdentityGammaRamp()) {}

bool CGammaControl::Init() {
    ramp_ = IdentityGammaRamp();
    level_ = -1;
    supported_ = calibrate_ = 0;
    const bool fullScreen = g_d3dDevice && !g_d3dDevice->Parameters().windowed;
    if (fullScreen && g_d3d) {
        Caps caps;
        if (!Failed(g_d3d->GetDeviceCaps(0, kDevTypeHal, &caps)) &&
            (caps.caps2 & kCaps2FullScreenGamma)) {
            supported_ = 1;
            calibrate_ = (caps.caps2 & kCaps2CanCalibrateGamma) ? 1 : 0;
        }
    }
    // Must follow the capability check: SetBrightness builds no ramp while supported_ is 0.
    if (g_optionData) SetBrightness(g_optionData->GetBrightness());
    return true;
}

void CGammaControl::SetBrightness(int level) {
    if (level == -1 && g_optionData) {
        level = g_optionData->GetBrightness();
        if (level < 1 || level > 9) {
            // The option applies its fallback through this object itself.
            g_optionData->SetBrightness(kFallbackBrightness);
            // The nested call got 5, not -1, so it cannot come back here; this call then sets the
            // same ramp again.
            level = kFallbackBrightness;
        }
    }
    // Level -1 also ends here when there is no option record. ramp_ keeps its last contents.
    if (level < 0 || level > 9 || !g_d3dDevice || !supported_) {
        level_ = -1;
        return;
    }
    // At level 3 the middle is 0.5, so the three points lie on a line and the ramp is linear;
    // level 9 lifts the middle to 0.77.
    SplinePoint points[3] = {{0.0f, 0.0f, 0.0f},
                             {127.5f, g_gammaLevels[level].y, 0.0f},
                             {255.0f, 1.0f, 0.0f}};
    float samples[256];
    SampleSplineCurve(points, 3, samples, 256);
    for (int i = 0; i < 256; ++i) FillAllChannels(ramp_, i, RampValue(samples[i]));
    g_d3dDevice->SetGammaRamp(0, kSgrCalibrate, &ramp_);
    level_ = level;
}

bool CGammaControl::Flash(int strength) {
    if (!supported_ || !g_d3dDevice) return false;
    GammaRamp flash;
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        FillAllChannels(flash, i,
                        RampValue(strength >= kFullInversion ? 1.0 - x : 1.0 - strength * x * 0.05));
    }
    g_d3dDevice->SetGammaRamp(0, kSgrNoCalibration, &flash);
    return true;
}

void CGammaControl::Reapply() {
    if (!supported_ || !g_d3dDevice) return;
    g_d3dDevice->SetGammaRamp(0, calibrate_ ? kSgrCalibrate : kSgrNoCalibration, &ramp_);
}

void SetBrightnessLevel(int level) {
    if (g_gammaControl) g_gammaControl->SetBrightness(level);
}

// Needs x strictly increasing, since the gaps between neighbours are divisors. With one or two
// points every m is 0, which makes a straight line.
void SplineSecondDerivatives(SplinePoint* p, int n) {
    if (n < 1) return;
    p[0].m = p[n - 1].m = 0.0f;
    if (n < 3) return;
    // Thomas algorithm over the interior points.
    std::vector<float> diagonal(n), rhs(n);
    for (int i = 1; i < n - 1; ++i) {
        const float h0 = p[i].x - p[i - 1].x, h1 = p[i + 1].x - p[i].x;
        diagonal[i] = 2.0f * (h0 + h1);
        rhs[i] = 6.0f * ((p[i + 1].y - p[i].y) / h1 - (p[i].y - p[i - 1].y) / h0);
        if (i > 1) {
            const float factor = h0 / diagonal[i - 1];
            diagonal[i] -= factor * h0;
            rhs[i] -= factor * rhs[i - 1];
        }
    }
    // Back substitution runs from the right because each m needs its right neighbour's, starting
    // from the end value 0.
    for (int i = n - 2; i >= 1; --i) {
        const float h1 = p[i + 1].x - p[i].x;
        p[i].m = (rhs[i] - h1 * p[i + 1].m) / diagonal[i];
    }
}

float SplineEvaluate(const SplinePoint* p, float x, int n) {
    if (n < 2) return n == 1 ? p[0].y : 0.0f;
    int low = 0, high = n - 1;
    // Bisects to the segment around x; an x outside the points uses the nearest end segment.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (p[middle].x < x)
            low = middle;
        else
            high = middle;
    }
    const float h = p[high].x - p[low].x;
    if (h <= 0.0f) return p[low].y;
    const float a = (p[high].x - x) / h, b = (x - p[low].x) / h;
    // Linear blend plus cubic correction. For level 9 at x = 63.75, a and b are 0.5: the blend
    // gives 0.385 and the correction adds about 0.051.
    return a * p[low].y + b * p[high].y +
           ((a * a * a - a) * p[low].m + (b * b * b - b) * p[high].m) * h * h / 6.0f;
}

void SampleSplineCurve(const SplinePoint* points, int count, float* out, int outCount) {
    if (count < 1) return;
    // Works on a copy, because sorting and filling m would change the caller's points.
    std::vector<SplinePoint> sorted(points, points + count);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SplinePoint& a, const SplinePoint& b) { return a.x < b.x; });
    SplineSecondDerivatives(sorted.data(), count);
    for (int i = 0; i < outCount; ++i) {
        const float x = static_cast<float>(i);
        float y = SplineEvaluate(sorted.data(), x, count);
        // A sample exactly on a control point takes its y, free of rounding error.
        for (const SplinePoint& point : sorted)
            if (point.x == x) y = point.y;
        out[i] = std::clamp(y, 0.0f, 1.0f);
    }
}

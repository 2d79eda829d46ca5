// The brightness curve, the flash ramps and when the gamma control touches the device, on
// the recording renderer.
#include "options/gamma_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "options/option_data.h"
#include "render/renderer.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

TEST(GammaSplineTest, SamplesTheNaturalSplineThroughSortedPointsAndClamps) {
    struct Case {
        const char* name;
        std::vector<SplinePoint> points;
        int x;
        float expected;
    };
    const Case cases[] = {
        // Collinear points: the spline is the line.
        {"line", {{0, 0, 0}, {127.5f, 0.5f, 0}, {255, 1, 0}}, 51, 0.2f},
        {"any order", {{255, 1, 0}, {0, 0, 0}, {127.5f, 0.5f, 0}}, 204, 0.8f},
        {"exact point", {{0, 0, 0}, {100, 0.9f, 0}, {255, 1, 0}}, 100, 0.9f},
        // A high middle overshoots 1 on its way to the end: clamped.
        {"clamped", {{0, 0, 0}, {20, 1.0f, 0}, {255, 1, 0}}, 60, 1.0f},
        {"floor", {{0, 0, 0}, {235, 0.0f, 0}, {255, 1, 0}}, 120, 0.0f},
    };
    for (const Case& c : cases) {
        float out[256];
        SampleSplineCurve(c.points.data(), int(c.points.size()), out, 256);
        EXPECT_NEAR(out[c.x], c.expected, 1e-4) << c.name;
    }
}

// SplineSecondDerivatives fills m in place and has to run before SplineEvaluate, which reads it. A
// natural spline has m = 0 at both ends, so only the middle one is solved for.
TEST(GammaSplineTest, MiddleOfThreePointsBendsAsTheNaturalSplineDoes) {
    SplinePoint points[3] = {{0, 0, 0}, {127.5f, 0.77f, 0}, {255, 1, 0}};
    SplineSecondDerivatives(points, 3);
    EXPECT_EQ(points[0].m, 0.0f);
    EXPECT_EQ(points[2].m, 0.0f);
    // One interior point: m = 6 (slope right - slope left) / (2 (h0 + h1)).
    const float h = 127.5f;
    // Both intervals are h wide, so 2 (h0 + h1) becomes 4h. The slope falls from 0.77 / h to 0.23
    // / h, so m is negative and the curve bulges upwards.
    EXPECT_NEAR(points[1].m, 6 * ((0.23f / h) - (0.77f / h)) / (4 * h), 1e-9);
    EXPECT_NEAR(SplineEvaluate(points, 127.5f, 3), 0.77f, 1e-6);
    // The natural cubic of the left interval at its middle.
    const float a = 0.5f, b = 0.5f;
    // With m h h = 6 * -0.54 / 4 = -0.81, the bend adds 0.375 * 0.81 / 6 = 0.0506 to the chord's
    // 0.385, giving about 0.4356. The left point drops out because its y and m are both 0.
    EXPECT_NEAR(SplineEvaluate(points, 63.75f, 3),
                a * 0 + b * 0.77f + (b * b * b - b) * points[1].m * h * h / 6, 1e-6);
}

// device_ points into renderer_ and is only set once Init has succeeded. gamma_ is declared last
// and so is destroyed before the renderer.
class GammaControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        device_ = renderer_.Device();
    }

    // Reads the ramp back from the device, not from gamma_, so it shows what was really applied.
    // The curve is the same for all three colours, which is checked on every read.
    int RampAt(int i) const {
        GammaRamp ramp;
        device_->GetGammaRamp(0, &ramp);
        EXPECT_EQ(ramp.red[i], ramp.green[i]);
        EXPECT_EQ(ramp.red[i], ramp.blue[i]);
        return ramp.red[i];
    }
    int GammaCalls() const {
        int n = 0;
        for (const std::string& call : device_->Calls()) n += call.rfind("SetGammaRamp", 0) == 0;
        return n;
    }

    RecordingRenderer renderer_;
    RecordingDevice* device_ = nullptr;
    CGammaControl gamma_;
};

TEST_F(GammaControlTest, LevelTableMovesTheMiddleAndKeepsBlackAndWhite) {
    ASSERT_TRUE(gamma_.Init());
    ASSERT_TRUE(gamma_.SupportsFullScreenGamma());
    for (int level = 0; level <= 9; ++level) {
        gamma_.SetBrightness(level);
        EXPECT_EQ(gamma_.Level(), level);
        EXPECT_EQ(RampAt(0), 0) << level;
        EXPECT_EQ(RampAt(255), 65535) << level;
        // The ramp must never fall, or a brighter input would come out darker; a spline can do
        // that when its middle is pulled far.
        for (int i = 1; i < 256; ++i) ASSERT_GE(RampAt(i), RampAt(i - 1)) << level << " " << i;
        // The curve's middle (x = 127.5) lies between samples 127 and 128.
        const double middle = (RampAt(127) + RampAt(128)) / 2.0 / 65535.0;
        EXPECT_NEAR(middle, g_gammaLevels[level].y, 0.003) << level;
    }
    // SetBrightness asks for calibration even on this adapter, which cannot do it. Reapply looks
    // at the capability first, as the flash test shows.
    EXPECT_EQ(device_->Calls().back(), CallText("SetGammaRamp", {0, kSgrCalibrate}));
}

TEST_F(GammaControlTest, LevelThreeIsTheIdentityAndNineLiftsTheMiddle) {
    gamma_.Init();
    gamma_.SetBrightness(3);
    // 257 maps 0..255 onto the full 16 bits, since 255 * 257 = 65535. The tolerance of 1 allows
    // for rounding.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(RampAt(i), i * 257, 1) << i;
    gamma_.SetBrightness(9);
    EXPECT_NEAR(RampAt(128) / 65535.0, 0.77, 0.005);
}

// A flash at strength s gives 1 - s * 0.05 * i / 255. Strength 10 takes white to 0.5, or 32767; 20
// inverts fully, and 35 is held at 20. Strength 1 comes last and must still give 0.95 at white, so
// each flash is computed afresh rather than on top of the one before.
TEST_F(GammaControlTest, FlashInvertsWithoutTouchingTheStoredRampAndReapplyRestoresIt) {
    gamma_.Init();
    gamma_.SetBrightness(9);
    // Copied before the first flash, so the last loop can show that Reapply brings back exactly
    // these values.
    const GammaRamp stored = gamma_.Ramp();
    struct Case {
        int strength;
        int at0, at255, at128;
    };
    for (const Case& c : {Case{10, 65535, 32767, int((1 - 10 * (128 / 255.0) * 0.05) * 65535)},
                          Case{20, 65535, 0, int((1 - 128 / 255.0) * 65535)},
                          Case{35, 65535, 0, int((1 - 128 / 255.0) * 65535)},
                          Case{1, 65535, 62258, int((1 - 128 / 255.0 * 0.05) * 65535)}}) {
        ASSERT_TRUE(gamma_.Flash(c.strength));
        EXPECT_EQ(device_->Calls().back(), CallText("SetGammaRamp", {0, kSgrNoCalibration}));
        EXPECT_EQ(RampAt(0), c.at0) << c.strength;
        EXPECT_NEAR(RampAt(255), c.at255, 1) << c.strength;
        EXPECT_NEAR(RampAt(128), c.at128, 1) << c.strength;
        EXPECT_EQ(gamma_.Level(), 9);
    }
    gamma_.Reapply();
    // This adapter cannot calibrate, so the ramp goes back without calibration.
    EXPECT_EQ(device_->Calls().back(), CallText("SetGammaRamp", {0, kSgrNoCalibration}));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(RampAt(i), stored.red[i]);
}

// Init and level -1 both take the level from the options. Other values outside 0..9 are refused
// and leave Level at -1 instead of the previous level.
TEST_F(GammaControlTest, OptionLevelAndRefusedLevels) {
    gamma_.Init();
    EXPECT_EQ(gamma_.Level(), g_optionData->GetBrightness());
    g_optionRecord.SetBrightness(7);
    gamma_.SetBrightness(-1);
    EXPECT_EQ(gamma_.Level(), 7);
    for (int refused : {10, -2, 99}) {
        gamma_.SetBrightness(refused);
        EXPECT_EQ(gamma_.Level(), -1) << refused;
    }
}

// Level 0 is a real level, not a sign for unset. Its row gives the identity, just like level 3.
TEST_F(GammaControlTest, LevelZeroUsesTableRowZero) {
    gamma_.Init();
    gamma_.SetBrightness(0);
    EXPECT_EQ(gamma_.Level(), 0);
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(RampAt(i), i * 257, 1) << i;
}

TEST(GammaControlWithoutGammaTest, EveryCallIsANoOpOnAnAdapterWithoutFullScreenGamma) {
    AdapterDesc adapter = StandardAdapter();
    adapter.caps.caps2 = 0;
    RecordingRenderer renderer(adapter);
    ASSERT_EQ(renderer.Init(), 0);
    // Init of the renderer may log calls of its own; clearing them leaves only what the gamma
    // control does. Since gamma is created afterwards, its Init is covered by the empty log too.
    renderer.Device()->ClearLog();
    CGammaControl gamma;
    EXPECT_TRUE(gamma.Init());
    EXPECT_FALSE(gamma.SupportsFullScreenGamma());
    gamma.SetBrightness(9);
    // The level is not stored either: it stays -1 although 9 is a valid level.
    EXPECT_EQ(gamma.Level(), -1);
    EXPECT_FALSE(gamma.Flash(10));
    gamma.Reapply();
    EXPECT_TRUE(renderer.Device()->Calls().empty());
}

// Only the calibration bit differs in effect from the fixture's adapter, and it switches the flag
// Reapply passes. The flash before it makes the last call in the log Reapply's own.
TEST(GammaControlWithoutGammaTest, CalibratingAdapterGetsItsRampBackCalibrated) {
    AdapterDesc adapter = StandardAdapter();
    adapter.caps.caps2 = kCaps2FullScreenGamma | kCaps2CanCalibrateGamma;
    RecordingRenderer renderer(adapter);
    ASSERT_EQ(renderer.Init(), 0);
    CGammaControl gamma;
    gamma.Init();
    gamma.Flash(5);
    gamma.Reapply();
    EXPECT_EQ(renderer.Device()->Calls().back(), CallText("SetGammaRamp", {0, kSgrCalibrate}));
}

}  // namespace

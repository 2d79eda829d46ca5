// One frame of the main loop with the game's own calls, on the recording graphics system:
// every call in its place, the fixed steps between the input and the closing mark.
#include "app/app_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "app/frame_timer.h"
#include "app/game_state.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/effects/spark_trails.h"
#include "support/render_fixture.h"

namespace {

std::string g_order;
uint32_t g_fakeMs = 0;
// A millisecond a read, so that the frame's pacing wait comes to its end.
uint32_t FakeClock() { return g_fakeMs++; }

// Each call notes its letter, then runs the game's own.
template <char Letter, void (*FrameCalls::*Call)()>
void Frame() {
    g_order += Letter;
    (kGameFrameCalls.*Call)();
}
template <char Letter, void (*FixedStepCalls::*Call)()>
void Step() {
    g_order += Letter;
    (kGameStepCalls.*Call)();
}
int Render() {
    g_order += 'R';
    return kGameFrameCalls.renderFrame();
}
int FailRender() {
    g_order += 'R';
    return -1;
}

const FixedStepCalls kNotedSteps = {
    Step<'m', &FixedStepCalls::mapControls>, Step<'c', &FixedStepCalls::clearSparkLines>,
    Step<'s', &FixedStepCalls::updateScene>, Step<'p', &FixedStepCalls::updateSparks>,
    Step<'a', &FixedStepCalls::updateCamera>, Step<'v', &FixedStepCalls::updateSparkView>,
    Step<'l', &FixedStepCalls::latchInput>,
};

// B begin, C camera, D draw scene, S smoke, 1 mark, R render, T step count, M matrices,
// I input, the steps, 7 mark, E end, W wait.
FrameCalls NotedFrame(int (*render)()) {
    return {Frame<'B', &FrameCalls::beginFrame>,    Frame<'C', &FrameCalls::applyCamera>,
            Frame<'D', &FrameCalls::drawScene>,     Frame<'S', &FrameCalls::updateSmoke>,
            Frame<'1', &FrameCalls::markDrawn>,     render,
            Frame<'T', &FrameCalls::computeSteps>,  Frame<'M', &FrameCalls::resetMatrices>,
            Frame<'I', &FrameCalls::readInput>,     &kNotedSteps,
            Frame<'7', &FrameCalls::markStepped>,   Frame<'E', &FrameCalls::endFrame>,
            Frame<'W', &FrameCalls::waitFrame>};
}

class AppFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        g_optionData->SetFrameRate(2);  // at least three steps a frame
        g_fakeMs = 1000;
        g_frameTimer = new CFrameTimer(FakeClock);
        g_frameTimer->Init();
        g_sparkTrails = new CSparkTrails;
        ASSERT_TRUE(g_sparkTrails->Create());
        ResetGameState();
        ResetCamera();
        g_gameState.scene = 19;  // a scene id without operations
        g_gameState.scenePhase = kPhaseUpdate;
        g_order.clear();
    }
    void TearDown() override {
        g_sparkTrails->Destroy();
        delete g_sparkTrails;
        g_sparkTrails = nullptr;
        delete g_frameTimer;
        g_frameTimer = nullptr;
        g_stepCount = 1;
        g_optionData->SetFrameRate(0);
        ResetGameState();
    }

    render_test::RecordingRenderer renderer_;
};

TEST_F(AppFrameTest, AFrameDrawsRendersThenRunsItsStepsAndWaits) {
    const uint32_t start = g_fakeMs;
    const uint32_t presents = renderer_.Device()->PresentCount();
    ASSERT_TRUE(RunFrame(NotedFrame(Render)));
    EXPECT_EQ(g_order, "BCDS1RTMI" "mcspavl" "mcspavl" "mcspavl" "7EW");
    EXPECT_EQ(renderer_.Device()->PresentCount(), presents + 1);
    EXPECT_EQ(g_gameState.tickCounter, 3) << "the scene stepped once a step";
    EXPECT_GE(g_fakeMs - start, 3u * 16) << "the frame waits out its three steps";
}

TEST_F(AppFrameTest, AFailedRenderEndsTheFrameBeforeItsSteps) {
    EXPECT_FALSE(RunFrame(NotedFrame(FailRender)));
    EXPECT_EQ(g_order, "BCDS1R");
    EXPECT_EQ(g_gameState.tickCounter, 0);
}

}  // namespace

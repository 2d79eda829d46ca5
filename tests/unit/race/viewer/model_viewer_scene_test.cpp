// The model viewer's steps: the light keys, the car held in place, the boost form's flames,
// and the restart that leaving it makes.
#include "race/viewer/model_viewer_scene.h"

#include <gtest/gtest.h>

#include "app/game_state.h"
#include "input/control_mapping.h"
#include "race/car/car_state.h"
#include "race/course/course_lights.h"
#include "render/effect_setup.h"
#include "support/menu_fixture.h"

namespace {

// Starts each test with a viewer that has been through its init step, which must move the phase on
// to update by itself.
class ViewerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        g_gameState.scenePhase = kPhaseInit;
        ViewerSceneInit();
        ASSERT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    }
    // Runs one frame in the order the viewer needs: the held keys are mapped into the input record
    // first, then the update reads that record.
    static void Step(std::initializer_list<uint8_t> keys = {}) {
        Hold(keys);
        MapGameControls();
        ViewerSceneUpdate();
    }
    static float Light(int light) { return g_effectColors[light].x; }
    // Reads the course 2 light set, because the viewer selects that course when it starts.
    static float Initial(int light) { return g_courseLights[2].a.colors[light][0]; }
};

TEST_F(ViewerTest, LightKeys) {
    // The arrows act once per press, so five held steps change a light by a single 0.1. The numpad
    // keys act on every step: five steps give 0.5 and three give 0.3.
    const struct {
        uint8_t key;
        int steps;
        float light[3];  // change of each light's red after holding the key
    } cases[] = {
        {kKeyRight, 5, {0.1f, 0, 0}},
        {kKeyLeft, 5, {-0.1f, 0, 0}},
        {kKeyDown, 5, {0, 0.1f, -0.1f}},  // the arrows move lights 1 and 2 oppositely
        {kKeyUp, 5, {0, -0.1f, 0.1f}},
        {kKeyNumpad2, 5, {0, 0.5f, 0}},  // every step it is held
        {kKeyNumpad8, 3, {0, -0.3f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.key));
        // Init puts the lights back, so the changes of one case do not add to the next. The step
        // without keys then releases the previous key, and the following hold counts as a new
        // press.
        ViewerSceneInit();
        Step();
        for (int i = 0; i < c.steps; ++i) Step({c.key});
        for (int light = 0; light < 3; ++light) {
            EXPECT_NEAR(Light(light), Initial(light) + c.light[light], 1e-5f) << light;
            // Blue must move by the same amount as red.
            EXPECT_NEAR(g_effectColors[light].z, g_courseLights[2].a.colors[light][2] + c.light[light], 1e-5f);
        }
    }
    // Not clamped: far past white.
    ViewerSceneInit();
    for (int i = 0; i < 40; ++i) Step({kKeyNumpad2});
    // Forty steps of 0.1 add up to 4.0; the tolerance is wider because each addition rounds.
    EXPECT_NEAR(Light(1), Initial(1) + 4.0f, 1e-4f);
}

TEST_F(ViewerTest, TheCarRunsOnTheSpotAndItsBoostFormKeepsItsFlames) {
    CCarState& car = ViewerCar();
    EXPECT_EQ(car.machineType, 10);
    // Machine 10 has no boost: watch machine 9, which boosts in form 2.
    const float origin[3] = {0, 0, 0};
    car.Reset(0, 9, "unknown", kDriverLocal, origin, 0);
    bool boosted = false;
    for (int step = 1; step <= 120; ++step) {
        Hold({});
        MapGameControls();
        // Written after MapGameControls, which would otherwise replace these values with those of
        // the empty keyboard.
        g_inputRecord.throttle = 1;
        // The steering swings to the other side every 20 steps, so the car is pushed both ways
        // while it must stay put.
        g_inputRecord.steering = step % 40 < 20 ? 1.0f : -1.0f;
        g_inputRecord.boostEvent = step == 10;
        ViewerSceneUpdate();
        EXPECT_EQ(ViewerStepCount(), step);
        // Compared exactly, not nearly: even a tiny drift left over from a step would fail.
        EXPECT_EQ(car.position.x, 0);
        EXPECT_EQ(car.position.y, 0);
        EXPECT_EQ(car.position.z, 0);
        EXPECT_EQ(car.attitude.x, 0);
        EXPECT_EQ(car.attitude.y, 0);
        EXPECT_EQ(car.attitude.z, 0);
        EXPECT_EQ(car.boostsRemaining == 3 || car.boostsRemaining == 2, true);
        if (car.form == 2) {
            boosted = true;
            // The counter must read 30 in every step of form 2, so it is held there instead of
            // running down.
            EXPECT_EQ(car.boostCounter, 30) << step;
        }
    }
    // Without this the check inside the branch could pass by never running.
    EXPECT_TRUE(boosted);
}

TEST_F(ViewerTest, LeavingRestartsTheViewerWithItsCounterAndLights) {
    // Moves light 1 by 1.0 and then light 0 by 0.1, so that the later comparison with the initial
    // colours proves a real reset.
    for (int i = 0; i < 10; ++i) Step({kKeyNumpad2});
    Step({kKeyRight});
    ASSERT_EQ(ViewerStepCount(), 11);
    Step({kKeyReturn});
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    // The update only sets the exit phase; the next scene is checked after this exit step. The
    // following init then has to clear the counter of 12 steps and the lights.
    ViewerSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneModelViewer);
    ViewerSceneInit();
    EXPECT_EQ(ViewerStepCount(), 0);
    for (int light = 0; light < 3; ++light) EXPECT_FLOAT_EQ(Light(light), Initial(light));
    EXPECT_EQ(g_gameState.course, 2);
}

}  // namespace

// The rules of one physics step, each shown on a car standing on a course's start line.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/car/car_physics_sounds.h"
#include "unit/race/car/car_driving_harness.h"

namespace {

constexpr int kTestCourse = 2;

// Each test gets a new fixture and so its own harness, but g_gameState and the camera are global
// and carry over from one test to the next.
class CarPhysics : public ::testing::Test {
protected:
    DrivingHarness harness{kTestCourse};

    // A local driver is placed with id 0 and any other kind with id 1.
    CCarState Placed(int type, int kind = kDriverLocal) {
        CCarState car;
        harness.PlaceCar(car, kind == kDriverLocal ? 0 : 1, type, kind);
        return car;
    }
    // The car already rolling in the given gear, in its forms-free state.
    CCarState Rolling(int type, double kmh, int gear) {
        CCarState car = Placed(type);
        // The empty step runs before the speed and gear are set, since a step would alter them.
        // The travel direction is then matched to the heading so that the car rolls straight,
        // without side slip.
        harness.Step(car, {});
        car.speed = kmh / kKmhPerMs;
        car.travelDirection = car.attitude.y;
        car.gear = gear;
        return car;
    }
};

// Curve points lie 2000 rpm apart, so 5000 rpm is position 2.5: 26 + (31 − 26) × 0.5 = 28.5, and
// half throttle halves that to 14.25. At 29000 the position is 14.5; the fraction 0.5 is kept but
// applied between the last two points, giving 57.5. On a closed throttle the engine brakes by
// 0.0004 per rpm, −3.6 at 9000, and not at all at 2000 or below.
TEST(CarEngine, TorqueFollowsTheCurveAndBrakesOnAClosedThrottle) {
    const float* curve = g_machineSpecs[0].torqueCurve;
    struct Case {
        float throttle;
        double rpm, torque;
    } cases[] = {
        {1, 4000, curve[2]},
        {1, 5000, curve[2] + (curve[3] - curve[2]) * 0.5},
        {0.5f, 5000, 0.5 * (curve[2] + (curve[3] - curve[2]) * 0.5)},
        {1, 29000, curve[13] + (curve[14] - curve[13]) * 0.5},  // past the end: the last segment
        {0, 9000, -9000 * 0.0004},
        {0, 2000, 0},  // idle
        {0, 1500, 0},
        {1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        EXPECT_NEAR(EngineTorque(c.throttle, c.rpm, 0), c.torque, 1e-4);
    }
    // NaN has to be caught before the curve lookup, because converting it to an integer index is
    // undefined.
    EXPECT_EQ(EngineTorque(1, std::nan(""), 0), 0);
}

TEST_F(CarPhysics, ManualGearboxTakesBothEventsAndStaysInRange) {
    CCarState car = Rolling(0, 100, 2);
    car.transmission = 0;
    // Both events in one step cancel out. Gears count from 0, so the six-speed type 0 stops at 5
    // however often shift up is pressed, and at 0 on the way down.
    harness.Step(car, {.throttle = 1, .shiftUp = true, .shiftDown = true});
    EXPECT_EQ(car.gear, 2);
    for (int i = 0; i < 10; ++i) harness.Step(car, {.throttle = 1, .shiftUp = true});
    EXPECT_EQ(car.gear, 5);
    for (int i = 0; i < 10; ++i) harness.Step(car, {.shiftDown = true});
    EXPECT_EQ(car.gear, 0);
}

TEST_F(CarPhysics, AutomaticGearboxWaitsForTheClutch) {
    CCarState car = Rolling(0, 0, 0);
    // 23000 rpm is above the 22000 at which type 0 shifts up, so only the clutch opened by
    // SetPosition holds the gear at 0. The same step closes the clutch again, too late for its own
    // shift decision.
    car.rpm = 23000;
    const float grid[3] = {car.position.x, car.position.y, car.position.z};
    car.SetPosition(grid);
    harness.Step(car, {.throttle = 1});
    EXPECT_EQ(car.gear, 0);
    EXPECT_EQ(car.clutch, 1.0f);
}

TEST_F(CarPhysics, HeldOnTheGridTheEngineRevsAndTheCarStays) {
    CCarState car = Placed(0);
    const float grid[3] = {car.position.x, car.position.y, car.position.z};
    for (int i = 0; i < 30; ++i) {
        // Repeating the call before every step opens the clutch and zeroes the speed each time, so
        // the engine revs without moving the car. The first step without it, after the loop,
        // drives off.
        car.SetPosition(grid);
        harness.Step(car, {.throttle = 1});
    }
    EXPECT_GT(car.rpm, 3000);
    EXPECT_EQ(car.speed, 0);
    EXPECT_FLOAT_EQ(car.position.x, grid[0]);
    EXPECT_FLOAT_EQ(car.position.z, grid[2]);
    harness.Step(car, {.throttle = 1});
    EXPECT_GT(car.speed, 0);
}

TEST_F(CarPhysics, AStandingCarFeelsNeitherBrakesNorRollingResistance) {
    CCarState car = Rolling(0, 0, 0);
    // A resistance acting at speed 0 would push the car backwards, so the forces must be exactly 0
    // here, even on full brake.
    harness.Step(car, {.brake = 1});
    EXPECT_EQ(car.speed, 0);
    EXPECT_EQ(car.rollingResistance, 0);
    EXPECT_EQ(car.frontResistance, 0);
    EXPECT_EQ(car.rearResistance, 0);
}

TEST_F(CarPhysics, BoostStartsInTheBoostFormAndEndsOnTheNextPressOrTheBrake) {
    // 201 km/h is just over the 200 that type 0 needs. Form changes trail the boost by one step:
    // form 2 comes in the step after the start, and form 1 in the step after the end.
    CCarState car = Rolling(0, 201, 3);
    car.form = 1;
    harness.Step(car, {.throttle = 1, .boost = true});
    EXPECT_EQ(car.boostCounter, 1);
    EXPECT_EQ(car.boostsRemaining, 2);
    EXPECT_EQ(car.boostsUsed, 1);
    EXPECT_EQ(car.boostGearingFactor, 0.715);
    harness.Step(car, {.throttle = 1});
    EXPECT_EQ(car.form, 2);
    harness.Step(car, {.throttle = 1, .boost = true});
    EXPECT_EQ(car.boostCounter, 0);
    EXPECT_EQ(car.boostCooldown, 600);
    EXPECT_EQ(car.boostGearingFactor, 1.0);
    harness.Step(car, {.throttle = 1});
    EXPECT_EQ(car.form, 1);
    // The cooldown keeps the next press from starting another.
    harness.Step(car, {.throttle = 1, .boost = true});
    EXPECT_EQ(car.boostCounter, 0);

    CCarState braking = Rolling(0, 250, 4);
    braking.form = 1;
    harness.Step(braking, {.throttle = 1, .boost = true});
    // Light braking is allowed during a boost: 0.5 leaves it running, while 0.6 ends it.
    harness.Step(braking, {.brake = 0.5f});
    EXPECT_GT(braking.boostCounter, 0);
    harness.Step(braking, {.brake = 0.6f});
    EXPECT_EQ(braking.boostCounter, 0);
}

TEST_F(CarPhysics, BoostNeedsItsFormSpeedAndABoostLeft) {
    struct Case {
        int type, form;
        double kmh;
        int boostsLeft;
        bool starts;
    } cases[] = {
        {0, 1, 201, 3, true},  {0, 0, 250, 3, false}, {0, 1, 199, 3, false}, {0, 1, 250, 0, false},
        {3, 0, 201, 3, true},  {9, 0, 81, 90, true},   {9, 0, 79, 90, false}, {10, 0, 150, 90, false},
    };
    // Each refused row for type 0 breaks one condition: the form, the speed or the stock. Type 9
    // needs only 80 km/h, hence 81 and 79. Type 10 has 90 boosts in stock but boost kind 0, so it
    // never starts one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.kmh);
        CCarState car = Rolling(c.type, c.kmh, 2);
        car.form = c.form;
        car.boostsRemaining = c.boostsLeft;
        harness.Step(car, {.boost = true});
        EXPECT_EQ(car.boostCounter > 0, c.starts);
    }
}

TEST_F(CarPhysics, SecondStageTakesThePullBackAndTheSecondForm) {
    CCarState car = Rolling(0, 260, 5);
    car.form = 1;
    harness.Step(car, {.throttle = 1, .boost = true});
    // The press must wait until the counter is past 180. Up to there it would end the boost
    // instead of starting the second stage.
    while (car.boostCounter <= 180) {
        harness.Step(car, {.throttle = 1});
        harness.KeepOnStartStraight(car);
    }
    EXPECT_EQ(car.form, 2);
    const int before = car.boostCounter;
    harness.Step(car, {.throttle = 1, .boost = true});
    // The step counts on as usual and then takes off the pull-back: 181 + 1 − 100 = 82. That
    // leaves 100 more steps before the count reaches the boost length of 230.
    EXPECT_EQ(car.boostCounter, before + 1 - 100);
    EXPECT_EQ(car.secondStageCounter, 1);
    // The speed is taken before the step because the boost torque is worked out from the speed at
    // the start of the step, not from the one it produces.
    const double speedBefore = car.speed;
    harness.Step(car, {.throttle = 1});
    EXPECT_EQ(car.form, 3);
    EXPECT_DOUBLE_EQ(car.boostTorque, 2.0 * speedBefore);
    // Only a settled second stage ends on a press.
    harness.Step(car, {.throttle = 1, .boost = true});
    EXPECT_EQ(car.boostCounter, 0);
    harness.Step(car, {.throttle = 1});
    EXPECT_EQ(car.form, 1);
}

TEST_F(CarPhysics, TransformTogglesAfterTheAnimation) {
    CCarState car = Rolling(0, 150, 2);
    harness.Step(car, {.transform = true});
    EXPECT_EQ(car.form, 1);
    EXPECT_EQ(car.formChangeRemaining, 12);
    harness.Step(car, {.transform = true});
    EXPECT_EQ(car.form, 1);  // still animating
    while (car.formChangeRemaining > 1) harness.Step(car, {});
    // The form number changes as soon as a press is accepted, and the 12 steps only block further
    // presses. With one step left the next press already counts.
    harness.Step(car, {.transform = true});
    EXPECT_EQ(car.form, 0);
    EXPECT_EQ(car.previousForm, 1);

    CCarState formless = Rolling(3, 150, 2);
    harness.Step(formless, {.transform = true});
    EXPECT_EQ(formless.form, 0);
}

TEST(CarSounds, BoostScheduleByMachine) {
    struct Case {
        int type, c, s;
        std::vector<int> ids;
    } cases[] = {
        {0, 160, 0, {36}}, {2, 140, 0, {36}},  {0, 20, 0, {56}},  {0, 40, 0, {55}},
        {0, 50, 3, {57}},  {2, 60, 12, {58}},  {1, 40, 0, {55}},  {6, 20, 0, {}},
        {3, 2, 0, {44}},   {3, 280, 0, {55}},  {9, 160, 0, {55}}, {10, 22, 0, {57}},
        {12, 20, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int32_t ids[kMaxBoostSoundsPerStep];
        const int count = BoostSoundsAt(c.type, c.c, c.s, g_machineSpecs[c.type].secondStageThreshold, ids);
        EXPECT_EQ(std::vector<int>(ids, ids + count), c.ids);
    }
    // The lookup returns null for a type without sounds, so callers have to check it.
    // BoostSoundsAt gives an empty list for type 12 above.
    EXPECT_EQ(MachineSoundsOf(11), nullptr);
    EXPECT_EQ(MachineSoundsOf(-1), nullptr);
    EXPECT_EQ(MachineSoundsOf(2)->secondStageStart[0], 47);
}

TEST_F(CarPhysics, EngineAndTyreSoundValues) {
    CCarState car = Placed(0);
    struct Case {
        double rpm;
        int value;
    } cases[] = {{2000, 0}, {12250, 44}, {12000, 43}, {22500, 127}, {30000, 127}};
    // The values fit 127 × ((rpm − 2000) / 20500) to the power 1.5, cut to a whole number: 12250
    // is half the range, and 0.3536 × 127 = 44.9 gives 44. Above 22500 the value stays at 127.
    for (const Case& c : cases) {
        car.rpm = c.rpm;
        car.UpdateSounds();
        EXPECT_EQ(car.engineSoundValue, c.value) << c.rpm;
    }
    car.speed = 30;
    car.brake = 1;
    for (int i = 0; i < 12; ++i) car.UpdateSounds();
    EXPECT_EQ(car.skidSoundValue, 40 + 2);
    car.brake = 0;
    car.UpdateSounds();
    EXPECT_EQ(car.skidSoundValue, 0);
}

// The main camera on the line through its look-at point and the car, `distance` from the car:
// beyond it (the car in view) or short of it (the car behind the camera).
void ViewCarFrom(const CCarState& car, float distance, bool inView) {
    const platform::gfx::Vector3 at = GetCameraAt();
    const platform::gfx::Vector3 d = {car.position.x - at.x, car.position.y - at.y, car.position.z - at.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // At t = 1 the eye would sit on the car. With a length of 1000 and a distance of 200, 1.2 puts
    // it beyond the car looking back through it, and 0.8 puts it in front with the car behind. The
    // second case needs a look-at point farther from the car than the distance.
    const float t = 1 + (inView ? distance : -distance) / length;
    SetCameraEye(at.x + d.x * t, at.y + d.y * t, at.z + d.z * t);
    UpdateCamera();
}

TEST_F(CarPhysics, DetailLevelFollowsTheCameraForOtherDrivers) {
    struct Case {
        float distance;
        bool inView;
        int32_t mode;
        uint8_t flame, shadow, reflection;
    } cases[] = {
        {200, true, kDrawFull, 1, 1, 1},       {600, true, kDrawFull, 1, 1, 0},
        {3000, true, kDrawLowDetail, 1, 0, 0}, {6000, true, kDrawHidden, 0, 0, 0},
        {2000, false, kDrawHidden, 0, 0, 0},   {20, false, kDrawFull, 1, 1, 1},
    };
    // With the car in view, the reflection goes first, then the shadow and full detail, then the
    // car itself. Behind the camera a car at 2000 is hidden, but one at 20 is still drawn in full.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CCarState car = Placed(1, kDriverCpu);
        ViewCarFrom(car, c.distance, c.inView);
        harness.Step(car, {});
        EXPECT_EQ(car.drawMode, c.mode);
        EXPECT_EQ(car.flameFlag, c.flame);
        EXPECT_EQ(car.shadowFlag, c.shadow);
        EXPECT_EQ(car.reflectionFlag, c.reflection);
    }
    // In replays every car that is drawn at all is drawn whole.
    g_gameState.scene = kSceneReplayPlayback;
    CCarState replayed = Placed(1, kDriverCpu);
    ViewCarFrom(replayed, 3000, true);
    harness.Step(replayed, {});
    EXPECT_EQ(replayed.drawMode, kDrawFull);
    EXPECT_EQ(replayed.reflectionFlag, 1);
    // The scene and the camera are global, so both are put back for the tests that follow.
    g_gameState.scene = kSceneRace;
    ResetCamera();
}

TEST_F(CarPhysics, AHiddenCarStandsAtHeightZeroWithoutGroundQueries) {
    CCarState car = Placed(1, kDriverCpu);
    car.drawMode = kDrawHidden;
    // The height of 55 must not survive the step, and the wheels must still count as grounded
    // although no ground was looked up for them.
    car.position.y = 55;
    harness.Step(car, {});
    EXPECT_EQ(car.position.y, 0);
    EXPECT_TRUE(car.AllWheelsOnGround());
}

}  // namespace

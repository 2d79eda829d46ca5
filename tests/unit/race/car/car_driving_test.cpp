// Machines driven on a generated course with scripted controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/game_random.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/course/course_queries.h"
#include "unit/race/car/car_driving_harness.h"

namespace {

constexpr int kTestCourse = 2;
constexpr int kStepsPerSecond = 60;
constexpr double k200Kmh = 200 / kKmhPerMs;

const CarControls kFullThrottle = {.throttle = 1};

struct RunFromRest {
    double secondsTo200 = -1;
    double plateauKmh = 0;
    double largestStep = 0;  // world units per step
    bool settled = false;
};

// Full throttle from rest until the speed changes by no more than 0.5 km/h over two seconds.
RunFromRest DriveToPlateau(const DrivingHarness& harness, int type) {
    CCarState car;
    harness.PlaceCar(car, 0, type, kDriverLocal);
    RunFromRest run;
    std::vector<double> speeds;
    for (int step = 0; step < 180 * kStepsPerSecond; ++step) {
        harness.Step(car, kFullThrottle);
        harness.KeepOnStartStraight(car);
        speeds.push_back(car.speed);
        run.largestStep = std::max(run.largestStep, car.speed / 6);
        if (run.secondsTo200 < 0 && car.speed >= k200Kmh) run.secondsTo200 = (step + 1.0) / kStepsPerSecond;
        const size_t window = 2 * kStepsPerSecond;
        if (speeds.size() > window &&
            (*std::max_element(speeds.end() - window, speeds.end()) -
             *std::min_element(speeds.end() - window, speeds.end())) * kKmhPerMs <= 0.5) {
            run.settled = true;
            run.plateauKmh = car.speed * kKmhPerMs;
            break;
        }
    }
    return run;
}

TEST(CarDriving, EveryMachineSettlesOnItsOwnPlateauAndTheTypesDiffer) {
    DrivingHarness harness(kTestCourse);
    RunFromRest runs[kMachineTypeCount];
    for (int type = 0; type < kMachineTypeCount; ++type) {
        runs[type] = DriveToPlateau(harness, type);
        std::printf("machine %2d: 0-200 km/h %5.2f s, top speed %6.1f km/h, largest step %4.1f units\n",
                    type, runs[type].secondsTo200, runs[type].plateauKmh, runs[type].largestStep);
        SCOPED_TRACE(type);
        EXPECT_TRUE(runs[type].settled);
        EXPECT_GE(runs[type].secondsTo200, 2.0);
        EXPECT_LE(runs[type].secondsTo200, 12.0);
        // The CPU drivers boost above 200 km/h and transform above 230 km/h.
        EXPECT_GT(runs[type].plateauKmh, 230.0);
    }
    // Rows 11 to 14 are one set; every machine before them has a character of its own.
    for (int a = 0; a <= 11; ++a) {
        for (int b = a + 1; b <= 11; ++b) {
            const bool differ = std::fabs(runs[a].plateauKmh - runs[b].plateauKmh) > 2.0 ||
                                std::fabs(runs[a].secondsTo200 - runs[b].secondsTo200) > 0.1;
            EXPECT_TRUE(differ) << "machines " << a << " and " << b;
        }
    }
}

// An automatic gearbox shifts up in the first step its engine turns above the table's rpm.
TEST(CarDriving, AutomaticGearboxShiftsAtTheTablesRpm) {
    DrivingHarness harness(kTestCourse);
    for (int type = 0; type < kMachineTypeCount; ++type) {
        SCOPED_TRACE(type);
        const MachineSpec& spec = g_machineSpecs[type];
        CCarState car;
        harness.PlaceCar(car, 0, type, kDriverLocal);
        int upshifts = 0;
        double previousRpm = car.rpm;
        for (int step = 0; step < 60 * kStepsPerSecond && car.gear < spec.gearCount - 1; ++step) {
            const double rpmBefore = car.rpm;
            const int gearBefore = car.gear;
            harness.Step(car, kFullThrottle);
            harness.KeepOnStartStraight(car);
            ASSERT_GE(car.gear, gearBefore) << "no shift down under full throttle";
            if (car.gear > gearBefore) {
                ++upshifts;
                EXPECT_GT(rpmBefore, spec.upshiftRpm);
                EXPECT_LE(previousRpm, spec.upshiftRpm);
            } else {
                EXPECT_LE(rpmBefore, spec.upshiftRpm);
            }
            previousRpm = rpmBefore;
        }
        EXPECT_EQ(upshifts, spec.gearCount - 1);
    }
}

// The speed a car reaches over a stretch of full throttle from `kmh`, boosting or not.
struct BoostRun {
    double kmhAtEnd;
    int boostSteps;
    int cooldownAfter;
};

BoostRun RunWithBoost(const DrivingHarness& harness, int type, bool boost, int steps) {
    const MachineSpec& spec = g_machineSpecs[type];
    CCarState car;
    harness.PlaceCar(car, 0, type, kDriverLocal);
    while (car.speed < spec.boostMinimumSpeed + 10) {
        harness.Step(car, kFullThrottle);
        harness.KeepOnStartStraight(car);
    }
    if (car.form != spec.boostForm) harness.Step(car, {.throttle = 1, .transform = true});
    BoostRun run{0, 0, 0};
    for (int step = 0; step < steps; ++step) {
        harness.Step(car, {.throttle = 1, .boost = boost && step == 0});
        harness.KeepOnStartStraight(car);
        if (car.boostCounter > 0) ++run.boostSteps;
        if (car.boostCounter == 0 && run.boostSteps > 0 && run.cooldownAfter == 0) run.cooldownAfter = car.boostCooldown;
    }
    run.kmhAtEnd = car.speed * kKmhPerMs;
    return run;
}

TEST(CarDriving, ABoostRaisesTheSpeedAndEnds) {
    DrivingHarness harness(kTestCourse);
    for (int type = 0; type < kMachineTypeCount; ++type) {
        const MachineSpec& spec = g_machineSpecs[type];
        if (spec.boostKind == kBoostKindNone) continue;
        SCOPED_TRACE(type);
        const int steps = spec.boostLength + 60;
        const BoostRun plain = RunWithBoost(harness, type, false, steps);
        const BoostRun boosted = RunWithBoost(harness, type, true, steps);
        EXPECT_EQ(plain.boostSteps, 0);
        EXPECT_GT(boosted.kmhAtEnd, plain.kmhAtEnd + 10);
        EXPECT_EQ(boosted.boostSteps, spec.boostLength - 1);
        EXPECT_EQ(boosted.cooldownAfter, spec.boostCooldown);
    }
}

// Steered hard toward the right-hand wall at speed, the car is put back inside and slides
// along it; no wheel ever leaves the course.
TEST(CarDriving, AWallPushesTheCarBackAlongItsSide) {
    for (int course = 0; course < kCourseCount; ++course) {
        DrivingHarness harness(course);
        for (int type : {0, 4, 10}) {
            SCOPED_TRACE(testing::Message() << "course " << course << ", machine " << type);
            CCarState car;
            harness.PlaceCar(car, 0, type, kDriverLocal);
            while (car.speed < 150 / kKmhPerMs) harness.Step(car, kFullThrottle);
            int hits = 0;
            for (int step = 0; step < 4 * kStepsPerSecond; ++step) {
                const double speedBefore = car.speed;
                // Negative steering turns toward the car's right.
                harness.Step(car, {.steering = -0.05f, .throttle = 1});
                ASSERT_TRUE(harness.AllWheelsOnCourse(car)) << "step " << step;
                int last = -1;
                for (int i = 0; i < 4; ++i)
                    if (car.wheelWallHit[i]) last = i;
                if (last < 0) continue;
                ++hits;
                const platform::gfx::Vector3& c = car.wallCrossings[last];
                const platform::gfx::Vector3& d = car.wallDirections[last];
                EXPECT_NEAR(car.wheelPositions[last].x, c.x + 3 * d.x, 0.01);
                EXPECT_NEAR(car.wheelPositions[last].z, c.z + 3 * d.z, 0.01);
                EXPECT_NEAR(d.x * d.x + d.z * d.z, 1.0, 1e-4);
                EXPECT_LT(car.speed, speedBefore);
            }
            EXPECT_GT(hits, 0);
        }
    }
}

TEST(CarDriving, AFrontWheelOverTheWallPutsTheCarBackAndCostsFivePercent) {
    DrivingHarness harness(kTestCourse);
    // Turned toward the left-hand wall, so the front-left wheel leads; moved out until a step
    // carries that wheel over the wall.
    CCarState car;
    for (float across = 0;; across -= 1) {
        ASSERT_GT(across, -2000) << "no wall beside the start line";
        harness.PlaceCar(car, 0, 0, kDriverLocal, across);
        car.attitude.y = car.travelDirection = harness.startHeading() + 0.5f;
        car.ComputeWheelPoints();
        car.speed = 30;
        harness.Step(car, {});
        if (car.wheelWallHit[0] || car.wheelWallHit[1] || car.wheelWallHit[2] || car.wheelWallHit[3]) break;
    }
    EXPECT_EQ(car.wheelWallHit[1], 1);
    EXPECT_EQ(car.wheelWallHit[0] + car.wheelWallHit[2] + car.wheelWallHit[3], 0);
    EXPECT_NEAR(car.speed, (30 + car.acceleration) * 0.95, 1e-9);
    const platform::gfx::Vector3& crossing = car.wallCrossings[1];
    const platform::gfx::Vector3& direction = car.wallDirections[1];
    EXPECT_NEAR(car.wheelPositions[1].x, crossing.x + 3 * direction.x, 0.01);
    EXPECT_NEAR(car.wheelPositions[1].z, crossing.z + 3 * direction.z, 0.01);
    // Back on the road side: the way from the crossing to the wheel crosses no wall.
    const float from[2] = {crossing.x - direction.x * 0.01f, crossing.z - direction.z * 0.01f};
    const float to[2] = {crossing.x + direction.x * 40, crossing.z + direction.z * 40};
    float unused[2], unusedDirection[2];
    EXPECT_TRUE(HitWall(harness.course(), from, to, unused, unusedDirection));
    const float inside[2] = {crossing.x + direction.x * 0.01f, crossing.z + direction.z * 0.01f};
    EXPECT_FALSE(HitWall(harness.course(), inside, to, unused, unusedDirection));
    EXPECT_TRUE(harness.AllWheelsOnCourse(car));
}

// The player's car is pushed 3 units a step away from a racer it overlaps; the other car does
// not move, and two cars that are not the player's pass through each other.
TEST(CarDriving, CarsInContactSeparate) {
    DrivingHarness harness(kTestCourse);
    CCarState player, other, third;
    harness.PlaceCar(player, 0, 0, kDriverLocal);
    // Replay cars are always drawn in full, so their wheels find the ground like the player's.
    harness.PlaceCar(other, 1, 4, kDriverReplay, 12);
    harness.PlaceCar(third, 2, 4, kDriverReplay, 12, 4);
    player.AddRival(&other);
    player.AddRival(&third);
    harness.Step(player, {});
    harness.Step(other, {});
    harness.Step(third, {});
    auto gap = [](const CCarState& a, const CCarState& b) {
        return std::hypot(a.position.x - b.position.x, a.position.z - b.position.z);
    };
    const double start = gap(player, other);
    const platform::gfx::Vector3 otherStart = other.position;
    const platform::gfx::Vector3 thirdStart = third.position;
    const platform::gfx::Vector3 playerStart = player.position;
    harness.Step(player, {});
    EXPECT_NEAR(std::hypot(player.position.x - playerStart.x, player.position.z - playerStart.z), 6.0, 0.5);
    for (int step = 0; step < 30; ++step) {
        harness.Step(player, {});
        harness.Step(third, {});
    }
    // Apart: the pushing has stopped.
    const platform::gfx::Vector3 settled = player.position;
    harness.Step(player, {});
    EXPECT_FLOAT_EQ(player.position.z, settled.z);
    EXPECT_FLOAT_EQ(player.position.x, settled.x);
    EXPECT_GT(gap(player, other), start + 6);
    EXPECT_FLOAT_EQ(other.position.x, otherStart.x);
    EXPECT_FLOAT_EQ(other.position.z, otherStart.z);
    EXPECT_FLOAT_EQ(third.position.x, thirdStart.x);
    EXPECT_FLOAT_EQ(third.position.z, thirdStart.z);
}

// A rival's position received as no number is not taken into the player's car.
TEST(CarDriving, ARivalWithoutAFinitePositionPushesNothing) {
    DrivingHarness harness(kTestCourse);
    CCarState player, broken;
    harness.PlaceCar(player, 0, 0, kDriverLocal);
    harness.PlaceCar(broken, 1, 0, kDriverReplay, 10);
    harness.Step(broken, {});
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        broken.position.x = bad;
        broken.wheelPositions[0].z = bad;
        player.AddRival(&broken);
        const platform::gfx::Vector3 before = player.position;
        harness.Step(player, {});
        EXPECT_EQ(player.position.x, before.x);
        EXPECT_EQ(player.position.z, before.z);
    }
}

// Run-off doubles the rolling resistance for every wheel on it.
TEST(CarDriving, ACarOnTheRunOffSlows) {
    DrivingHarness harness(kTestCourse);
    const float edge = harness.DistanceToRoadEdge();
    CCarState onRoad, onRunOff;
    harness.PlaceCar(onRoad, 0, 0, kDriverLocal);
    float across = edge;
    for (;; across += 1) {
        ASSERT_LT(across, edge + 200) << "no run-off beside the start line";
        harness.PlaceCar(onRunOff, 1, 0, kDriverReplay, across);
        harness.Step(onRunOff, {});
        int onFallback = 0;
        for (int32_t main : onRunOff.wheelOnMainSurface) onFallback += main == 0;
        if (onFallback >= 2) break;
    }
    harness.Step(onRoad, {});
    for (CCarState* car : {&onRoad, &onRunOff}) {
        car->speed = 40;
        car->travelDirection = car->attitude.y;
    }
    for (int step = 0; step < kStepsPerSecond; ++step) {
        harness.Step(onRoad, {});
        harness.Step(onRunOff, {});
    }
    EXPECT_LT(onRunOff.speed, onRoad.speed - 0.5);
    EXPECT_TRUE(harness.AllWheelsOnCourse(onRunOff));
}

// Replays depend on it: the same controls from the same state give the same state, bit for bit.
TEST(CarDriving, TheStepIsDeterministic) {
    DrivingHarness harness(kTestCourse);
    CCarState a, b, rivalA, rivalB;
    harness.PlaceCar(a, 0, 2, kDriverLocal);
    harness.PlaceCar(rivalA, 1, 5, kDriverReplay, 40, 60);
    a.AddRival(&rivalA);
    auto controls = [](int step) {
        CarControls c;
        c.throttle = step % 300 < 250 ? 1.0f : 0.0f;
        c.brake = step % 300 >= 280 ? 0.7f : 0.0f;
        c.steering = 0.04f * std::sin(step * 0.02f);
        c.transform = step == 200;
        c.boost = step == 300 || step == 500;
        return c;
    };
    for (int step = 0; step < 400; ++step) {
        harness.Step(a, controls(step));
        harness.Step(rivalA, controls(step + 7));
    }
    b = a;
    rivalB = rivalA;
    b.rivals[0] = &rivalB;
    for (int step = 400; step < 1200; ++step) {
        harness.Step(a, controls(step));
        harness.Step(rivalA, controls(step + 7));
        harness.Step(b, controls(step));
        harness.Step(rivalB, controls(step + 7));
        b.rivals[0] = &rivalA;
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "step " << step;
        b.rivals[0] = &rivalB;
    }
}

// FNV-1a over the bytes of the values a drive produces.
class StateHash {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

void AddCar(StateHash& h, const CCarState& car) {
    h.Add(car.position);
    h.Add(car.attitude);
    h.Add(car.drawAngles);
    h.Add(car.travelDirection);
    h.Add(car.lateralSlope);
    h.Add(car.orientation);
    h.Add(car.speed);
    h.Add(car.rpm);
    h.Add(car.acceleration);
    h.Add(car.yawRate);
    h.Add(car.turnRadius);
    h.Add(car.gear);
    h.Add(car.form);
    h.Add(car.boostCounter);
    h.Add(car.stepVector);
    h.Add(car.frontAxlePoint);
    h.Add(car.wheelOffsets);
    h.Add(car.wheelPositions);
    h.Add(car.wheelHeights);
    h.Add(car.wheelGroundStatus);
    h.Add(car.wheelWallHit);
    h.Add(car.groundNormal);
    h.Add(car.drawMode);
    h.Add(car.mirrorFlag);
    h.Add(car.currentSection);
    h.Add(car.laps);
}

// Every machine type, with a CPU-driven rival in contact range and the camera following, driven
// through a scripted run of steering, braking, boosts and form changes. Recorded replays play
// back only while these bits stay the same: a change to the hash is a change to the physics,
// to be made on purpose and never by a refactoring.
TEST(CarDriving, AScriptedDriveOfEveryMachineGivesItsRecordedHash) {
    DrivingHarness harness(kTestCourse);
    // The effects draw random numbers by the options: both fixed, whatever ran before.
    COptionData* const savedOptions = g_optionData;
    const CEffectOptionEx savedEffects = GetEffectOptionEx();
    COptionData options;
    options.SetDefaults();
    g_optionData = &options;
    GetEffectOptionEx().SetDefaults();
    GameSrand(1234);
    StateHash hash;
    // Full throttle down the straight, into the boost form, two boost presses (the second
    // starts a second stage where the machine has one), then weaving, braking and a shift down.
    auto controls = [](int step, const CCarState& car) {
        CarControls c;
        c.throttle = step < 600 ? 1.0f : 0.3f;
        c.brake = step >= 640 && step < 680 ? 0.8f : 0.0f;
        c.steering = step < 420 ? 0.0f : -0.05f * std::sin(step * 0.03f);
        c.transform = step == 120 && car.form != car.Spec().boostForm;
        c.boost = step == 360 || step == 550;
        c.shiftDown = step == 620;
        return c;
    };
    for (int type = 0; type < kMachineTypeCount; ++type) {
        CCarState player, rival;
        harness.PlaceCar(player, 0, type, kDriverLocal);
        harness.PlaceCar(rival, 1, (type + 7) % kMachineTypeCount, kDriverCpu, 14, 10);
        player.AddRival(&rival);
        for (int step = 0; step < 720; ++step) {
            SetCameraEye(player.position.x + 40, player.position.y + 25, player.position.z + 90);
            UpdateCamera();
            harness.Step(player, controls(step, player));
            harness.Step(rival, controls(step + 31, rival));
            player.UpdateEffects(true);
            rival.UpdateEffects(false);
            harness.KeepOnStartStraight(player);
            harness.KeepOnStartStraight(rival);
            AddCar(hash, player);
            AddCar(hash, rival);
            hash.Add(GetViewMatrix());
        }
    }
    hash.Add(GameRand());
    ResetCamera();
    g_optionData = savedOptions;
    GetEffectOptionEx() = savedEffects;
    EXPECT_EQ(hash.value(), 0x35d9d3e3eedf0253ull) << std::hex << hash.value();
}

}  // namespace

/*
 * Checks the car's state outside the physics step: what Reset fills in, how positions reach the
 * wheels, and how out-of-range data is turned away. Reset comes first in every test that uses a
 * car, since it loads the machine row and places the wheels. Several members can be overwritten
 * later by a replay or a network peer, so the accessors check them again on each read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/game_state.h"
#include "race/car/car_state.h"
#include "race/car/lap_tracker.h"

namespace {

constexpr float kOrigin[3] = {100, 5, -200};

TEST(CarState, ResetNamesTheDriverAndTakesTheMachineRow) {
    CCarState car;
    car.Reset(3, 9, nullptr, kDriverCpu, kOrigin, 1.0f);
    EXPECT_STREQ(car.name, "UNKNOWN");
    EXPECT_EQ(car.boostsRemaining, 90);
    EXPECT_EQ(car.mass, 1200);
    // The inertia is the row's yaw factor times its mass: 90 × 1200 = 108000.
    EXPECT_DOUBLE_EQ(car.yawInertia, 90.0 * 1200);
    EXPECT_EQ(car.attitude.y, 1.0f);
    EXPECT_EQ(car.travelDirection, 1.0f);
    EXPECT_FLOAT_EQ(car.weightTransferShift, 0.5f * g_machineSpecs[9].weightTransferRange);
    EXPECT_DOUBLE_EQ(car.frontAxleLoad, 1200 * 2.0 * 4.9);
    EXPECT_EQ(car.currentSection, -1);
    EXPECT_EQ(car.formChangeLength, 1);
    EXPECT_EQ(car.smokeTrailSlots[0], -1);

    // Resetting a used car must replace everything from the earlier row. The 23-character name is
    // cut so that its terminator still fits in the buffer.
    car.Reset(0, 10, "A-VERY-LONG-DRIVER-NAME", kDriverLocal, kOrigin, 0);
    EXPECT_EQ(std::strlen(car.name), kCarNameLength - 1u);
    EXPECT_EQ(car.boostsRemaining, 90);
    // Type 10 carries 90 boosts but has no boost kind, so the stock alone does not tell whether a
    // machine can boost.
    EXPECT_EQ(car.Spec().boostKind, kBoostKindNone);
}

TEST(CarState, MachineTypeOutsideTheTableIsTypeZero) {
    for (int type : {-1, kMachineTypeCount, 1 << 30}) {
        CCarState car;
        car.Reset(0, type, "X", kDriverRemote, kOrigin, 0);
        EXPECT_EQ(car.machineType, 0);
        car.machineType = type;  // as a damaged replay could leave it
        // Comparing addresses proves that the lookup falls back to row 0 itself. Reset has already
        // corrected the type once, but the member was overwritten after that.
        EXPECT_EQ(&car.Spec(), &g_machineSpecs[0]);
        EXPECT_EQ(EngineTorque(1, 4000, type), EngineTorque(1, 4000, 0));
    }
}

TEST(CarState, WheelPointsFollowPositionAndHeading) {
    CCarState car;
    car.Reset(0, 0, nullptr, kDriverLocal, kOrigin, 3.14159265f / 2);
    const float* w = g_machineSpecs[0].wheelPoints[0];
    const float shift = car.weightTransferShift;
    // A quarter turn takes the car's −z (forward) to world −x.
    EXPECT_NEAR(car.wheelPositions[0].x, kOrigin[0] + (w[1] + shift), 1e-3);
    // The wheel's sideways offset of 8.41 ends up along world z: −200 − 8.41 = −208.41. The weight
    // transfer shift moves the wheel only along the car's length, so it appears in x alone.
    EXPECT_NEAR(car.wheelPositions[0].z, kOrigin[2] - w[0], 1e-3);
    EXPECT_FLOAT_EQ(car.wheelPositions[0].y, kOrigin[1]);
}

TEST(CarState, SetPositionHoldsTheCarWithTheClutchOpen) {
    CCarState car;
    car.Reset(0, 0, nullptr, kDriverLocal, kOrigin, 0);
    car.speed = 40;
    const float grid[3] = {10, 0, 20};
    car.SetPosition(grid);
    EXPECT_EQ(car.clutch, 0);
    EXPECT_EQ(car.speed, 0);
    // The wheels move within the call itself, without waiting for a step: 10 + 8.41 = 18.41.
    EXPECT_FLOAT_EQ(car.wheelPositions[0].x, 10 + g_machineSpecs[0].wheelPoints[0][0]);
}

TEST(CarState, RivalListHoldsSeven) {
    CCarState car, others[8];
    car.Reset(0, 0, nullptr, kDriverLocal, kOrigin, 0);
    // The eighth rival is dropped without an error. The list keeps pointers, so the other cars
    // must outlive its use.
    for (CCarState& other : others) car.AddRival(&other);
    EXPECT_EQ(car.rivalCount, kMaxRivals);
    EXPECT_EQ(car.rivals[6], &others[6]);
}

TEST(CarState, SectionKindIsReadOnlyOnATableSection) {
    CourseSection sections[3] = {{0, 0.1f, {}, {}}, {1, 2.7f, {}, {}}, {2, 0, {}, {}}};
    CCarState car;
    car.Reset(0, 0, nullptr, kDriverLocal, kOrigin, 0);
    EXPECT_EQ(car.SectionKind(), kNoSectionKind);
    car.InitLapTracker(3, sections, 1, sections, 3);
    EXPECT_EQ(car.SectionKind(), kNoSectionKind);  // on the grid: no line crossed yet
    car.currentSection = 1;
    EXPECT_EQ(car.SectionKind(), 2.7f);
    // 3 is the first index past the table, and −2 is negative without being the −1 of a car on the
    // grid.
    for (int bad : {3, -2, 1 << 20}) {
        car.currentSection = bad;  // as a peer could send it
        EXPECT_EQ(car.SectionKind(), kNoSectionKind);
    }
}

TEST(CarState, ReceivedMotionMustBeFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float good[3] = {1, 2, 3};
    // One bad component is enough to reject the whole motion. Position, heading and speed are each
    // spoiled in turn.
    const float bad[3] = {1, nan, 3};
    EXPECT_TRUE(CCarState::IsFiniteMotion(good, 0.5f, 30));
    EXPECT_FALSE(CCarState::IsFiniteMotion(bad, 0.5f, 30));
    EXPECT_FALSE(CCarState::IsFiniteMotion(good, inf, 30));
    EXPECT_FALSE(CCarState::IsFiniteMotion(good, 0.5f, -std::numeric_limits<double>::infinity()));
}

TEST(CarState, SoundsBelongToThePlayersRacerUnlessTheCpuDrives) {
    g_gameState.playerRacer = 2;
    CCarState car;
    car.Reset(2, 0, nullptr, kDriverLocal, kOrigin, 0);
    EXPECT_TRUE(car.PlaysSounds());
    car.driverKind = kDriverReplay;
    EXPECT_TRUE(car.PlaysSounds());
    car.driverKind = kDriverCpu;
    EXPECT_FALSE(car.PlaysSounds());
    car.Reset(1, 0, nullptr, kDriverLocal, kOrigin, 0);
    EXPECT_FALSE(car.PlaysSounds());
    // The player's racer is global, so it goes back to 0 for later tests.
    g_gameState.playerRacer = 0;
}

}  // namespace

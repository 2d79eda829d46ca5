/*
 * Guards the machine table against accidental edits and against values the driving code could not
 * work with. One group of tests compares rows with literal copies of their numbers, so a
 * deliberate change to a row has to be made here too. Another runs over every row and checks
 * relations instead: positive divisors, a gear count within bounds and shift points that agree
 * with the ratios. The last test covers the separate display order, which must name each machine
 * type exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "race/car/machine_specs.h"

namespace {

// The values the game fixes for machines 0 to 10.
struct FixedRow {
    int formKind, boostKind, boostForm, boosts, boostLength, threshold, pullBack, gears;
    int maximumRpm, upshiftRpm;
    float mass;
    double frontShare, rearShare;
    float lock, formLock;
    int emitters;
};

// The row index is the machine type, and the initialisers are positional, so they must keep the
// field order of FixedRow. Only rows 0 and 2, with boost kind 2, have a second-stage threshold and
// pull-back.
constexpr FixedRow kFixedRows[11] = {
    {1, 2, 1, 3, 230, 180, 100, 6, 23500, 22000, 1000, 0, 1, 22, 9, 2},
    {1, 1, 1, 3, 350, 0, 0, 7, 23500, 23400, 1000, 1, 0, 18, 2, 0},
    {1, 2, 1, 3, 230, 160, 100, 6, 23500, 22000, 1200, 0, 1, 22, 5, 4},
    {0, 1, 0, 3, 410, 0, 0, 7, 23000, 22000, 1200, 0, 1, 15, 7, 3},
    {3, 1, 0, 3, 370, 0, 0, 6, 23000, 22000, 800, 0.4, 0.6, 22, 11, 1},
    {3, 1, 0, 3, 400, 0, 0, 6, 23500, 22000, 1050, 0, 1, 22, 9, 2},
    {1, 1, 1, 3, 350, 0, 0, 7, 23500, 23400, 1000, 1, 0, 18, 2, 0},
    {3, 1, 0, 3, 370, 0, 0, 6, 23000, 22000, 800, 0.4, 0.6, 22, 11, 1},
    {1, 1, 1, 3, 380, 0, 0, 6, 23500, 22000, 1000, 0, 1, 16, 5, 2},
    {3, 1, 0, 90, 420, 0, 0, 7, 17000, 16000, 1200, 0, 1, 30, 30, 0},
    {3, 0, 0, 90, 420, 0, 0, 7, 17000, 16000, 2000, 0, 1, 20, 20, 0},
};

TEST(CarMachineSpecs, RowsCarryTheFixedValues) {
    for (int type = 0; type < 11; ++type) {
        SCOPED_TRACE(type);
        const MachineSpec& s = g_machineSpecs[type];
        const FixedRow& f = kFixedRows[type];
        EXPECT_EQ(s.formKind, f.formKind);
        EXPECT_EQ(s.boostKind, f.boostKind);
        EXPECT_EQ(s.boostForm, f.boostForm);
        EXPECT_EQ(s.boostsPerRace, f.boosts);
        EXPECT_EQ(s.boostLength, f.boostLength);
        EXPECT_EQ(s.secondStageThreshold, f.threshold);
        EXPECT_EQ(s.secondStagePullBack, f.pullBack);
        EXPECT_EQ(s.gearCount, f.gears);
        EXPECT_EQ(s.maximumRpm, f.maximumRpm);
        EXPECT_EQ(s.upshiftRpm, f.upshiftRpm);
        EXPECT_EQ(s.mass, f.mass);
        EXPECT_EQ(s.frontDriveShare, f.frontShare);
        EXPECT_EQ(s.rearDriveShare, f.rearShare);
        EXPECT_EQ(s.steeringLockDegrees, f.lock);
        EXPECT_EQ(s.formSteeringLockDegrees, f.formLock);
        EXPECT_EQ(s.emitterCount, f.emitters);
        EXPECT_EQ(s.idleRpm, 2000);
        // The comparison is exact against a double literal, so it holds only while the field is a
        // double: 0.33 stored as a float widens to a different number.
        EXPECT_EQ(s.wheelRadius, 0.33);
        EXPECT_EQ(s.torqueDelay, 20);
        const bool lowThreshold = type == 9 || type == 10;
        // These are 80 and 200 km/h in metres per second, rounded to four decimals. The match is
        // exact, so a table value computed as 80 / 3.6 would fail.
        EXPECT_EQ(s.boostMinimumSpeed, lowThreshold ? 22.2222 : 55.5556);
        EXPECT_EQ(s.boostCooldown, lowThreshold ? 300 : 600);
        // Rows 1..10 with form-change frames give every change room for its twelve frames.
        if (type != 0 && type != 3 && type != 10) {
            EXPECT_GE(s.transformAnimationLength, 12);
            EXPECT_GE(s.boostFormAnimationLength, 12);
        }
    }
}

TEST(CarMachineSpecs, RowZeroIsTheTellingRow) {
    const MachineSpec& s = g_machineSpecs[0];
    const float curve[kTorqueCurvePoints] = {0, 21, 26, 31, 37, 43, 49, 55, 62, 70, 72, 71, 70, 60, 55};
    EXPECT_TRUE(std::equal(curve, curve + kTorqueCurvePoints, s.torqueCurve));
    const double ratios[6] = {3.9, 2.6, 2.0, 1.8, 1.58, 1.4};
    EXPECT_TRUE(std::equal(ratios, ratios + 6, s.gearRatios));
    const int downshifts[6] = {12000, 14000, 15000, 17000, 17000, 15500};
    EXPECT_TRUE(std::equal(downshifts, downshifts + 6, s.downshiftRpm));
    EXPECT_EQ(s.wheelPoints[0][0], 8.41f);
    EXPECT_EQ(s.wheelPoints[3][1], 21.03f);
    EXPECT_EQ(s.emitterPoints[1][0], 10.1f);
    EXPECT_EQ(s.cornerPoints[2][2], 12.6f);
    EXPECT_EQ(s.sparkPoints[1][0], -2.0f);
    EXPECT_EQ(s.engineBrakeCoefficient, 0.0004f);
    EXPECT_EQ(s.yawInertiaFactor, 96.0f);
    EXPECT_EQ(s.finalDrive, 4.0);
}

TEST(CarMachineSpecs, LastFourRowsAreOneSetCloseToTypeNine) {
    // The comparison is bytewise, so every field of these rows must match row 11, including fields
    // no other test looks at.
    for (int type = 12; type < kMachineTypeCount; ++type)
        EXPECT_EQ(std::memcmp(&g_machineSpecs[type], &g_machineSpecs[11], sizeof(MachineSpec)), 0);
    const MachineSpec& prototype = g_machineSpecs[11];
    const MachineSpec& nine = g_machineSpecs[9];
    EXPECT_EQ(prototype.gearCount, nine.gearCount);
    EXPECT_EQ(prototype.maximumRpm, nine.maximumRpm);
    EXPECT_EQ(prototype.boostKind, nine.boostKind);
    EXPECT_EQ(prototype.boostsPerRace, nine.boostsPerRace);
    EXPECT_EQ(prototype.mass, nine.mass);
}

// The step divides by these and shifts through every gear without hunting between two.
TEST(CarMachineSpecs, EveryRowIsSafeToDriveAndShiftsCleanly) {
    for (int type = 0; type < kMachineTypeCount; ++type) {
        SCOPED_TRACE(type);
        const MachineSpec& s = g_machineSpecs[type];
        EXPECT_GT(s.mass, 0);
        EXPECT_GT(s.wheelRadius, 0);
        EXPECT_GT(s.yawInertiaFactor, 0);
        EXPECT_GT(s.yawReferenceSpeed, 0);
        // These two are assertions because the gear loop below indexes the ratio and downshift
        // arrays by gearCount; a bad count has to stop the test before those reads.
        ASSERT_GE(s.gearCount, 1);
        ASSERT_LE(s.gearCount, kMaxGears);
        EXPECT_LT(s.upshiftRpm, s.maximumRpm);
        for (int gear = 0; gear + 1 < s.gearCount; ++gear) {
            EXPECT_GT(s.gearRatios[gear], s.gearRatios[gear + 1]);
            // At an unchanged road speed the engine speed scales with the gear ratio. For type 0,
            // leaving gear 0 at 22000 rpm gives 22000 × 2.6 / 3.9 = 14667, above the 14000 at
            // which gear 1 shifts down. A lower result would send an automatic gearbox straight
            // back.
            const double rpmAfterUpshift = s.upshiftRpm * s.gearRatios[gear + 1] / s.gearRatios[gear];
            EXPECT_GT(rpmAfterUpshift, s.downshiftRpm[gear + 1]) << "gear " << gear;
        }
        EXPECT_GE(s.emitterCount, 0);
        EXPECT_LE(s.emitterCount, 4);
    }
}

TEST(CarMachineSpecs, DisplayOrderListsEveryTypeOnce) {
    int sorted[kMachineTypeCount];
    // Sorting a copy leaves the table untouched. A duplicate or a gap in the order shows up as a
    // sorted entry that differs from its index.
    std::copy(g_machineDisplayOrder, g_machineDisplayOrder + kMachineTypeCount, sorted);
    std::sort(sorted, sorted + kMachineTypeCount);
    for (int i = 0; i < kMachineTypeCount; ++i) EXPECT_EQ(sorted[i], i);
    EXPECT_EQ(g_machineDisplayOrder[1], 5);
    EXPECT_EQ(g_machineDisplayOrder[10], 3);
}

}  // namespace

/*
 * Pins down three of the car's visual effects: the backfire spark count, the tyre smoke value, and
 * whether an effects update uses up random numbers that the race also draws from.
 */
#include <gtest/gtest.h>

#include "app/game_random.h"
#include "race/car/car_physics_effects.h"
#include "race/car/car_state.h"

namespace {

constexpr float kOrigin[3] = {0, 0, 0};

TEST(CarEffects, BackfireSparksByViewAndLevel) {
    struct Case {
        bool playersCar;
        int mode, level, sparks;
    } cases[] = {
        {true, 3, 0, 16}, {true, 4, 2, 8},  {true, 5, 0, 0},   {true, 9, 0, 32},
        {false, 3, 0, 32}, {false, 5, 2, 16}, {false, 4, 2, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackfireSparkCount(c.playersCar, c.mode, c.level), c.sparks)
            << c.playersCar << " " << c.mode << " " << c.level;
}

TEST(CarEffects, TyreSmokeFollowsTheCorneringDrag) {
    CCarState car;
    car.Reset(0, 0, nullptr, kDriverLocal, kOrigin, 0);
    car.speed = 50;
    // The two drags are added before scaling: 100 + 154 = 254, and 254 × 0.005 × 50 = 63.5, half
    // of 127. With 10000 at the rear the result is held at 1.
    car.frontCorneringDrag = 100;
    car.rearCorneringDrag = 154;  // × 0.005 × 50 = 63.5
    EXPECT_NEAR(TyreSmokeValue(car), 0.5, 1e-6);
    car.rearCorneringDrag = 10000;
    EXPECT_DOUBLE_EQ(TyreSmokeValue(car), 1.0);
}

// The random sequence is shared with the race: a car whose effects cannot show draws nothing.
TEST(CarEffects, OnlyACarWithItsFlamesShownDrawsRandomNumbers) {
    // Seeding twice with 77 makes the next value known. If the update draws anything in between,
    // the sequence has moved on and the value read afterwards differs.
    auto drawsDuring = [](CCarState& car) {
        GameSrand(77);
        const int expected = GameRand();
        GameSrand(77);
        car.UpdateEffects(true);
        return GameRand() != expected;
    };
    CCarState car;
    car.Reset(1, 0, nullptr, kDriverCpu, kOrigin, 0);
    car.speed = 60;
    car.flameFlag = 0;
    EXPECT_FALSE(drawsDuring(car));
    car.flameFlag = 1;
    car.speed = 30;
    EXPECT_FALSE(drawsDuring(car));
    car.speed = 60;
    EXPECT_TRUE(drawsDuring(car));
}

}  // namespace

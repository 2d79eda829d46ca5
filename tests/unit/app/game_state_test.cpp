// The game systems' start and stop, the game data at start-up and the scenes' pack groups.
#include "app/game_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/game_random.h"
#include "platform/window/clock.h"
#include "support/working_folder.h"

namespace {

std::vector<int> FirstDraws() {
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(GameRand());
    return draws;
}

TEST(StartSystems, TwoStartsAFewMillisecondsApartSeedDifferently) {
    WorkingFolder folder;
    StartSystems();
    const std::vector<int> first = FirstDraws();
    StopSystems();
    platform::SleepMs(5);
    StartSystems();
    const std::vector<int> second = FirstDraws();
    StopSystems();
    EXPECT_NE(first, second);
}

}  // namespace

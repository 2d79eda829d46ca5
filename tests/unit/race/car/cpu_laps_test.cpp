// Eight cars round every course: the player's machine on autopilot at the back of the grid and
// its seven rivals driven by the CPU, three laps each, on the clock a player races against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/game_random.h"
#include "app/game_state.h"
#include "options/option_data.h"
#include "race/car/racer.h"
#include "race/course/course_collision.h"
#include "race/course/course_cpu_tables.h"
#include "race/course/race_positions.h"
#include "unit/race/car/car_driving_harness.h"

namespace {

constexpr int kRacers = 8;
constexpr int kLaps = 3;
constexpr int kMostStepsWithoutALine = 300;
constexpr int kStepLimit = 60 * 60 * 12;
// Together the grids of these machines hold every machine type 0 to 10.
constexpr int kGridMachines[] = {0, 5, 9};

struct RacerLog {
    int32_t timeLeft = 0;
    int32_t lowestTimeLeft = 0;
    std::vector<int> lapSteps;
    int lapStart = 0;
    int finishStep = -1;
    int wallHitSteps = 0;
    int offCourseSteps = 0;
    int sinceLine = 0;
    int longestWithoutLine = 0;
    int latchedPosition = -1;  // the race position once the finish is latched
    int finishPosition = -1;   // the race position in the step the laps were completed
};

// What a replay would hold of a car each step.
// Compared byte for byte: no padding may hide in it.
struct MotionRecord {
    float x, y, z, heading;
    double speed;
    int32_t section, laps, form, boostCounter, gear;
    float throttle, brake, steering;
};
static_assert(sizeof(MotionRecord) == 4 * 4 + 8 + 5 * 4 + 3 * 4);

class CpuRace {
public:
    // The race runs on the game state's racers, which the race positions rank.
    CpuRace(const DrivingHarness& harness, int machine) : harness_(harness), racers_(g_gameState.racers) {
        g_gameState.machine = machine;
        const CourseCollisionRow& row = g_courseCollision[harness.course()];
        for (int i = 0; i < kRacers; ++i) {
            const int type = i == 0 ? machine : g_rivalMachines[machine][kRivalMachineCount - i];
            float start[3], heading;
            harness.GridSlot(i, start, &heading);
            const auto& checkpoints = harness.checkpoints();
            const auto& sections = harness.sections();
            racers_[i].Init(type, i, i == 0 ? "PLAYER" : g_cpuDriverNames[type],
                            i == 0 ? kDriverLocal : kDriverCpu, kLaps, start, heading,
                            &racers_[0].car, checkpoints.data(),
                            static_cast<int32_t>(checkpoints.size()), sections.data(),
                            static_cast<int32_t>(sections.size()));
            logs_[i].timeLeft = logs_[i].lowestTimeLeft = row.timeLimit;
        }
        racers_[0].SetAutopilot(1);
        for (int i = 1; i < kRacers; ++i) racers_[0].car.AddRival(&racers_[i].car);
    }

    void Step() {
        const CourseCollisionRow& row = g_courseCollision[harness_.course()];
        for (int i = 0; i < kRacers; ++i) {
            CCarState& car = racers_[i].car;
            // A car that has finished drives on, as in a race, but its log is complete.
            const bool racing = car.laps < kLaps;
            racers_[i].Step();
            RacerLog& log = logs_[i];
            if (!racing) continue;
            // The clock runs as the player's: a lap or checkpoint buys time.
            --log.timeLeft;
            if (car.checkpointEvent) log.timeLeft += car.lapEvent ? row.lapBonus : row.checkpointBonus;
            log.lowestTimeLeft = std::min(log.lowestTimeLeft, log.timeLeft);
            log.sinceLine = car.onSection ? 0 : log.sinceLine + 1;
            log.longestWithoutLine = std::max(log.longestWithoutLine, log.sinceLine);
            log.offCourseSteps += !harness_.AllWheelsOnCourse(car);
            log.wallHitSteps += car.wheelWallHit[0] || car.wheelWallHit[1] ||
                                car.wheelWallHit[2] || car.wheelWallHit[3];
            if (car.lapEvent) {
                log.lapSteps.push_back(step_ + 1 - log.lapStart);
                log.lapStart = step_ + 1;
                if (car.laps == kLaps) log.finishStep = step_ + 1;
            }
        }
        RankRacers();
        CheckPositions();
        ++step_;
    }
    bool AllFinished() const {
        for (int i = 0; i < kRacers; ++i)
            if (racers_[i].car.laps < kLaps) return false;
        return true;
    }
    void AppendRecords(std::vector<MotionRecord>& records) const {
        for (int i = 0; i < kRacers; ++i) {
            const CCarState& c = racers_[i].car;
            records.push_back({c.position.x, c.position.y, c.position.z, c.attitude.y, c.speed,
                               c.currentSection, c.laps, c.form, c.boostCounter, c.gear,
                               c.throttle, c.brake, c.steeringInput});
        }
    }

    // Once ranked, the positions are the places 0 to 7; a latched finish keeps its place.
    void CheckPositions() {
        bool onRoute = true, seen[kRacers] = {};
        for (int i = 0; i < kRacers; ++i) onRoute &= racers_[i].car.currentSection >= 0;
        if (!onRoute) return;
        for (int i = 0; i < kRacers; ++i) {
            const CCarState& car = racers_[i].car;
            ASSERT_GE(car.racePosition, 0);
            ASSERT_LT(car.racePosition, kRacers);
            EXPECT_FALSE(seen[car.racePosition]) << "step " << step_ << ", racer " << i;
            seen[car.racePosition] = true;
            RacerLog& log = logs_[i];
            if (log.finishStep == step_ + 1) log.finishPosition = car.racePosition;
            if (log.latchedPosition >= 0) {
                EXPECT_EQ(car.racePosition, log.latchedPosition) << "step " << step_ << ", racer " << i;
            } else if (car.finishedLatched) {
                log.latchedPosition = car.racePosition;
            }
        }
    }

    const CRacer& racer(int i) const { return racers_[i]; }
    const RacerLog& log(int i) const { return logs_[i]; }
    int steps() const { return step_; }

private:
    const DrivingHarness& harness_;
    CRacer* racers_;
    RacerLog logs_[kRacers];
    int step_ = 0;
};

class CpuLaps : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        saved_ = g_optionData;
        options_.SetDefaults();
        g_optionData = &options_;
        GameSrand(17);
    }
    void TearDown() override { g_optionData = saved_; }

    COptionData options_{};
    COptionData* saved_ = nullptr;
};

void PrintRace(const CpuRace& race, int course, int machine) {
    std::vector<int> order;
    for (int i = 0; i < kRacers; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int fa = race.log(a).finishStep, fb = race.log(b).finishStep;
        return (fa < 0 ? 1 << 30 : fa) < (fb < 0 ? 1 << 30 : fb);
    });
    std::printf("course %d, grid of machine %d: finishing order\n", course, machine);
    for (int place = 0; place < kRacers; ++place) {
        const int i = order[place];
        const RacerLog& log = race.log(i);
        std::printf("  %d. racer %d (machine %2d, %-11s) laps", place + 1, i, race.racer(i).machineType,
                    race.racer(i).car.name);
        for (int steps : log.lapSteps) std::printf(" %6.2f s", steps / 60.0);
        std::printf("; wall hits %d, lowest time left %.1f s\n", log.wallHitSteps,
                    log.lowestTimeLeft / 60.0);
    }
}

TEST_P(CpuLaps, EightCarsCompleteThreeLapsOnTheClock) {
    const int course = GetParam();
    DrivingHarness harness(course);
    for (int machine : kGridMachines) {
        SCOPED_TRACE(testing::Message() << "course " << course << ", grid of machine " << machine);
        CpuRace race(harness, machine);
        while (!race.AllFinished() && race.steps() < kStepLimit) race.Step();
        PrintRace(race, course, machine);
        for (int i = 0; i < kRacers; ++i) {
            const RacerLog& log = race.log(i);
            SCOPED_TRACE(testing::Message() << "racer " << i << " (machine "
                                            << race.racer(i).machineType << ")");
            EXPECT_GE(race.racer(i).car.laps, kLaps);
            EXPECT_EQ(log.offCourseSteps, 0);
            EXPECT_LE(log.longestWithoutLine, kMostStepsWithoutALine);
            EXPECT_GT(log.lowestTimeLeft, 0);
            // Crossing the line for the last time, a racer is ranked behind every racer that
            // finished sooner and ahead of every one still racing.
            int sooner = 0, together = 0;
            for (int j = 0; j < kRacers; ++j) {
                sooner += race.log(j).finishStep < log.finishStep;
                together += j != i && race.log(j).finishStep == log.finishStep;
            }
            EXPECT_GE(log.finishPosition, sooner);
            EXPECT_LE(log.finishPosition, sooner + together);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllCourses, CpuLaps, testing::Range(0, kCourseCount));

std::vector<MotionRecord> RaceRecords(uint32_t seed) {
    DrivingHarness harness(2);
    GameSrand(seed);
    CpuRace race(harness, 0);
    std::vector<MotionRecord> records;
    for (int step = 0; step < 1800; ++step) {
        race.Step();
        race.AppendRecords(records);
    }
    return records;
}

TEST_F(CpuLaps, TheSameSeedGivesTheSameRaceAtTheHardestDifficulty) {
    options_.SetDifficulty(3);
    const std::vector<MotionRecord> first = RaceRecords(99);
    const std::vector<MotionRecord> second = RaceRecords(99);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(MotionRecord)), 0);
    // The throttle is drawn from the game's random sequence, so another seed races otherwise.
    const std::vector<MotionRecord> other = RaceRecords(100);
    EXPECT_NE(std::memcmp(first.data(), other.data(), first.size() * sizeof(MotionRecord)), 0);
}

}  // namespace

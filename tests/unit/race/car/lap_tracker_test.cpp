// The lap tracker on a straight fixture route: section i is the line across x = 100 i.
#include <gtest/gtest.h>

#include <vector>

#include "app/game_state.h"
#include "race/car/car_state.h"
#include "race/car/lap_tracker.h"
#include "race/course/course_collision.h"

namespace {

// Drives one car along a straight row of 20 section lines and checks what its tracker records:
// crossed sections, checkpoint and lap events, finishing, direction and timing within a step. The
// fixture rebuilds the route and the car before a test; Move places the car at both ends of a step
// and runs TrackLap once, and the Cross helpers build on it. Tracker state carries over from call
// to call, so the lap tests cross section 0 once before a lap can count. The boost test stands
// apart, with cars of its own.
constexpr int kSections = 20;

class LapTracker : public testing::Test {
protected:
    void SetUp() override {
        g_gameState.course = 0;
        for (int i = 0; i < kSections; ++i) {
            const float x = 100.0f * i;
            const float kind = i == 0 ? kRouteKindStart : (i == 5 || i == 10) ? kRouteKindCheckpoint : 0;
            sections_.push_back({i, kind, {x, 0, 300}, {x, 0, -300}});
        }
        // Checkpoint numbers in the tests are indices into this list: 0 is the start line, 1 is
        // section 5 and 2 is section 10.
        checkpoints_ = {sections_[0], sections_[5], sections_[10]};
        const float grid[3] = {-50.0f, 0, 0};
        car_.Reset(1, 0, "FIXTURE", kDriverCpu, grid, 0);
        car_.InitLapTracker(3, checkpoints_.data(), 3, sections_.data(), kSections);
    }

    // One step from `fromX` to `toX`, at the speed that covers it in one step.
    void Move(float fromX, float toX) {
        car_.previousPosition = {fromX, 0, 0};
        car_.position = {toX, 0, 0};
        // Speed is six times the distance of a step: 20 units give 120, and a backwards move gives
        // a negative speed.
        car_.speed = (toX - fromX) * 6;
        car_.TrackLap();
    }
    void Cross(int section) { Move(100.0f * section - 10, 100.0f * section + 10); }
    void CrossBackwards(int section) { Move(100.0f * section + 10, 100.0f * section - 10); }
    // The car jumps from 10 past one line to 10 before the next; the gap is no tracked step,
    // because Move sets both positions.
    void CrossRange(int first, int last) {
        for (int i = first; i <= last; ++i) Cross(i);
    }
    // From the grid over the start line and round one lap.
    void DriveLap() {
        CrossRange(1, kSections - 1);
        Cross(0);
    }

    std::vector<CourseSection> sections_;
    std::vector<CourseSection> checkpoints_;
    CCarState car_;
};

TEST_F(LapTracker, TwoLinesInOneStepGiveTheHigherIndex) {
    Move(150, 350);
    EXPECT_EQ(car_.currentSection, 3);
    EXPECT_EQ(car_.previousSection, -1);
    EXPECT_EQ(car_.onSection, 1);
    EXPECT_FLOAT_EQ(car_.crossingPoint[0], 300);
    // No line lies between 360 and 380, so onSection drops to 0 while currentSection keeps 3; the
    // next line, at 400, is 20 away.
    Move(360, 380);
    EXPECT_EQ(car_.onSection, 0);
    EXPECT_EQ(car_.currentSection, 3);
    // The distance to the middle of section 4's line.
    EXPECT_FLOAT_EQ(car_.nextSectionDistance, 20);
}

TEST_F(LapTracker, WrongWayByCourseAndSectionCount) {
    struct Case {
        int course, count, previous, current;
        bool backwards;
    };
    // With 157 sections a drop from 5 to 3 is backwards, but 150 to 3 is a pass over the start.
    // From 0, a jump to 78 still counts as forwards and one to 79 as backwards. The course matters
    // too: 16 to 14 is accepted on course 6 and backwards on course 11.
    const Case cases[] = {
        {0, 157, 5, 3, true},     {0, 157, 150, 3, false},  {0, 157, 3, 150, true},
        {0, 157, 78, 0, false},   {0, 157, 0, 79, true},    {0, 157, 0, 78, false},
        {0, 157, -1, 3, false},   {0, 157, 3, 3, false},    {6, 157, 16, 14, false},
        {6, 157, 18, 17, true},   {8, 400, 70, 63, false},  {8, 400, 365, 350, false},
        {8, 400, 62, 60, true},   {10, 157, 18, 16, false}, {11, 157, 16, 14, true},
    };
    for (const Case& c : cases) {
        g_gameState.course = c.course;
        car_.sectionCount = c.count;
        car_.previousSection = c.previous;
        car_.currentSection = c.current;
        EXPECT_EQ(car_.IsGoingBackwards(), c.backwards)
            << "course " << c.course << ", " << c.previous << " -> " << c.current;
    }
}

TEST_F(LapTracker, TheFirstStartCrossingCountsNothingButPassesTheStart) {
    EXPECT_EQ(car_.startPassed, 0);
    Cross(0);
    EXPECT_EQ(car_.currentSection, 0);
    EXPECT_EQ(car_.checkpointEvent, 0);
    EXPECT_EQ(car_.lapEvent, 0);
    EXPECT_EQ(car_.laps, 0);
    EXPECT_EQ(car_.nextCheckpoint, 1);
    EXPECT_EQ(car_.startPassed, 1);
}

TEST_F(LapTracker, ALapCountsAfterTheCheckpointsInOrder) {
    Cross(0);
    CrossRange(1, 4);
    Cross(5);
    EXPECT_EQ(car_.checkpointEvent, 1);
    EXPECT_EQ(car_.lastCheckpoint, 1);
    EXPECT_EQ(car_.nextCheckpoint, 2);
    Cross(6);
    EXPECT_EQ(car_.checkpointEvent, 0);  // an event lasts one step
    CrossRange(7, 10);
    EXPECT_EQ(car_.previousCheckpoint, 1);
    EXPECT_EQ(car_.lastCheckpoint, 2);
    EXPECT_EQ(car_.nextCheckpoint, 0);
    CrossRange(11, kSections - 1);
    // Lowered to 1 to leave room for the boost a lap adds; a full stock would stay at its maximum
    // and hide it.
    const int32_t boosts = car_.boostsRemaining = 1;
    Cross(0);
    EXPECT_EQ(car_.lapEvent, 1);
    EXPECT_EQ(car_.checkpointEvent, 1);
    EXPECT_EQ(car_.laps, 1);
    EXPECT_EQ(car_.nextCheckpoint, 1);
    EXPECT_EQ(car_.boostsRemaining, boosts + 1);
    Cross(1);
    EXPECT_EQ(car_.lapEvent, 0);
}

TEST_F(LapTracker, OutOfOrderOrBackwardsCrossingsGiveNoEvent) {
    Cross(0);
    CrossRange(1, 4);
    Cross(10);  // checkpoint 2 while 1 is expected
    EXPECT_EQ(car_.checkpointEvent, 0);
    EXPECT_EQ(car_.nextCheckpoint, 1);
    CrossRange(11, kSections - 1);
    Cross(0);
    EXPECT_EQ(car_.lapEvent, 0);
    EXPECT_EQ(car_.laps, 0);

    CrossRange(1, 4);
    Cross(6);
    CrossBackwards(5);  // the expected checkpoint, driven the wrong way
    EXPECT_EQ(car_.currentSection, 5);
    EXPECT_EQ(car_.checkpointEvent, 0);
    EXPECT_EQ(car_.nextCheckpoint, 1);
}

TEST_F(LapTracker, StartPassedEvenWhenTheStartEntryWasUnexpected) {
    Cross(0);
    // The first crossing already set the flag; clearing it shows that a later one sets it again
    // with checkpoint 1 still expected.
    car_.startPassed = 0;
    CrossRange(1, 4);
    CrossRange(6, kSections - 1);  // checkpoint 1 missed
    Cross(0);
    EXPECT_EQ(car_.checkpointEvent, 0);
    EXPECT_EQ(car_.startPassed, 1);
}

TEST_F(LapTracker, FinishedAtTheFourthLapOfThree) {
    Cross(0);
    for (int lap = 1; lap <= 4; ++lap) {
        DriveLap();
        EXPECT_EQ(car_.laps, lap);
        // The limit is 3 and the lap count must exceed it: 1, 2 and 3 leave the car racing, 4
        // finishes it.
        EXPECT_EQ(car_.finished, lap == 4) << lap;
    }
}

TEST_F(LapTracker, EmptyListsGiveNoEvents) {
    car_.InitLapTracker(3, nullptr, 0, nullptr, 0);
    Cross(0);
    EXPECT_EQ(car_.onSection, 0);
    EXPECT_EQ(car_.currentSection, -1);
    // A table past what the racers can hold is not tracked.
    std::vector<CourseSection> huge(kMaxSections + 1, sections_[3]);
    car_.InitLapTracker(3, checkpoints_.data(), 3, huge.data(), kMaxSections + 1);
    Cross(3);
    EXPECT_EQ(car_.onSection, 0);
}

TEST(LapTrackerBoosts, AddBoostsStopsAtTheMachinesMaximum) {
    struct Case {
        int32_t remaining, count, expected;
    };
    const int32_t most = g_machineSpecs[0].boostsPerRace;
    // The cases are worked out for a maximum of 3: 2 + 5 would be 7 and stops at 3, while 1 + 1
    // gives 2.
    ASSERT_EQ(most, 3);
    for (const Case& c : {Case{3, 1, 3}, Case{1, 1, 2}, Case{2, 5, 3}, Case{0, 1, 1}}) {
        CCarState car;
        const float origin[3] = {0, 0, 0};
        car.Reset(0, 0, "B", kDriverLocal, origin, 0);
        car.boostsRemaining = c.remaining;
        car.AddBoosts(c.count);
        EXPECT_EQ(car.boostsRemaining, c.expected) << c.remaining << " + " << c.count;
    }
}

TEST_F(LapTracker, LineTimingIsTheShareOfTheStepBeyondTheLine) {
    struct Case {
        float fromX, toX;
        double speed;
        float lineDistance, subStep;
    };
    // A whole step counts 16.667. With 19 of 20 units beyond the line the time is 0.95 of that,
    // 15.833. Speed 30 covers 5 units a step, less than the 10 beyond the line, so the time is 0.
    const Case cases[] = {
        {-10, 10, 120, 10, 8.333333f},  // half the step beyond the line
        {-1, 19, 120, 19, 15.833333f},
        {-10, 10, 30, 10, 0},           // further than the speed covers in a step
        {-10, 10, 0, 10, 0},            // standing still
    };
    for (const Case& c : cases) {
        // Restarts the route and the car for each case. The call appends 20 more sections, but the
        // first 20 stay the same and only those are handed to the tracker.
        SetUp();
        Cross(0);
        CrossRange(1, kSections - 1);
        car_.previousPosition = {c.fromX, 0, 0};
        car_.position = {c.toX, 0, 0};
        car_.speed = c.speed;
        car_.TrackLap();
        ASSERT_EQ(car_.lapEvent, 1);
        EXPECT_FLOAT_EQ(car_.lineDistance, c.lineDistance);
        EXPECT_NEAR(car_.subStepTime, c.subStep, 1e-4f) << c.fromX << " at " << c.speed;
    }
}

}  // namespace

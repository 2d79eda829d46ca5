/*
 * Checks how frame counts are split for the clock, and the record tables kept per course:
 * all-time, this week and the week before. Results go in through AddRaceRecord and AddLapRecord,
 * which take course and machine from g_gameState and return the slot reached, or -1 when nothing
 * changes. A machine holds one row in each half of a table, so a better time moves its row up and
 * the passed rows down. Clock and time zone are pinned first, because the weekly tables turn over
 * by the local calendar.
 */
#include "race/records/course_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "app/game_state.h"

namespace {

struct Split {
    int32_t minutes, seconds, milliseconds;
    bool operator==(const Split&) const = default;
};

Split SplitOf(int32_t frames, int32_t offset) {
    Split s;
    SplitFrameTime(frames, offset, s.minutes, s.seconds, s.milliseconds);
    return s;
}

TEST(SplitFrameTime, ReadsFramesAsTheClockShowsThem) {
    // Sixty frames make a second and fractions of a millisecond are cut: 35998 leaves 58 / 60 =
    // 966 ms. From 35999 on the clock stands at 9:59.999, and the offset of 500 at 36000 takes
    // nothing away. Below that the offset is subtracted: 3601 is 1:00.016, less 20 ms gives
    // 0:59.996.
    const struct {
        int32_t frames, offset;
        Split shown;
    } cases[] = {
        {0, 0, {0, 0, 0}},
        {3, 0, {0, 0, 50}},
        {60, 0, {0, 1, 0}},
        {32400, 0, {9, 0, 0}},
        {35998, 0, {9, 59, 966}},
        {35999, 0, {9, 59, 999}},
        {36000, 0, {9, 59, 999}},
        {36000, 500, {9, 59, 999}},
        {100000, 0, {9, 59, 999}},
        // An offset past the frame's milliseconds borrows from the seconds, then the minutes.
        {3601, 20, {0, 59, 996}},
        {3600, 1, {0, 59, 999}},
        {61, 0, {0, 1, 16}},
        {61, 17, {0, 0, 999}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitOf(c.frames, c.offset), c.shown) << c.frames << " less " << c.offset;
}

// Each test starts from the default all-time tables, fresh weekly ones, course 4, machine 0 and a
// fixed moment.
class CourseRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords,
                    sizeof kDefaultCourseRecords);
        ResetWeeklyRecords();
        g_gameState.course = 4;
        g_gameState.machine = 0;
        previousClock_ = g_calendarClock;
        // The lambda captures nothing and reads the static s_now, so a test moves time by writing
        // to that value.
        g_calendarClock = [] { return s_now; };
        s_now = 1800000000;  // a Friday in 2027
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_) previousTz_ = tz;
        // Central Europe with its summer time, written out so no time-zone file matters.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library read the new TZ; localtime_r need not do so by itself.
        tzset();
    }
    void TearDown() override {
        g_calendarClock = previousClock_;
        if (hadTz_)
            setenv("TZ", previousTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static CCourseRecord& AllTime() { return g_gameState.allTimeRecords[g_gameState.course]; }

    static int64_t s_now;
    CalendarClock previousClock_ = nullptr;
    bool hadTz_ = false;
    std::string previousTz_;
};

int64_t CourseRecordsTest::s_now = 0;

TEST_F(CourseRecordsTest, EqualTimeIsAcceptedAndMovesNothing) {
    g_gameState.machine = 2;  // slot 1 in the defaults
    // The equal time is taken in machine 2's own slot: it does not pass slot 0, yet boosts, laps
    // and date are overwritten.
    EXPECT_EQ(AddRaceRecord(32400, 0, 1, 5), 1);
    EXPECT_EQ(AllTime().raceMachine[0], 0);
    EXPECT_EQ(AllTime().raceMachine[1], 2);
    EXPECT_EQ(AllTime().raceBoosts[1], 1);
    EXPECT_EQ(AllTime().raceLaps[1], 5);
    EXPECT_EQ(AllTime().raceDate[1], uint32_t(s_now));
}

TEST_F(CourseRecordsTest, LaterTimeChangesNothing) {
    CourseRecordTable before;
    std::memcpy(before, g_gameState.allTimeRecords, sizeof before);
    CourseRecordTable weekBefore;
    std::memcpy(weekBefore, g_gameState.weekRecords, sizeof weekBefore);
    g_gameState.weekStamp = 0;
    EXPECT_EQ(AddRaceRecord(32401, 0, 0, 3), -1);
    // The offset is subtracted, so -17 makes the time 17 ms later than 10800 flat, and it is
    // refused.
    EXPECT_EQ(AddLapRecord(10800, -17), -1);
    EXPECT_EQ(std::memcmp(before, g_gameState.allTimeRecords, sizeof before), 0);
    EXPECT_EQ(std::memcmp(weekBefore, g_gameState.weekRecords, sizeof weekBefore), 0);
}

TEST_F(CourseRecordsTest, LastToFirstCarriesItsBoostsAndLaps) {
    g_gameState.machine = 14;  // slot 14 in the defaults
    EXPECT_EQ(AddRaceRecord(20000, 300, 7, 5), 0);
    EXPECT_EQ(AllTime().raceMachine[0], 14);
    EXPECT_EQ(AllTime().raceFrames[0], 20000);
    EXPECT_EQ(AllTime().raceMsOffset[0], 300);
    EXPECT_EQ(AllTime().raceBoosts[0], 7);
    EXPECT_EQ(AllTime().raceLaps[0], 5);
    // Everyone else moved down one place, in their order.
    const int32_t order[] = {14, 0, 2, 1, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (int slot = 0; slot < kRecordSlots; ++slot)
        EXPECT_EQ(AllTime().raceMachine[slot], order[slot]) << slot;
    // The week's table took the same entry; the lap half and other courses did not move.
    EXPECT_EQ(g_gameState.weekRecords[4].raceMachine[0], 14);
    EXPECT_EQ(AllTime().lapMachine[0], 0);
    EXPECT_EQ(g_gameState.allTimeRecords[5].raceMachine[0], 0);
    EXPECT_EQ(AddLapRecord(9000, 0), 0);
    EXPECT_EQ(AllTime().lapMachine[0], 14);
}

TEST_F(CourseRecordsTest, CourseOrMachineOutOfRangeInsertsNothing) {
    CourseRecordTable before;
    std::memcpy(before, g_gameState.allTimeRecords, sizeof before);
    // Each row puts one of the two out of range and keeps the other valid, so each limit is tested
    // alone. AllTime is not called here, as it would index with the bad course.
    for (auto [course, machine] : {std::pair{-1, 0}, {12, 0}, {4, -1}, {4, 15}}) {
        g_gameState.course = course;
        g_gameState.machine = machine;
        EXPECT_EQ(AddRaceRecord(100, 0, 0, 3), -1);
        EXPECT_EQ(AddLapRecord(100, 0), -1);
    }
    EXPECT_EQ(std::memcmp(before, g_gameState.allTimeRecords, sizeof before), 0);
}

TEST_F(CourseRecordsTest, ManyRandomInsertionsKeepEveryMachineOnceAndInOrder) {
    // The fixed seed repeats the same run each time. Odd rounds add race times and even rounds lap
    // times, so both halves get filled.
    std::mt19937 random(23);
    for (int round = 0; round < 5000; ++round) {
        g_gameState.course = int32_t(random() % kCourseCount);
        g_gameState.machine = int32_t(random() % kMachineTypeCount);
        const int32_t frames = int32_t(random() % 36001);
        const int32_t offset = int32_t(random() % 1000);
        const int32_t slot =
            round % 2 ? AddRaceRecord(frames, offset, 3, 3) : AddLapRecord(frames, offset);
        if (slot >= 0) {
            const CCourseRecord& r = AllTime();
            EXPECT_EQ(round % 2 ? r.raceMachine[slot] : r.lapMachine[slot], g_gameState.machine);
        }
    }
    for (CourseRecordTable* table : {&g_gameState.allTimeRecords, &g_gameState.weekRecords}) {
        CourseRecordTable copy;
        std::memcpy(copy, *table, sizeof copy);
        // Runs on a copy, so a repair could not alter the tables being checked; 0 says that
        // nothing had to be restored.
        EXPECT_EQ(RestoreDamagedRecords(copy), 0);
        for (const CCourseRecord& r : *table)
            for (int slot = 1; slot < kRecordSlots; ++slot) {
                // Equal frame counts may stand next to each other, since the millisecond offset
                // can still part them.
                EXPECT_LE(r.raceFrames[slot - 1], r.raceFrames[slot]);
                EXPECT_LE(r.lapFrames[slot - 1], r.lapFrames[slot]);
            }
    }
}

// Seconds since 1970 of a local time in the pinned zone.
int64_t Local(int year, int month, int day, int hour, int minute) {
    // tm counts years from 1900 and months from 0. A tm_isdst of -1 lets mktime decide on summer
    // time by the zone, so call this only after the fixture has pinned TZ.
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return int64_t(mktime(&t));
}

TEST_F(CourseRecordsTest, WeeksRotateByTheLocalCalendar) {
    // Weeks run from Sunday 0:00 local time. 16 January 2027 is a Saturday, so one minute after
    // 23:59 a new week starts. The week from 28 March has 167 hours and the one from 31 October
    // 169, so counting in blocks of 168 hours would drift off midnight. Times in 2040 no longer
    // fit in signed 32-bit seconds.
    const struct {
        const char* what;
        int64_t first, second;
        bool currentKept, previousFromCurrent;
    } cases[] = {
        {"same week", Local(2027, 1, 11, 9, 0), Local(2027, 1, 16, 23, 59), true, false},
        {"Sunday starts a week", Local(2027, 1, 16, 23, 59), Local(2027, 1, 17, 0, 0), false, true},
        {"seven days on", Local(2027, 1, 13, 12, 0), Local(2027, 1, 20, 12, 0), false, true},
        {"fourteen days on", Local(2027, 1, 13, 12, 0), Local(2027, 1, 27, 12, 0), false, false},
        {"week of the change to summer time", Local(2027, 3, 24, 12, 0), Local(2027, 3, 31, 12, 0),
         false, true},
        {"same week across the change to winter time", Local(2027, 10, 31, 1, 0),
         Local(2027, 11, 6, 22, 0), true, false},
        {"past 2038", Local(2040, 6, 5, 10, 0), Local(2040, 6, 12, 10, 0), false, true},
        {"same week in 2040", Local(2040, 6, 4, 10, 0), Local(2040, 6, 9, 10, 0), true, false},
    };
    for (const auto& c : cases) {
        SetUp();
        s_now = c.first;
        g_gameState.machine = 3;
        ASSERT_EQ(AddLapRecord(5000, 0), 0) << c.what;
        EXPECT_EQ(g_gameState.weekRecords[4].lapMachine[0], 3) << c.what;
        tm local{};
        const time_t stamp = time_t(int64_t(g_gameState.weekStamp));
        localtime_r(&stamp, &local);
        EXPECT_EQ(local.tm_wday, 0) << c.what;
        EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0) << c.what;

        s_now = c.second;
        RotateWeeklyRecords(g_calendarClock());
        EXPECT_EQ(g_gameState.weekRecords[4].lapMachine[0] == 3, c.currentKept) << c.what;
        // After fourteen days both flags are false: a whole week passed in between, so the old
        // table is not last week's either.
        EXPECT_EQ(g_gameState.previousWeekRecords[4].lapMachine[0] == 3, c.previousFromCurrent)
            << c.what;
        EXPECT_EQ(g_gameState.allTimeRecords[4].lapMachine[0], 3) << c.what;
    }
}

}  // namespace

/*
 * Keeps the best race and lap times per course, one entry per machine, in all-time, this week's
 * and last week's tables. AddRaceRecord and AddLapRecord share AddRecord, which rotates the weekly
 * tables by the clock and then inserts the time into the all-time and current week tables.
 * RecordHalf lets the same code serve both halves of a block. The tables live in g_gameState; an
 * insertion relies on each machine appearing once per half, which RestoreDamagedRecords
 * re-establishes.
 */
#include "race/records/course_records.h"

#include <cstring>
#include <ctime>
#include <utility>

#include "app/game_state.h"

namespace {

// Each machine must appear exactly once, or the defaults would fail IsHalfValid themselves.
constexpr int32_t kDefaultMachineOrder[kRecordSlots] = {0, 2, 1,  4,  3,  5,  6, 7,
                                                        8, 9, 10, 11, 12, 13, 14};
constexpr int32_t kDefaultRaceFrames = 32400;  // 9'00"000
constexpr int32_t kDefaultLapFrames = 10800;   // 3'00"000
constexpr int32_t kDefaultBoosts = 3;
constexpr int32_t kDefaultLaps = 3;

constexpr CCourseRecord MakeDefaultCourseRecord() {
    // The value-initialisation leaves the offsets and dates at 0, which the loop does not set.
    CCourseRecord record{};
    for (int slot = 0; slot < kRecordSlots; ++slot) {
        record.raceMachine[slot] = kDefaultMachineOrder[slot];
        record.raceFrames[slot] = kDefaultRaceFrames;
        record.raceBoosts[slot] = kDefaultBoosts;
        record.raceLaps[slot] = kDefaultLaps;
        record.lapMachine[slot] = kDefaultMachineOrder[slot];
        record.lapFrames[slot] = kDefaultLapFrames;
    }
    return record;
}

constexpr CCourseRecord kDefaultCourseRecord = MakeDefaultCourseRecord();

}  // namespace

const CourseRecordTable kDefaultCourseRecords = {
    kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord,
    kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord,
    kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord,
};

namespace {

int64_t SystemCalendarClock() {
    return int64_t(std::time(nullptr));
}

// A stamp this far before the week start is one week old, this much further two or more: the
// half-week margins keep a daylight-saving hour from counting as a week.
constexpr int64_t kOneWeekMargin = 302400;
// 10.5 days, against 3.5 for the smaller margin: a stamp exactly 7 days before the week start
// falls between them and counts as one week old.
constexpr int64_t kTwoWeeksMargin = 907200;

// A time as the player reads it, for comparing two entries.
struct ShownTime {
    int32_t minutes, seconds, milliseconds;
    bool operator>(const ShownTime& other) const {
        if (minutes != other.minutes) return minutes > other.minutes;
        if (seconds != other.seconds) return seconds > other.seconds;
        return milliseconds > other.milliseconds;
    }
};

ShownTime Shown(int32_t frames, int32_t msOffset) {
    ShownTime time;
    SplitFrameTime(frames, msOffset, time.minutes, time.seconds, time.milliseconds);
    return time;
}

// The parallel arrays of one half of a block; the race half carries boosts and laps too.
struct RecordHalf {
    int32_t* machine;
    int32_t* frames;
    int32_t* msOffset;
    uint32_t* date;
    int32_t* boosts;
    int32_t* laps;
};

// The half points into the record, so writes through it change the record itself, which must
// outlive it.
RecordHalf RaceHalf(CCourseRecord& record) {
    return {record.raceMachine, record.raceFrames, record.raceMsOffset,
            record.raceDate,    record.raceBoosts, record.raceLaps};
}

RecordHalf LapHalf(CCourseRecord& record) {
    // The null boosts pointer marks a lap half; the code tests it alone before touching boosts or
    // laps.
    return {record.lapMachine, record.lapFrames, record.lapMsOffset,
            record.lapDate,    nullptr,          nullptr};
}

void SwapEntries(const RecordHalf& half, int a, int b) {
    std::swap(half.machine[a], half.machine[b]);
    std::swap(half.frames[a], half.frames[b]);
    std::swap(half.msOffset[a], half.msOffset[b]);
    std::swap(half.date[a], half.date[b]);
    if (half.boosts) {
        std::swap(half.boosts[a], half.boosts[b]);
        std::swap(half.laps[a], half.laps[b]);
    }
}

int SlotOfMachine(const RecordHalf& half, int32_t machine) {
    int found = 0;
    for (int slot = 0; slot < kRecordSlots; ++slot)
        if (half.machine[slot] == machine) found = slot;
    return found;
}

int32_t InsertRecord(const RecordHalf& half, int32_t machine, int32_t frames, int32_t msOffset,
                     uint32_t date, int32_t boosts, int32_t laps) {
    int slot = SlotOfMachine(half, machine);
    // Times are compared as displayed, so an equal time replaces the old entry along with its
    // date, and only a visibly slower one is refused.
    if (Shown(frames, msOffset) > Shown(half.frames[slot], half.msOffset[slot])) return -1;
    half.frames[slot] = frames;
    half.msOffset[slot] = msOffset;
    half.date[slot] = date;
    if (half.boosts) {
        half.boosts[slot] = boosts;
        half.laps[slot] = laps;
    }
    // The entry climbs past slower ones by frames alone. Equal frames stop it: 5000 in slot 3,
    // below 5200 and then 5000, ends in slot 2, behind the older equal time.
    for (; slot > 0 && half.frames[slot - 1] > frames; --slot) SwapEntries(half, slot - 1, slot);
    return SlotOfMachine(half, machine);
}

int32_t AddRecord(RecordHalf (*halfOf)(CCourseRecord&), int32_t frames, int32_t msOffset,
                  int32_t boosts, int32_t laps) {
    const int32_t course = g_gameState.course;
    const int32_t machine = g_gameState.machine;
    if (course < 0 || course >= kCourseCount || machine < 0 || machine >= kMachineTypeCount)
        return -1;
    const int64_t now = g_calendarClock();
    // Rotation comes first so that the first time of a new week enters a fresh table instead of
    // being moved into last week's.
    RotateWeeklyRecords(now);
    const int32_t result = InsertRecord(halfOf(g_gameState.allTimeRecords[course]), machine, frames,
                                        msOffset, uint32_t(now), boosts, laps);
    // Only the all-time slot is returned; the weekly result is dropped.
    InsertRecord(halfOf(g_gameState.weekRecords[course]), machine, frames, msOffset, uint32_t(now),
                 boosts, laps);
    return result;
}

bool IsHalfValid(const RecordHalf& half) {
    bool seen[kMachineTypeCount] = {};
    for (int slot = 0; slot < kRecordSlots; ++slot) {
        const int32_t machine = half.machine[slot];
        // The range is tested before the number indexes seen; a repeated machine fails the whole
        // half.
        if (machine < 0 || machine >= kMachineTypeCount || seen[machine]) return false;
        seen[machine] = true;
        if (half.frames[slot] < 0 || half.frames[slot] > kRecordFrameLimit) return false;
        if (half.msOffset[slot] < 0 || half.msOffset[slot] > 999) return false;
    }
    return true;
}

// Copies the default entries of one half over a damaged one.
void RestoreHalf(const RecordHalf& half, RecordHalf (*halfOf)(CCourseRecord&)) {
    // halfOf needs a record it may write to, so the constant defaults are copied first.
    CCourseRecord defaults = kDefaultCourseRecord;
    const RecordHalf source = halfOf(defaults);
    const size_t bytes = sizeof(int32_t) * kRecordSlots;
    std::memcpy(half.machine, source.machine, bytes);
    std::memcpy(half.frames, source.frames, bytes);
    std::memcpy(half.msOffset, source.msOffset, bytes);
    std::memcpy(half.date, source.date, bytes);
    if (half.boosts) {
        std::memcpy(half.boosts, source.boosts, bytes);
        std::memcpy(half.laps, source.laps, bytes);
    }
}

}  // namespace

CalendarClock g_calendarClock = SystemCalendarClock;

void SplitFrameTime(int32_t frames, int32_t msOffset, int32_t& minutes, int32_t& seconds,
                    int32_t& milliseconds) {
    // This 9'59"999 stays as the answer for frames at or next to the limit and for times of ten
    // minutes or more.
    minutes = 9;
    seconds = 59;
    milliseconds = 999;
    if (frames == kRecordFrameLimit) return;
    const int32_t wholeSeconds = frames / 60;
    int32_t m = (wholeSeconds / 60) % 100;
    int32_t s = wholeSeconds % 60;
    // 5000 frames give 1'23"333. An offset of 400 makes the milliseconds -67, and the loops below
    // borrow a second: 1'22"933. The 64-bit step keeps the product from overflowing.
    int32_t ms = int32_t(int64_t(double(frames) * 16.666666666666668) % 1000) - msOffset;
    while (ms < 0) {
        ms += 1000;
        --s;
    }
    while (s < 0) {
        s += 60;
        --m;
    }
    if (frames > kRecordFrameLimit - 2 || m >= 10) return;
    minutes = m;
    seconds = s;
    milliseconds = ms;
}

int32_t AddRaceRecord(int32_t frames, int32_t msOffset, int32_t boosts, int32_t laps) {
    return AddRecord(RaceHalf, frames, msOffset, boosts, laps);
}

int32_t AddLapRecord(int32_t frames, int32_t msOffset) {
    return AddRecord(LapHalf, frames, msOffset, 0, 0);
}

void RotateWeeklyRecords(int64_t now) {
    const time_t clock = time_t(now);
    tm local{};
    localtime_r(&clock, &local);
    // Steps back to local Sunday midnight, as tm_wday is 0 on Sunday: Wednesday 10:00 lies 82
    // hours, or 295200 seconds, after it.
    const int64_t weekStart =
        now -
        (((int64_t(local.tm_wday) * 24 + local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec);
    const int64_t stamp = g_gameState.weekStamp;
    // The older case is tested first because such a stamp would also pass the one-week test. Both
    // tables are then stale, so both go back to the defaults.
    if (stamp < weekStart - kTwoWeeksMargin) {
        std::memcpy(g_gameState.weekRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
        std::memcpy(g_gameState.previousWeekRecords, kDefaultCourseRecords,
                    sizeof kDefaultCourseRecords);
    } else if (stamp < weekStart - kOneWeekMargin) {
        // This week's table must be copied before the next statement overwrites it.
        std::memcpy(g_gameState.previousWeekRecords, g_gameState.weekRecords,
                    sizeof g_gameState.weekRecords);
        std::memcpy(g_gameState.weekRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
    }
    // Stored on every call; within the same week the tables stay and only the stamp is refreshed.
    g_gameState.weekStamp = uint32_t(weekStart);
}

int RestoreDamagedRecords(CourseRecordTable& table) {
    int restored = 0;
    for (CCourseRecord& record : table) {
        // The halves are judged apart, so a bad lap half does not cost the course its race times.
        // The count returned is of halves, not courses.
        for (RecordHalf (*halfOf)(CCourseRecord&) : {RaceHalf, LapHalf}) {
            const RecordHalf half = halfOf(record);
            if (IsHalfValid(half)) continue;
            RestoreHalf(half, halfOf);
            ++restored;
        }
    }
    return restored;
}

void ResetWeeklyRecords() {
    // A stamp of 0 is far older than two weeks, so the next rotation writes the defaults again and
    // sets a real week start.
    g_gameState.weekStamp = 0;
    std::memcpy(g_gameState.weekRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
    std::memcpy(g_gameState.previousWeekRecords, kDefaultCourseRecords,
                sizeof kDefaultCourseRecords);
}

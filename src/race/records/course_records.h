// The course record tables: per course the best race and lap time of every machine type, kept
// all-time, for the current week and for the previous week, and stored whole in "save.dat".
#pragma once

#include <cstddef>
#include <cstdint>

#include "race/car/machine_specs.h"

constexpr int kCourseCount = 12;
// One slot per machine type; slot 0 holds the best time.
constexpr int kRecordSlots = kMachineTypeCount;

// One course's block, parallel arrays ordered by frame count, fewest first. A time is a
// frame count (60 a second) less a millisecond offset; dates are seconds since 1970, unsigned
// so that they run on past 2038.
struct CCourseRecord {
    int32_t raceMachine[kRecordSlots];
    int32_t raceFrames[kRecordSlots];
    int32_t raceMsOffset[kRecordSlots];
    uint32_t raceDate[kRecordSlots];
    int32_t raceBoosts[kRecordSlots];
    int32_t raceLaps[kRecordSlots];
    int32_t lapMachine[kRecordSlots];
    int32_t lapFrames[kRecordSlots];
    int32_t lapMsOffset[kRecordSlots];
    uint32_t lapDate[kRecordSlots];
};

constexpr size_t kCourseRecordBytes = 600;
static_assert(sizeof(CCourseRecord) == kCourseRecordBytes);

using CourseRecordTable = CCourseRecord[kCourseCount];

extern const CourseRecordTable kDefaultCourseRecords;

constexpr int32_t kRecordFrameLimit = 36000;  // 10'00"000, shown as 9'59"999

// The calendar clock the records read, seconds since 1970; tests put their own in its place.
using CalendarClock = int64_t (*)();
extern CalendarClock g_calendarClock;

// Minutes, seconds and milliseconds of a time, capped at 9'59"999.
void SplitFrameTime(int32_t frames, int32_t msOffset, int32_t& minutes, int32_t& seconds,
                    int32_t& milliseconds);

// Offer the current machine's race or lap time on the current course to the all-time and the
// current week's table. The result is the slot the machine holds in the all-time table
// afterwards (0 = course record), or -1 when the time does not beat its entry there.
int32_t AddRaceRecord(int32_t frames, int32_t msOffset, int32_t boosts, int32_t laps);
int32_t AddLapRecord(int32_t frames, int32_t msOffset);

// Starts a new record week when now falls in a later local week than the stamp: one week on,
// the current week becomes the previous one; two or more, both start afresh.
void RotateWeeklyRecords(int64_t now);
// Week stamp 0 and both weekly tables back to the defaults.
void ResetWeeklyRecords();

// A race or lap half of a course that does not list machines 0..14 once each, with frames
// 0..36,000 and offsets 0..999, goes back to its defaults; the rest is kept. Returns how many
// halves were replaced.
int RestoreDamagedRecords(CourseRecordTable& table);

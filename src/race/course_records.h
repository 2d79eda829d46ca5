// The course record tables: per course the best race and lap time of every machine type, kept
// all-time, for the current week and for the previous week, and stored whole in "save.dat".
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCourseCount = 12;
// One slot per machine type; slot 0 holds the best time.
constexpr int kRecordSlots = 15;

// One course's block, parallel arrays ordered by frame count, fewest first. A time is a
// frame count (60 a second) less a millisecond offset; dates are seconds since 1970.
struct CCourseRecord {
    int32_t raceMachine[kRecordSlots];
    int32_t raceFrames[kRecordSlots];
    int32_t raceMsOffset[kRecordSlots];
    int32_t raceDate[kRecordSlots];
    int32_t raceBoosts[kRecordSlots];
    int32_t raceLaps[kRecordSlots];
    int32_t lapMachine[kRecordSlots];
    int32_t lapFrames[kRecordSlots];
    int32_t lapMsOffset[kRecordSlots];
    int32_t lapDate[kRecordSlots];
};

constexpr size_t kCourseRecordBytes = 600;
static_assert(sizeof(CCourseRecord) == kCourseRecordBytes);

using CourseRecordTable = CCourseRecord[kCourseCount];

extern const CourseRecordTable kDefaultCourseRecords;

// Week stamp 0 and both weekly tables back to the defaults.
void ResetWeeklyRecords();

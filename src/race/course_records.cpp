/*
 * Builds the default record block at compile time, repeats it for the twelve courses and copies
 * the resulting table over both weekly tables on a reset. The all-time records are not touched by
 * that reset.
 */
#include "race/course_records.h"

#include <cstring>

#include "app/game_state.h"

namespace {

// Each machine type appears exactly once, so every type has a slot from the outset; the default
// times are equal, so any order satisfies the fewest-first rule.
constexpr int32_t kDefaultMachineOrder[kRecordSlots] = {0, 2, 1, 4, 3, 5, 6, 7,
                                                        8, 9, 10, 11, 12, 13, 14};
constexpr int32_t kDefaultRaceFrames = 32400;  // 9'00"000
constexpr int32_t kDefaultLapFrames = 10800;   // 3'00"000
constexpr int32_t kDefaultBoosts = 3;
constexpr int32_t kDefaultLaps = 3;

constexpr CCourseRecord MakeDefaultCourseRecord() {
    // Value initialisation leaves the millisecond offsets and dates, which the loop does not set,
    // at 0.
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

// Needs one entry per course: a shorter list would compile and leave the remaining courses with
// times of 0 frames.
const CourseRecordTable kDefaultCourseRecords = {
    kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord,
    kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord,
    kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord, kDefaultCourseRecord,
};

void ResetWeeklyRecords() {
    g_gameState.weekStamp = 0;
    std::memcpy(g_gameState.weekRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
    std::memcpy(g_gameState.previousWeekRecords, kDefaultCourseRecords,
                sizeof kDefaultCourseRecords);
}

#include "race/course_records.h"

#include <cstring>

#include "game_state.h"

const uint8_t kDefaultCourseRecords[kCourseCount][kCourseRecordBytes] = {};

void ResetWeeklyRecords() {
    g_gameState.weekStamp = 0;
    std::memcpy(g_gameState.weekRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
    std::memcpy(g_gameState.previousWeekRecords, kDefaultCourseRecords,
                sizeof kDefaultCourseRecords);
}

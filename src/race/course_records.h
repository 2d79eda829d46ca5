// Course record tables (stand-in: defaults only).
#pragma once

#include <cstdint>

constexpr int kCourseCount = 12;
constexpr int kCourseRecordBytes = 600;

extern const uint8_t kDefaultCourseRecords[kCourseCount][kCourseRecordBytes];

void ResetWeeklyRecords();

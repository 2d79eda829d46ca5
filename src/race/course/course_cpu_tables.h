// What the CPU drivers know of each course: where to boost and to brake, how hard to drive,
// how far apart their lanes run and how far ahead they look; and the names they race under.
// The builder writes these tables beside the course's collision data.
#pragma once

#include <cstdint>

#include "race/car/machine_specs.h"
#include "race/records/course_records.h"

// A section index no car ever stands on.
constexpr int32_t kNoCpuSection = 999;
constexpr int kHighSpeedBrakeSections = 8;
constexpr int32_t kBrakeListEnd = -1;

// Look-ahead groups of machine types.
enum CpuLookAheadGroup : int {
    kLookAheadMostTypes,
    kLookAheadTypes1And6,
    kLookAheadType9,
    kLookAheadType10,
    kLookAheadGroupCount
};

struct CourseCpuRow {
    int32_t boostSection;
    int32_t secondBoostSection;
    int32_t highSpeedBrakeSections[kHighSpeedBrakeSections];  // braked above 500 km/h
    float courseFactor;                                        // share of full throttle
    float laneOffsetBase;                                      // units off the centre line
    int32_t lookAhead[kLookAheadGroupCount];                   // sections ahead
};

// Slots 0 to 11.
extern const CourseCpuRow g_courseCpuRows[kCourseCount];

// By (the game state's machine, course): null, or section indices ended by kBrakeListEnd.
extern const int32_t* const g_cpuBrakeLists[kMachineTypeCount][kCourseCount];

constexpr int kCpuDriverNameCount = 11;  // machine types 0 to 10
constexpr int kCpuDriverNameLength = 11;
extern const char* const g_cpuDriverNames[kCpuDriverNameCount];

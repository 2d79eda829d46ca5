// The placed scenery of the current course, its moving objects, the fly-over of course 3 and
// the course prop. The lists are course content, compiled in by the content builder.
#pragma once

#include <cstdint>

#include "render/draw_queues.h"

constexpr int32_t kSceneryCourses = 12;
// The fixed record count of each course's list.
constexpr int32_t kSceneryRecordCounts[kSceneryCourses] = {6, 8, 17, 20, 20, 24, 10, 20, 16, 9, 20, 1};

struct SceneryList {
    const FlaggedMesh* records;
    int32_t count;
};
extern const SceneryList g_sceneryLists[kSceneryCourses];

// The fly-over craft's records: its body and two lamps lit in turn.
constexpr int32_t kFlyoverRecords = 3;
extern const FlaggedMesh g_flyoverRecords[kFlyoverRecords];
// The fly-over stops after this many drawn frames.
constexpr int32_t kFlyoverFrames = 1080;

struct CFlyover {
    int32_t frame;
    float position[3];
    float velocity[3];
};
extern CFlyover g_flyover;

// Queues the course's list and its moving object; courses outside 0..11 draw nothing.
void DrawCourseScenery();
// Resets the fly-over (race set-up).
void InitFlyover();
// One drawn frame of the fly-over (course 3).
void DrawFlyover();
// The course-3 prop of a countdown sign 0..4 (its table holds no meshes).
void DrawCourseProp(int32_t countdownSign);

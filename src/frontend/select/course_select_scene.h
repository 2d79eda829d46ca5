// Scene 17: miniatures of the selectable courses turn on a horizontal carousel under the
// current course's name; the choice leads to the race, a cancel back to the machine select.
#pragma once

#include <cstdint>

#include "frontend/course_select.h"
#include "platform/gfx/x/maths.h"
#include "race/records/course_records.h"

constexpr int kVisibleCourses = 5;

enum CourseSelectState : int32_t {
    kCourseSelectIntro = 0,
    kCourseSelectChoosing = 1,
    kCourseSelectLeaving = 2,
};

struct CCourseSelectScene {
    int32_t state;
    int32_t introCounter;
    int32_t frameCounter;
    int32_t index;  // position in g_courseList
    uint32_t backgroundColour;
    bool cancelled;
    uint32_t nameColours[kCourseCount];  // by course id
    float modelAngles[kCourseCount];
    int32_t visible[kVisibleCourses];  // positions in g_courseList
    platform::gfx::Vector3 targets[kVisibleCourses];
    platform::gfx::Vector3 positions[kVisibleCourses];
};

extern CCourseSelectScene g_courseSelectScene;

void CourseSelectSceneInit();
void CourseSelectSceneUpdate();
void CourseSelectSceneDraw();
void CourseSelectSceneExit();

void CourseSelectUpdateCarousel();
void CourseSelectShiftLeft();
void CourseSelectShiftRight();
void CourseSelectDrawIntro();
void CourseSelectDrawBackground();
void CourseSelectDrawModels();
void CourseSelectDrawNames();

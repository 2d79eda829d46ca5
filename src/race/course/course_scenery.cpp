/*
 * Draws a course's placed scenery and then what moves on it: an airship whose place follows from
 * the tick counter, and a fly-over craft stepped once per drawn frame. Everything reaches the draw
 * queues through the matrix stack, with each push matched by a pop. InitFlyover must run before a
 * flight, since DrawFlyover only advances the state it sets.
 */
#include "race/course/course_scenery.h"

#include <cmath>

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "render/matrix_stack.h"

CFlyover g_flyover;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCourseObjectPack = 83;
constexpr int kFlyoverCourse = 3;
constexpr int kPropCourse = 3;
constexpr float kObjectHeight = 1261;

// The airships: course, member of pack 83, x, z at tick 0 (negated), turn about y.
struct MovingObject {
    int32_t course;
    int32_t member;
    float x, z0, turn;
};
constexpr MovingObject kMovingObjects[3] = {
    {4, 0, -10115, 6689, -0.3f * kPi},
    {6, 1, 10115, 6689, 1.3f * kPi},
    {5, 2, -4836, 9800, 0},
};

constexpr MeshId kCourseProps[5] = {0, 0, 0, 0, 0};

void DrawMovingObject(const MovingObject& object) {
    PushMatrix();
    // The place depends on the tick alone, so no state is kept: with z0 6689 the ship is at z
    // -6689 on tick 0 and at -6688 on tick 10.
    TranslateMatrix(object.x, kObjectHeight, float(g_gameState.tickCounter) * 0.1f - object.z0);
    RotateMatrixY(object.turn);
    QueueMesh(MakeMeshId(kCourseObjectPack, object.member));
    PopMatrix();
}

}  // namespace

void DrawCourseScenery() {
    const int32_t course = g_gameState.course;
    if (course < 0 || course >= kSceneryCourses) return;
    PushMatrix();
    const SceneryList& list = g_sceneryLists[course];
    for (int32_t i = 0; i < list.count; ++i) QueueMeshByFlags(list.records[i]);
    PopMatrix();
    for (const MovingObject& object : kMovingObjects)
        if (object.course == course) DrawMovingObject(object);
    if (course == kFlyoverCourse) DrawFlyover();
}

void InitFlyover() { g_flyover = {0, {-10500, 700, -3000}, {0, 0.2f, 4.259259f}}; }

void DrawFlyover() {
    CFlyover& f = g_flyover;
    if (f.frame > kFlyoverFrames) return;
    // Calls 1 to 1080 draw; call 1081 raises the counter to 1081 and stops, and from then on the
    // test above returns before counting further.
    if (++f.frame > kFlyoverFrames) return;
    for (int i = 0; i < 3; ++i) f.position[i] += f.velocity[i];
    const float yaw = std::atan2(-(f.velocity[2] + 0.5f), f.velocity[0]);
    const float pitch = std::atan2(-f.velocity[1], f.velocity[2] + 0.5f);
    // Yaw, pitch and roll 0 composed as Rz·Rx·Ry (roll, then pitch, then yaw).
    const Matrix4 rotation = platform::gfx::MatrixRotationX(pitch) * platform::gfx::MatrixRotationY(yaw);
    PushMatrix();
    TranslateMatrix(f.position[0], f.position[1], f.position[2]);
    MultTopMatrix(rotation);
    RotateMatrixY(kPi);
    ScaleMatrixUniform(2);
    QueueMeshByFlags(g_flyoverRecords[0]);
    // The lamps swap every 60 frames: record 2 for frames 1 to 59, record 1 for 60 to 119, then
    // record 2 again.
    QueueMeshByFlags(g_flyoverRecords[(f.frame / 60) % 2 == 1 ? 1 : 2]);
    PopMatrix();
}

void DrawCourseProp(int32_t countdownSign) {
    if (g_gameState.course != kPropCourse || countdownSign < 0 || countdownSign > 4) return;
    if (kCourseProps[countdownSign] != 0) QueueMesh(kCourseProps[countdownSign]);
}

/*
 * Films the followed car for a replay. Each update first lets Direct settle the mode, then places
 * eye, look-at and field of view with either CourseShot or CarShot, and last lifts the eye off the
 * ground. The shake is kept apart from the look-at and joins it only in GetView. Callers reset,
 * add the cars, then for each step pass in the view, update and read it back; the eye has to make
 * that round trip unchanged, because a drive-by shot places it once and then relies on it.
 */
#include "race/camera/race_camera.h"

#include <algorithm>
#include <cstdio>

#include "app/game_random.h"
#include "app/game_state.h"
#include "race/camera/sight_line.h"
#include "race/car/car_state.h"
#include "race/course/course_queries.h"
#include "race/effects/spark_trails.h"
#include "render/frame_dump.h"

using platform::gfx::Vector3;

namespace {

// Modes 5 to 7 are left out: the zoom and the two side shots look poor between cameras.
constexpr int32_t kTransitionModes[] = {0,  1,  2,  3,  4,  8,  9,  10, 11, 12,
                                        12, 13, 14, 15, 16, 17, 18, 19, 19};
constexpr int32_t kTransitionModeCount = static_cast<int32_t>(std::size(kTransitionModes));

constexpr float kGroundMargin = 5.0f;
constexpr float kDriveByMargin = 5.7f;
constexpr float kShakeReach = 30.0f;
constexpr float kShakeEase = 0.004f;
constexpr float kShakeBlendStep = 0.033f;
constexpr float kZoomReach = 3000.0f;

enum ShotFrame : uint8_t { kCarFrame, kWorldFrame };

// A car-relative shot: eye and look-at move from their first to their second offset over the
// transition's 60 frames.
struct CarShotRow {
    Vector3 eyeFrom, eyeTo, atFrom, atTo;
    float fov;
    bool shake;
    ShotFrame frame;
};

// Indexed by mode, so a row's position is its number and reordering rows changes which shot a mode
// gives. Negative z lies ahead of the car. Rows 10 and 11 keep the world's axes; the others turn
// with the heading.
constexpr CarShotRow kCarShots[kTvDriveByMode] = {
    {{0, 15, -60}, {0, 15, -60}, {0, 2, 0}, {0, 2, 0}, 30, true, kCarFrame},
    {{10, 5.7f, -50}, {-10, 5.7f, -50}, {5, 0, 20}, {-5, 0, 20}, 60, true, kCarFrame},
    {{-10, 9, -80}, {5, 4, -80}, {10, 0, 20}, {10, 0, 20}, 30, true, kCarFrame},
    {{-5, 12, -100}, {5, 12, -40}, {0, 1, 10}, {0, 1, 60}, 60, true, kCarFrame},
    {{-5, 20, -120}, {5, 20, 0}, {0, 7, -50}, {0, 7, 10}, 30, true, kCarFrame},
    {{-10, 20, -500}, {-10, 20, -500}, {0, 7, -10}, {0, 7, -10}, 60, false, kCarFrame},
    {{14, 5, 3}, {14, 5, 3}, {0, 4, -100}, {0, 4, -100}, 30, false, kCarFrame},
    {{-14, 5, 3}, {-14, 5, 3}, {0, 4, -100}, {0, 4, -100}, 30, false, kCarFrame},
    {{40, 7, 0}, {40, 7, 0}, {0, 4, 15}, {0, 4, 15}, 30, true, kCarFrame},
    {{-40, 7, 0}, {-40, 7, 0}, {0, 4, 15}, {0, 4, 15}, 30, true, kCarFrame},
    {{15, 30, -30}, {15, 30, -30}, {0, 2, 0}, {0, 2, 0}, 60, true, kWorldFrame},
    {{-50, 10, -200}, {-50, 10, -200}, {0, 0, 0}, {0, 0, 0}, 12, true, kWorldFrame},
    {{0, 6, -25}, {0, 6, -25}, {0, 6, -40}, {0, 6, -40}, 90, false, kCarFrame},
    {{0, 6, 20}, {0, 6, 20}, {0, 6, 40}, {0, 6, 40}, 90, false, kCarFrame},
    {{14, 10, -45}, {14, 10, -45}, {-5, 1, 10}, {-5, 1, 10}, 60, true, kCarFrame},
    {{50, 30, 0}, {50, 30, 0}, {-5, 1, -20}, {-5, 1, 10}, 30, false, kCarFrame},
    {{50, 3, -40}, {50, 10, 20}, {-5, 5, -20}, {-5, 5, 20}, 40, false, kCarFrame},
    {{3, 10, 60}, {-3, 2, 60}, {0, 4, -20}, {0, 4, -20}, 45, true, kCarFrame},
    {{30, 10, 50}, {-20, 10, 50}, {5, 3, 10}, {0, 3, 10}, 30, false, kCarFrame},
};

Vector3 Lerp(const Vector3& from, const Vector3& to, float share) {
    return from + (to - from) * share;
}

Vector3 FromArray(const float v[3]) { return {v[0], v[1], v[2]}; }

// R(v): about y by the car's heading.
Vector3 ByHeading(const CCarState& car, const Vector3& v) {
    return platform::gfx::Vec3TransformCoord(v, platform::gfx::MatrixRotationY(car.attitude.y));
}

float Draw01() { return static_cast<float>(GameRand()) / kGameRandMax; }

bool IsCourseCameraKind(int32_t mode) {
    return mode == kTvTracking || mode == kTvZooming || mode == kTvDolly;
}

// With the frame dump on, the first frame of each shot is kept, named by its camera row or
// transition mode.
void MarkCut(const char* kind, int32_t number) {
    static int32_t cuts = 0;
    if (!FrameDumpWanted()) return;
    char name[40];
    // The fourth cut, going to transition mode 12, is named cut0003_mode12. The count runs on
    // through Reset, so names do not start over with a new replay.
    std::snprintf(name, sizeof name, "cut%04d_%s%02d", cuts++, kind, number);
    RequestFrameDump(name);
}

int32_t CurrentCourse() { return std::clamp(g_gameState.course, 0, kCourseCount - 1); }

}  // namespace

// Update passes a course already clamped to the valid range, so the fall back to course 0 matters
// only to other callers.
const CourseTvTables& TvTablesOf(int32_t course) {
    return g_courseTvTables[course >= 0 && course < kCourseCount ? course : 0];
}

// Leaves eye, look-at and field of view alone; SetEyeTarget supplies those.
void CRaceCamera::Reset() {
    for (const CCarState*& target : targets) target = nullptr;
    targetCount = followedTarget = 0;
    courseCamera = zoneChoice = 0;
    mode = previousMode = transitionMode = 0;
    inTransition = 0;
    transitionFrame = zoneFrame = 0;
    shakeScale = 1;
    NewShakeTarget();
}

// Keeps the pointer without owning the car, which must outlive its use here. A ninth car is
// ignored.
void CRaceCamera::AddTarget(const CCarState* car) {
    if (targetCount < kMaxTargets) targets[targetCount++] = car;
}

void CRaceCamera::SetEyeTarget(const Vector3& newEye, const Vector3& newAt, float newFov) {
    eye = newEye;
    at = newAt;
    fov = newFov;
}

void CRaceCamera::GetView(Vector3* outEye, Vector3* outAt, float* outFov) const {
    *outEye = eye;
    *outAt = at + shakeOffset * shakeScale;
    *outFov = fov;
}

void CRaceCamera::NewShakeTarget() {
    shakeOffset = shakeCarry = {};
    DrawShakeTarget();
}

void CRaceCamera::DrawShakeTarget() {
    // A braced list is evaluated left to right, so the random draws go to x, y and z in that
    // order. Each lands between -1 and 1.
    shakeTarget = {2 * Draw01() - 1, 2 * Draw01() - 1, 2 * Draw01() - 1};
    shakeBlend = 0;
    shakeCountdown = 40 + static_cast<int32_t>(20 * Draw01());
}

void CRaceCamera::Update() { UpdateWith(TvTablesOf(CurrentCourse())); }

void CRaceCamera::UpdateWith(const CourseTvTables& tables) {
    // With nothing to film the view stays as SetEyeTarget left it, and no counter moves.
    if (followedTarget >= targetCount || !targets[followedTarget] || tables.cameraCount == 0)
        return;
    const CCarState& car = *targets[followedTarget];
    Direct(tables, car);
    if (mode != previousMode && g_sparkTrails) g_sparkTrails->Reset();
    // Full shake is the default for car shots; CourseShot replaces it with the row's own scale.
    shakeScale = 1;
    if (IsCourseCameraKind(mode))
        CourseShot(tables.cameras[std::clamp<int32_t>(courseCamera, 0, tables.cameraCount - 1)],
                   car);
    else
        CarShot(car);
    ClampToGround();
    previousMode = mode;
    // Counted after the shot, so a newly chosen course camera is first filmed at frame 0 of its
    // move.
    ++zoneFrame;
}

void CRaceCamera::Direct(const CourseTvTables& tables, const CCarState& car) {
    // A transition covers frames 0 to 60: the update that starts it films frame 0, the next sixty
    // return here, and the one that reaches 61 falls through to the choice below.
    if (inTransition) {
        // The step that ends a transition chooses the next camera at once.
        if (++transitionFrame <= kTvTransitionLastFrame) return;
        inTransition = 0;
    }
    const int32_t section = car.currentSection;
    const TvZoneRow* zone = nullptr;
    for (uint32_t z = 0; z < tables.zoneCount && !zone; ++z)
        if (tables.zones[z].firstSection <= section && section <= tables.zones[z].lastSection)
            zone = &tables.zones[z];
    if (!zone) {
        if (courseCamera != 0 || !IsCourseCameraKind(mode)) MarkCut("row", 0);
        courseCamera = 0;
        mode = tables.cameras[0].kind;
        return;
    }
    const int32_t count = std::clamp(zone->cameraCount, 1, kTvZoneCameraSlots);
    // The choice is drawn again whenever the camera in use is not the zone's chosen one. That
    // happens on entering a zone and usually again after the transition, since courseCamera is not
    // changed when a transition starts. The camera that follows can therefore differ from the one
    // whose draw set the transition off.
    if (courseCamera != zone->cameras[zoneChoice]) {
        NewShakeTarget();
        zoneChoice = GameRand() % count;
        zoneFrame = 0;
    }
    const int32_t chosen = zone->cameras[zoneChoice];
    // Only a course camera leads into a transition. Coming out of a car shot this test fails, and
    // the chosen row is taken directly, so transitions do not chain.
    if (IsCourseCameraKind(mode) && courseCamera != chosen) {
        inTransition = 1;
        transitionMode = mode = kTransitionModes[GameRand() % kTransitionModeCount];
        transitionFrame = 0;
        MarkCut("mode", mode);
        return;
    }
    if (courseCamera != chosen || !IsCourseCameraKind(mode)) MarkCut("row", chosen);
    courseCamera = chosen;
    mode = tables.cameras[std::clamp<int32_t>(chosen, 0, tables.cameraCount - 1)].kind;
}

void CRaceCamera::CarShot(const CCarState& car) {
    const Vector3 position = car.position;
    if (mode == kTvDriveByMode) {
        // The eye is set on the first frame only and then stands still while the look-at follows
        // the car past it.
        if (transitionFrame == 0) {
            // Half a second ahead of the car, beside its path.
            eye = position + ByHeading(car, {0, 0, -static_cast<float>(car.speed)}) * 5 +
                  Vector3{20, kDriveByMargin, 20};
            const float point[3] = {eye.x, eye.y, eye.z};
            float height, normal[3];
            if (GetGroundHeight(CurrentCourse(), point, &height, normal) != kGroundFound)
                eye = position + Vector3{1, 50, 1};
            else
                eye.y = std::max(eye.y, height + kDriveByMargin);
            KeepInsideTheWalls(position);
        }
        at = position;
        fov = 90;
        return;
    }
    const CarShotRow& shot = kCarShots[std::clamp(mode, 0, kTvDriveByMode - 1)];
    // Runs from 0 to 1 over the transition: in row 1 the eye's x goes from 10 through 0 at frame
    // 30 to -10 at frame 60.
    const float f = static_cast<float>(transitionFrame) / kTvTransitionLastFrame;
    const Vector3 eyeOffset = Lerp(shot.eyeFrom, shot.eyeTo, f);
    const Vector3 atOffset = Lerp(shot.atFrom, shot.atTo, f);
    if (shot.frame == kWorldFrame) {
        eye = position + eyeOffset;
        at = position + atOffset;
    } else {
        eye = position + ByHeading(car, eyeOffset);
        at = position + ByHeading(car, atOffset);
    }
    KeepInsideTheWalls(position);
    // Mode 5 ignores its row's field of view and narrows from 60 degrees at frame 0 to 4.8 at
    // frame 60.
    fov = mode == 5 ? std::max(3.0f, 60.0f - 0.92f * transitionFrame) : shot.fov;
    if (shot.shake) ShakeStep();
}

void CRaceCamera::KeepInsideTheWalls(const Vector3& car) {
    // With a nearest distance of 0, KeepInSight only draws the eye in along its line to the car
    // and does not tilt it up over the car.
    eye = KeepInSight(CurrentCourse(), SightPointOf(car), eye, 0);
}

void CRaceCamera::CourseShot(const TvCameraRow& row, const CCarState& car) {
    const Vector3 position = car.position;
    // The move plays once and then rests at its end: with a length of 300, frame 150 gives 0.5 and
    // every frame from 300 on gives 1. A length of 0 keeps the start position.
    const float x = row.moveLength > 0
                        ? std::min(1.0f, static_cast<float>(zoneFrame) / row.moveLength)
                        : 0.0f;
    eye = Lerp(FromArray(row.eyeStart), FromArray(row.eyeEnd), x);
    fov = row.fov;
    shakeScale = row.shakeScale;
    if (row.kind == kTvDolly) {
        at = Lerp(FromArray(row.atStart), FromArray(row.atEnd), x);
        return;
    }
    at = position + Vector3{0, 5, 0};
    if (row.kind == kTvZooming) {
        const float distance = platform::gfx::Vec3Length(position - eye);
        // The factor equals 1 - distance / 6000, held at 0.5 or more: 0.75 at 1500 units, and 0.5
        // from 3000 on.
        fov *= std::max(0.5f, (kZoomReach - distance) / (2 * kZoomReach) + 0.5f);
    }
    ShakeStep();
}

// Moves the offset a small share of the way to the target each step; from rest, a target of 1
// gives 30 * 0.004 = 0.12. After a new draw the blend restarts near 0, so the old pace carries the
// motion and gives way to the new pull over about 31 steps. The countdown starts at 40 or more, so
// that handover is complete before the next draw.
void CRaceCamera::ShakeStep() {
    const Vector3 d = (shakeTarget * kShakeReach - shakeOffset) * kShakeEase;
    shakeOffset = shakeOffset + d * shakeBlend + shakeCarry * (1 - shakeBlend);
    if (shakeCountdown <= 0) {
        // The carry keeps the wobble's pace across the turn.
        shakeCarry = d;
        DrawShakeTarget();
    }
    shakeBlend = std::min(1.0f, shakeBlend + kShakeBlendStep);
    --shakeCountdown;
}

// Runs after the wall test, so the ground has the last word on the eye's height: over ground at 12
// the eye sits at 17 or higher. Where neither query finds ground, the eye is left as it is.
void CRaceCamera::ClampToGround() {
    const float point[3] = {eye.x, eye.y, eye.z};
    float height, normal[3];
    const int32_t course = CurrentCourse();
    if (GetGroundHeight(course, point, &height, normal) != kGroundFound &&
        GetFallbackGroundHeight(course, point, &height, normal) != kGroundFound)
        return;
    if (eye.y < height + kGroundMargin) eye.y = height + kGroundMargin;
}

// Ground under the wheels, wall hits, and contact with the rival cars.
#include <cmath>

#include "app/frame_timer.h"
#include "app/game_random.h"
#include "app/game_state.h"
#include "race/car/car_physics_sounds.h"
#include "race/car/car_state.h"
#include "race/course/course_queries.h"

namespace {

// Steps loaded into a hit timer; the next wall or car hit sound has to wait until that timer is
// back at 0.
constexpr int32_t kHitSoundSteps = 8;
constexpr float kWallPushBack = 3.0f;
constexpr float kCarPush = 3.0f;
constexpr float kContactRange = 50.0f;

}  // namespace

// Asks for the main surface first and for the fallback ground only when that fails. The
// wheelOnMainSurface flag records which one answered, and StepDrive doubles the rolling resistance
// for each wheel on the fallback.
void CCarState::QueryGround(int wheel, float normal[3]) {
    const int course = g_gameState.course;
    const float point[3] = {wheelPositions[wheel].x, wheelPositions[wheel].y, wheelPositions[wheel].z};
    float height = kGroundHeightNone;
    const int32_t status = GetGroundHeight(course, point, &height, normal);
    if (status == kGroundFound) {
        wheelGroundStatus[wheel] = kGroundFound;
        wheelOnMainSurface[wheel] = 1;
    } else {
        float fallbackHeight = kGroundHeightNone;
        if (GetFallbackGroundHeight(course, point, &fallbackHeight, normal) == kGroundFound) {
            wheelGroundStatus[wheel] = kGroundFound;
            wheelOnMainSurface[wheel] = 0;
        } else {
            // With no ground at all the first query's status is kept, and the wheel counts as on
            // the main surface so that it adds no extra rolling resistance.
            wheelGroundStatus[wheel] = status;
            wheelOnMainSurface[wheel] = 1;
        }
        height = fallbackHeight;
    }
    wheelHeights[wheel] = height;
}

void CCarState::StepGroundAndWalls() {
    // Saved before ComputeWheelPoints replaces them: the line from the old to the new place of
    // each wheel is what gets tested against the walls, seen from above in x and z.
    for (int i = 0; i < 4; ++i) previousWheelPositions[i] = wheelPositions[i];
    ComputeWheelPoints();

    const int course = g_gameState.course;
    bool anyHit = false;
    for (int i = 0; i < 4; ++i) {
        const float from[2] = {previousWheelPositions[i].x, previousWheelPositions[i].z};
        const float to[2] = {wheelPositions[i].x, wheelPositions[i].z};
        float crossing[2], direction[2];
        wheelWallHit[i] = HitWall(course, from, to, crossing, direction) ? 1 : 0;
        if (wheelWallHit[i]) {
            wallCrossings[i] = {crossing[0], 0, crossing[1]};
            wallDirections[i] = {direction[0], 0, direction[1]};
            anyHit = true;
        }
    }
    if (anyHit) {
        for (int i = 0; i < 4; ++i) {
            if (!wheelWallHit[i]) continue;
            // Places the car so that the hit wheel stands 3 units from the crossing along the
            // wall's direction vector. With a crossing at x 100, a wheel offset of 2 and a
            // direction of 1, position.x becomes 101. Each hit wheel writes both coordinates, so
            // the last one in order decides.
            position.x = wallCrossings[i].x - wheelOffsets[i].x + kWallPushBack * wallDirections[i].x;
            position.z = wallCrossings[i].z - wheelOffsets[i].z + kWallPushBack * wallDirections[i].z;
        }
        // Taken once per step, however many wheels have hit.
        speed *= 0.95;
        if (wallSoundTimer == 0) {
            if (PlaysSounds()) PlayCarEffect(kWallHitSounds[GameRand() % 5]);
            wallSoundTimer = kHitSoundSteps;
        }
        // The push has moved the car, so the wheel points are worked out again; the ground queries
        // below and the next step's wall test start from them.
        ComputeWheelPoints();
    }
    if (driverKind == kDriverLocal && g_frameTimer != nullptr) g_frameTimer->Mark(3);

    if (drawMode == kDrawHidden) {
        for (int i = 0; i < 4; ++i) {
            wheelGroundStatus[i] = kGroundFound;
            wheelOnMainSurface[i] = 1;
            wheelHeights[i] = 0;
        }
        position.y = 0;
    } else if (drawMode == kDrawLowDetail) {
        // One query under wheel 0 serves all four wheels. The equal heights also make the slope
        // term in StepDrive zero, and groundNormal is left as it was.
        float normal[3] = {};
        QueryGround(0, normal);
        for (int i = 1; i < 4; ++i) {
            wheelGroundStatus[i] = wheelGroundStatus[0];
            wheelOnMainSurface[i] = wheelOnMainSurface[0];
            wheelHeights[i] = wheelHeights[0];
        }
        position.y = wheelHeights[0];
    } else {
        // The four queries share one normal: the last one found is the car's.
        float normal[3] = {groundNormal.x, groundNormal.y, groundNormal.z};
        for (int i = 0; i < 4; ++i) QueryGround(i, normal);
        if (wheelGroundStatus[0] == kGroundFound) groundNormal = {normal[0], normal[1], normal[2]};
        // The car takes the mean height of its wheels only when all four have ground: heights 1,
        // 1, 2 and 2 give 1.5. Otherwise its y stays unchanged.
        if (AllWheelsOnGround()) {
            position.y = (wheelHeights[0] + wheelHeights[1] + wheelHeights[2] + wheelHeights[3]) / 4;
        }
    }
}

void CCarState::StepCarContact() {
    for (int r = 0; r < rivalCount && r < kMaxRivals; ++r) {
        const CCarState* rival = rivals[r];
        if (rival == nullptr) continue;
        const Vector3 d = {position.x - rival->position.x, position.y - rival->position.y,
                           position.z - rival->position.z};
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Also skips a rival whose received position is not a number.
        if (!(distance < kContactRange)) continue;
        float quad[4][2];
        for (int i = 0; i < 4; ++i) {
            quad[i][0] = rival->wheelPositions[i].x;
            quad[i][1] = rival->wheelPositions[i].z;
        }
        bool touching = false;
        // Each side of this car's wheel rectangle is tested against the rival's, the modulo
        // closing the outline from wheel 3 back to wheel 0, and the search stops at the first
        // crossing.
        for (int e = 0; e < 4 && !touching; ++e) {
            const float a[2] = {wheelPositions[e].x, wheelPositions[e].z};
            const float b[2] = {wheelPositions[(e + 1) % 4].x, wheelPositions[(e + 1) % 4].z};
            float point[2];
            touching = SegmentCrossesQuad(a, b, quad, point);
        }
        if (!touching) continue;
        // Two cars at exactly the same place give no direction to push in, and the division would
        // fail. Otherwise the push is 3 units long: an offset of (4, 0, 3) has length 5 and scale
        // 0.6, which moves this car by (2.4, 0, 1.8). The rival is not moved.
        if (distance > 0) {
            const float scale = kCarPush / distance;
            position = {position.x + d.x * scale, position.y + d.y * scale, position.z + d.z * scale};
        }
        if ((driverKind == kDriverLocal || driverKind == kDriverReplay) && carSoundTimer == 0) {
            if (PlaysSounds()) PlayCarEffect(kCarHitSounds[GameRand() % 3]);
            carSoundTimer = kHitSoundSteps;
        }
    }
}

#include "race/camera/sight_line.h"

#include <algorithm>
#include <cmath>

#include "race/course/course_queries.h"

using platform::gfx::Vector3;

namespace {

// How far short of a wall or a roof an eye stops, along its line.
constexpr float kMargin = 5.0f;
// A line passing less than this over a wall's top brings its eye in part of the way, so that
// the eye glides rather than jumps as the line dips under the top.
constexpr float kOverTheTop = 10.0f;
constexpr float kCarMiddle = 5.0f;
constexpr int32_t kMostCrossings = 32;
constexpr float kSteepest = 1.40f;  // 80°: the eye stays behind the look-at it looks down on
constexpr int kTiltHalvings = 12;

// How far from `car` along `direction` (unit) an eye may stand, at most `length`. The line is
// tested a margin further than the eye, so the eye comes in smoothly as it nears a wall.
float Reach(int course, const Vector3& car, const Vector3& direction, float length) {
    const float tested = length + kMargin;
    const Vector3 end = car + direction * tested;
    const float from[3] = {car.x, car.y, car.z}, to[3] = {end.x, end.y, end.z};
    SightCrossing crossings[kMostCrossings];
    const int32_t count = FindSightCrossings(course, from, to, crossings, kMostCrossings);
    // On a steep line the way over a wall's top is measured across, as on a level one it is
    // measured up: a small step of the car then moves the eye a small step.
    const float steep = std::fabs(direction.y) / std::max(std::hypot(direction.x, direction.z), 1e-3f);
    const float overTheTop = kOverTheTop * std::max(1.0f, steep);
    float reach = length;
    for (int32_t i = 0; i < count; ++i) {
        const float kept = std::max(0.0f, crossings[i].share * tested - kMargin);
        const float open = std::clamp(crossings[i].clearance / overTheTop, 0.0f, 1.0f);
        reach = std::min(reach, kept + (tested - kept) * open);
    }
    return reach;
}

}  // namespace

Vector3 SightPointOf(const Vector3& position) { return position + Vector3{0, kCarMiddle, 0}; }

Vector3 KeepInSight(int course, const Vector3& car, const Vector3& eye, float nearest) {
    const Vector3 line = eye - car;
    const float length = platform::gfx::Vec3Length(line);
    if (!(length > 1e-3f)) return eye;
    const Vector3 direction = line * (1 / length);
    const float wanted = std::min(nearest, length);
    const float reach = Reach(course, car, direction, length);
    if (reach >= length) return eye;
    const float level = std::hypot(direction.x, direction.z);
    if (reach >= wanted || level < 1e-3f) return car + direction * reach;
    // The line turned up about the car in its own upright plane, at `angle` over the level;
    // the steeper it turns, the further back it wants to stand, up to the eye's own distance,
    // so that the car seen from above is seen whole.
    const Vector3 back = {direction.x / level, 0, direction.z / level};
    const auto tilted = [&](float angle) {
        return back * std::cos(angle) + Vector3{0, std::sin(angle), 0};
    };
    const float pitch = std::asin(std::clamp(direction.y, -1.0f, 1.0f));
    const float steepest = std::max(pitch, kSteepest);
    const auto roomy = [&](float angle) {
        const float share = steepest > pitch ? (angle - pitch) / (steepest - pitch) : 1.0f;
        return Reach(course, car, tilted(angle), length) >= wanted + (length - wanted) * share;
    };
    float low = pitch, high = steepest;
    if (roomy(high)) {
        for (int i = 0; i < kTiltHalvings; ++i) {
            const float middle = (low + high) / 2;
            (roomy(middle) ? high : low) = middle;
        }
    }
    return car + tilted(high) * Reach(course, car, tilted(high), length);
}

/*
 * Fills the fog and light globals for the race from the per-course tables. InitCourseLights puts
 * set A straight into colour slots 0 to 2; UpdateCourseLights then moves those slots a step per
 * call and writes the light direction into slot 3, which InitCourseLights leaves alone.
 * ResetLights restores fixed values in slots 0 and 3 only.
 */
#include "race/course/course_lighting.h"

#include <cstring>

#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/course/course_lights.h"
#include "race/scene/race_state.h"
#include "render/effect_setup.h"
#include "render/fog_state.h"

using namespace platform::gfx;

namespace {

// Share of the remaining gap closed per call, not per second: from 1.0 toward 1.5 a channel goes
// to 1.15, then 1.255.
constexpr float kEaseRate = 0.3f;

const CourseLights& Lights() {
    const int course = g_gameState.course;
    return g_courseLights[course >= 0 && course < kCourseCount ? course : 0];
}

// A section index outside the route counts as open road, so the array is not read with it.
bool OnDarkStretch() {
    const int32_t section = g_gameState.racers[g_gameState.playerRacer].car.currentSection;
    return section >= 0 && section < g_raceState.sectionCount &&
           g_raceState.sections[section].kind == kRouteKindDark;
}

}  // namespace

void SetCourseFog() {
    // Cleared first, so a course without a preset ends up with no fog.
    g_fogEnabled = 0;
    if (!g_optionData->HasEffect(kEffectFog) || GetEffectOptionEx().fog == 1) return;
    for (const CourseFogPreset& preset : g_courseFogPresets) {
        if (preset.course != g_gameState.course) continue;
        g_fogEnabled = 1;
        g_fogColor = preset.color;
        g_fogStart = preset.start;
        g_fogEnd = preset.end;
    }
}

void InitCourseLights() {
    const CourseLightSet& a = Lights().a;
    for (int c = 0; c < 3; ++c) {
        g_effectColors[c] = {a.colors[c][0], a.colors[c][1], a.colors[c][2], 1.0f};
        std::memcpy(g_raceState.lightTarget[c], a.colors[c], sizeof a.colors[c]);
    }
}

void UpdateCourseLights() {
    const CourseLights& lights = Lights();
    const CourseLightSet& target = OnDarkStretch() ? lights.b : lights.a;
    for (int c = 0; c < 3; ++c) {
        std::memcpy(g_raceState.lightTarget[c], target.colors[c], sizeof target.colors[c]);
        Vector4& colour = g_effectColors[c];
        colour.x += (target.colors[c][0] - colour.x) * kEaseRate;
        colour.y += (target.colors[c][1] - colour.y) * kEaseRate;
        colour.z += (target.colors[c][2] - colour.z) * kEaseRate;
        colour.w = 1.0f;
    }
    // The table's directions are not unit length, so the result is normalised after the turn into
    // view space.
    const Vector3 direction = Vec3Normalize(Vec3TransformNormal(
        {lights.direction[0], lights.direction[1], lights.direction[2]}, GetViewMatrix()));
    g_effectColors[3].x = direction.x;
    g_effectColors[3].y = direction.y;
    g_effectColors[3].z = direction.z;
}

void ResetLights() {
    g_effectColors[0] = {1.0f, 1.0f, 1.0f, 1.0f};
    g_effectColors[3].x = 0.577f;
    g_effectColors[3].y = -0.577f;
    g_effectColors[3].z = 0.577f;
}

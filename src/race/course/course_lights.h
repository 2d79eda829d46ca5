// Each course's two light sets and light direction, and the three fog presets: shared by the
// race, which eases between the sets, and the content builder, which bakes the road colours
// under them.
#pragma once

#include <cstdint>

#include "race/records/course_records.h"

// Three RGB colours (alpha 1): highlight, diffuse and ambient light.
struct CourseLightSet {
    float colors[3][3];
};

struct CourseLights {
    CourseLightSet a;  // everywhere but the dark stretches
    CourseLightSet b;  // on route points of the dark kind
    float direction[3];
};

constexpr CourseLightSet kPlainLights = {{{1, 1, 1}, {1, 1, 1}, {0.3f, 0.3f, 0.3f}}};
constexpr float kStandardLightDirection[3] = {1.21f, -0.9f, 1.11f};

constexpr CourseLights CourseLighting(const CourseLightSet& a, const CourseLightSet& b,
                                      const float (&direction)[3] = kStandardLightDirection) {
    return {a, b, {direction[0], direction[1], direction[2]}};
}
// A course whose dark stretches keep set A.
constexpr CourseLights CourseLighting(const CourseLightSet& a,
                                      const float (&direction)[3] = kStandardLightDirection) {
    return CourseLighting(a, a, direction);
}

inline constexpr CourseLights g_courseLights[kCourseCount] = {
    CourseLighting(kPlainLights, {{{1.5f, 1.5f, 1.5f}, {1, 1, 1}, {0.3f, 0.3f, 0.3f}}}),
    CourseLighting({{{1, 0.8f, 0.5f}, {0.8f, 0.64f, 0.4f}, {0.5f, 0.4f, 0.25f}}}),
    CourseLighting(kPlainLights, {{{1, 0.8f, 0.4f}, {1, 0.7f, 0.3f}, {0.3f, 0.21f, 0.09f}}}),
    CourseLighting({{{0.9f, 0.9f, 0.7f}, {0.9f, 0.9f, 0.7f}, {0.18f, 0.18f, 0.14f}}},
                   {{{0.8f, 1, 0.7f}, {0.72f, 0.9f, 0.63f}, {0.4f, 0.5f, 0.35f}}}),
    CourseLighting(kPlainLights, {-1.12f, -0.61f, -1.12f}),
    CourseLighting({{{1, 0.3f, 0}, {1, 1, 1}, {0.3f, 0.09f, 0}}},
                   {{{0.8f, 0.3f, 0}, {0.8f, 0.3f, 0}, {0.24f, 0.09f, 0}}}, {0.2f, -0.4f, 1.63f}),
    CourseLighting({{{1, 1, 1}, {0.765f, 0.765f, 0.9f}, {0.255f, 0.255f, 0.3f}}}),
    CourseLighting({{{0.9f, 0.9f, 0.94f}, {0.81f, 0.81f, 0.846f}, {0.45f, 0.45f, 0.47f}}},
                   kPlainLights),
    CourseLighting({{{0.94f, 0.78f, 0.7f}, {0.846f, 0.702f, 0.63f}, {0.282f, 0.234f, 0.21f}}},
                   kPlainLights),
    CourseLighting({{{1.2f, 1.2f, 1.2f}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}}}),
    CourseLighting({{{0.74f, 0.7f, 0.55f}, {0.666f, 0.63f, 0.495f}, {0.148f, 0.14f, 0.11f}}},
                   kPlainLights),
    CourseLighting(kPlainLights),
};

struct CourseFogPreset {
    int32_t course;
    uint32_t color;  // ARGB
    float start, end;
};

// The only courses with fog.
inline constexpr CourseFogPreset g_courseFogPresets[] = {
    {3, 0xFF000020u, 1000, 10000},
    {5, 0xFF804020u, 2000, 10000},
    {7, 0xFFC0C0D0u, 0, 10000},
};

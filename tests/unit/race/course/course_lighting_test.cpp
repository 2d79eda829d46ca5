// The course lights the effect draws a race with, and the course fog.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/course/course_lighting.h"
#include "race/course/course_lights.h"
#include "race/scene/race_state.h"
#include "render/effect_setup.h"
#include "render/fog_state.h"

namespace {

// Checks how a course's two light sets and its fog reach the global effect state. InitCourseLights
// puts set A into colours 0 to 2, UpdateCourseLights then moves them one step toward the set for
// the player's current section and writes the light direction in view space to slot 3, and
// SetCourseFog sets the fog values. All of this lives in globals, so the fixture swaps in its own
// options, saves the effect options and colours, and puts them back afterwards.
class CourseLighting : public testing::Test {
protected:
    void SetUp() override {
        saved_ = g_optionData;
        options_.SetDefaults();
        g_optionData = &options_;
        savedEffects_ = GetEffectOptionEx();
        // The slot index comes from the element's offset in the array.
        for (auto& colour : savedColours_) colour = g_effectColors[&colour - savedColours_];
        ResetCamera();
        g_gameState.playerRacer = 0;
        // -1 stands for no section reached yet; the lights must stay on set A until there is one.
        g_gameState.racers[0].car.currentSection = -1;
        // Section 0 plain, section 1 on a dark stretch.
        g_raceState.sectionCount = 2;
        g_raceState.sections[0].kind = kRouteKindStart;
        g_raceState.sections[1].kind = kRouteKindDark;
    }
    void TearDown() override {
        // options_ dies with the fixture, so the global pointer must not go on pointing at it.
        g_optionData = saved_;
        GetEffectOptionEx() = savedEffects_;
        for (int c = 0; c < 4; ++c) g_effectColors[c] = savedColours_[c];
        g_fogEnabled = 0;
    }

    COptionData options_{};
    COptionData* saved_ = nullptr;
    CEffectOptionEx savedEffects_{};
    platform::gfx::Vector4 savedColours_[4];
};

void ExpectColours(const CourseLightSet& set) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(g_effectColors[c].x, set.colors[c][0]) << "colour " << c;
        EXPECT_FLOAT_EQ(g_effectColors[c].y, set.colors[c][1]) << "colour " << c;
        EXPECT_FLOAT_EQ(g_effectColors[c].z, set.colors[c][2]) << "colour " << c;
        EXPECT_EQ(g_effectColors[c].w, 1.0f);
        // The target must equal the set's value exactly, while the colours above may differ by
        // rounding.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(g_raceState.lightTarget[c][k], set.colors[c][k]);
    }
}

TEST_F(CourseLighting, InitTakesSetAOnEveryCourse) {
    for (int course = 0; course < kCourseCount; ++course) {
        SCOPED_TRACE(course);
        g_gameState.course = course;
        // A value other than 1, so that ExpectColours shows the call setting w as well.
        g_effectColors[1].w = 0.25f;
        InitCourseLights();
        ExpectColours(g_courseLights[course].a);
    }
}

// x = t + (x0 − t)·0.7ⁿ after n steps toward t.
TEST_F(CourseLighting, ColoursEaseTowardSetBOnADarkStretchAndBack) {
    g_gameState.course = 2;
    const CourseLights& lights = g_courseLights[2];
    InitCourseLights();
    CCarState& car = g_gameState.racers[0].car;
    auto expectEased = [&](const CourseLightSet& from, const CourseLightSet& to, int n) {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) {
                // Going from 1 to 0, for example, gives 0.7, 0.49 and 0.343 after one, two and
                // three steps.
                const float x0 = from.colors[c][k], t = to.colors[c][k];
                const float expected = t + (x0 - t) * std::pow(0.7f, float(n));
                EXPECT_NEAR((&g_effectColors[c].x)[k], expected, 1e-5f) << c << "," << k;
            }
    };
    UpdateCourseLights();  // not on the route yet: set A stays
    ExpectColours(lights.a);
    car.currentSection = 0;
    UpdateCourseLights();
    ExpectColours(lights.a);
    car.currentSection = 1;
    for (int n = 1; n <= 5; ++n) {
        UpdateCourseLights();
        expectEased(lights.a, lights.b, n);
    }
    // After 65 steps in all, the remaining share is 0.7 to the power 65, about 1e-10, so the
    // colours count as set B. The way back below relies on that, as it takes set B as its starting
    // point.
    for (int n = 0; n < 60; ++n) UpdateCourseLights();
    ExpectColours(lights.b);
    car.currentSection = 0;
    for (int n = 1; n <= 3; ++n) {
        UpdateCourseLights();
        expectEased(lights.b, lights.a, n);
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g_effectColors[c].w, 1.0f);
}

TEST_F(CourseLighting, DirectionFollowsTheViewNormalised) {
    g_gameState.course = 5;
    const float* d = g_courseLights[5].direction;
    // The table's direction need not have length 1, so the expected value is divided by its
    // length.
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A view from far off the origin, looking back past it: the translation must not count.
    SetCameraEye(1000, 50, -3000);
    UpdateCamera();
    const float keep = g_effectColors[3].w;
    UpdateCourseLights();
    const platform::gfx::Vector4& v = g_effectColors[3];
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f, 1e-5f);
    // The view's rotation maps world directions into view space; check against its rows.
    const auto& m = GetViewMatrix().m;
    // Each component is the direction times one column of the first three rows; row 3, the
    // translation, is left out.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((&v.x)[k], (d[0] * m[0][k] + d[1] * m[1][k] + d[2] * m[2][k]) / length, 1e-5f);
    EXPECT_EQ(v.w, keep);
}

TEST_F(CourseLighting, ResetKeepsColoursOneAndTwo) {
    g_gameState.course = 5;
    // Gives colours 1 and 2 the course's values, which ResetLights must leave alone.
    InitCourseLights();
    const platform::gfx::Vector4 one = g_effectColors[1], two = g_effectColors[2];
    ResetLights();
    EXPECT_EQ(g_effectColors[0].x, 1.0f);
    EXPECT_EQ(g_effectColors[0].y, 1.0f);
    EXPECT_EQ(g_effectColors[0].z, 1.0f);
    EXPECT_EQ(g_effectColors[0].w, 1.0f);
    EXPECT_FLOAT_EQ(g_effectColors[3].x, 0.577f);
    EXPECT_FLOAT_EQ(g_effectColors[3].y, -0.577f);
    EXPECT_FLOAT_EQ(g_effectColors[3].z, 0.577f);
    EXPECT_EQ(g_effectColors[1].x, one.x);
    EXPECT_EQ(g_effectColors[1].z, one.z);
    EXPECT_EQ(g_effectColors[2].y, two.y);
    EXPECT_EQ(g_effectColors[2].z, two.z);
}

TEST_F(CourseLighting, FogOnlyOnItsCoursesWithTheFlagOnAndFogNotOff) {
    const struct {
        bool flag;
        // 1 turns the fog off; 0 and 2 leave it on.
        int fogOption;
    } cases[] = {{true, 0}, {true, 1}, {true, 2}, {false, 0}};
    for (const auto& c : cases) {
        options_.SetEffectLevel(c.flag ? 3 : 2);  // "HI-QUALITY" has fog, "QUALITY" none
        ASSERT_EQ(options_.HasEffect(kEffectFog), c.flag);
        GetEffectOptionEx().fog = c.fogOption;
        for (int course = 0; course < kCourseCount; ++course) {
            SCOPED_TRACE(testing::Message() << "course " << course << " flag " << c.flag
                                            << " FOG " << c.fogOption);
            // Starts as on, so a course without fog passes only if the call turns it off.
            g_fogEnabled = 1;
            g_gameState.course = course;
            SetCourseFog();
            const bool fogCourse = course == 3 || course == 5 || course == 7;
            EXPECT_EQ(g_fogEnabled != 0, fogCourse && c.flag && c.fogOption != 1);
            if (!g_fogEnabled) continue;
            // The presets are stored in the order of courses 3, 5 and 7.
            const CourseFogPreset& preset = g_courseFogPresets[course == 3 ? 0 : course == 5 ? 1 : 2];
            EXPECT_EQ(g_fogColor, preset.color);
            EXPECT_EQ(g_fogStart, preset.start);
            EXPECT_EQ(g_fogEnd, preset.end);
        }
    }
}

}  // namespace

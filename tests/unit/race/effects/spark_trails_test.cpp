// The line batch and the spark ring on the recording device, over course 0's ground.
#include "race/effects/spark_trails.h"

#include <gtest/gtest.h>

#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/course/course_queries.h"
#include "race/scene/race_state.h"
#include "support/render_fixture.h"

using namespace platform::gfx;

namespace {

// Emits sparks into one armed ring and steps it with Update, which moves the sparks and adds their
// lines to the batch. Options, phase and tick are globals, so SetUp fixes them, and TearDown puts
// the option pointer and the spark setting back.
class SparkTrailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        savedOptions_ = g_optionData;
        options_.SetEffectLevel(2);  // sparks on
        g_optionData = &options_;
        savedSpark_ = GetEffectOptionEx().spark;
        GetEffectOptionEx().spark = 0;
        g_gameState.course = 0;
        g_gameState.tickCounter = 0;
        g_racePhase = {};
        ResetCamera();
        ASSERT_TRUE(sparks_.Create());
        sparks_.Arm(true);
    }
    void TearDown() override {
        sparks_.Destroy();
        g_optionData = savedOptions_;
        GetEffectOptionEx().spark = savedSpark_;
        g_racePhase = {};
    }

    // A point of course 0's ground, and its height.
    static bool FindGround(float* x, float* z, float* height) {
        float normal[3];
        // Scans a grid in steps of 25 and stops at the first place with ground, so the tests don't
        // depend on fixed coordinates. x and z are written only on success.
        for (float gx = -4000; gx <= 4000; gx += 25)
            for (float gz = -4000; gz <= 4000; gz += 25) {
                const float p[3] = {gx, 5000, gz};
                if (GetGroundHeight(0, p, height, normal) == kGroundFound) {
                    *x = gx;
                    *z = gz;
                    return true;
                }
            }
        return false;
    }

    render_test::RecordingRenderer renderer_;
    COptionData options_;
    COptionData* savedOptions_ = nullptr;
    int32_t savedSpark_ = 0;
    CSparkTrails sparks_;
};

TEST_F(SparkTrailsTest, TheRingHolds127AndOnlyWhileArmedAndAllowed) {
    for (int i = 0; i < 130; ++i) sparks_.Emit({float(i), 0, 0}, {0, 1, 0});
    EXPECT_EQ(sparks_.Count(), 127);
    sparks_.Reset();
    sparks_.Arm(false);
    sparks_.Emit({0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(sparks_.Count(), 0);
    // Armed again, so only the option can be what blocks the next spark.
    sparks_.Arm(true);
    GetEffectOptionEx().spark = 1;
    sparks_.Emit({0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(sparks_.Count(), 0);
}

// Falling adds −0.32666665 to −0.5, giving −0.82666665, and the bounce turns that into about
// 0.579. The horizontal speeds are multiplied by 0.7 for the bounce and 0.9 for drag, so 1 becomes
// 0.63 and 2 becomes 1.26.
TEST_F(SparkTrailsTest, AFallingSparkBouncesOffTheGroundKeepingSevenTenths) {
    float x, z, ground;
    ASSERT_TRUE(FindGround(&x, &z, &ground));
    sparks_.Emit({x, ground + 3, z}, {1, -0.5f, 2});  // ring place 0, falls on tick 0
    sparks_.Update();
    const Spark& s = sparks_.At(0);
    const float fallen = -0.5f - 0.32666665f;
    EXPECT_NEAR(s.velocity.y, -fallen * 0.7f, 1e-5f);
    EXPECT_NEAR(s.velocity.x, 1 * 0.7f * 0.9f, 1e-5f);
    EXPECT_NEAR(s.velocity.z, 2 * 0.7f * 0.9f, 1e-5f);
    // High above the ground it only falls.
    sparks_.Reset();
    // From 100 units up there is no contact in this step, so x takes only the drag factor 0.9 and
    // y only the fall.
    sparks_.Emit({x, ground + 100, z}, {1, -0.5f, 2});
    sparks_.Update();
    EXPECT_NEAR(sparks_.At(0).velocity.y, fallen, 1e-5f);
    EXPECT_NEAR(sparks_.At(0).velocity.x, 0.9f, 1e-5f);
    // Places whose index is not the tick's modulo do not fall this step.
    g_gameState.tickCounter = 1;
    sparks_.Update();
    EXPECT_NEAR(sparks_.At(0).velocity.y, fallen, 1e-5f);
}

// Each fading step takes 0x0B from alpha and from red and leaves green alone. Two such steps, the
// 22nd and 23rd, turn 0xFFFFFF00 into 0xE9E9FF00.
TEST_F(SparkTrailsTest, StreaksFadeOverTheLastStepsAndTheRingEmpties) {
    sparks_.Emit({0, 0, -100}, {1, 0, 0});
    for (int step = 0; step < 23; ++step) {
        // Update adds one line per live spark to those already held, so the batch is cleared
        // before each step to count that step alone.
        sparks_.ClearLines();
        sparks_.Update();
        EXPECT_EQ(sparks_.Lines()->Count(), 1);
    }
    // The fade starts on the 22nd step, with 19 steps left.
    EXPECT_EQ(sparks_.At(0).colour, 0xFFFFFF00u - 2 * 0x0B0B0000u);
    // Seventeen more steps make 40, the whole life of a spark.
    for (int step = 23; step < 40; ++step) sparks_.Update();
    EXPECT_EQ(sparks_.At(0).life, 0);
    EXPECT_EQ(sparks_.Count(), 0);
}

// While paused, Update still adds the lines, or the streaks would vanish after ClearLines, but it
// leaves position, history and life alone.
TEST_F(SparkTrailsTest, ThePauseKeepsEveryStreakInPlace) {
    for (int i = 0; i < 5; ++i) sparks_.Emit({float(i) * 10, 50, -100}, {1, 2, 0});
    sparks_.Update();
    const Spark before = sparks_.At(3);
    g_racePhase.current = kRacePause;
    for (int step = 0; step < 3; ++step) {
        sparks_.ClearLines();
        sparks_.Update();
        EXPECT_EQ(sparks_.Lines()->Count(), 5);
    }
    EXPECT_EQ(sparks_.At(3).head, before.head);
    EXPECT_EQ(sparks_.At(3).life, before.life);
    EXPECT_EQ(sparks_.At(3).history[before.head].x, before.history[before.head].x);
}

// Turning the option off clears sparks already flying at the next Update. The line added by the
// first Update is not drawn either.
TEST_F(SparkTrailsTest, SparkOffEmptiesTheRingAndDrawsNothing) {
    sparks_.Emit({0, 0, -100}, {1, 0, 0});
    sparks_.Update();
    GetEffectOptionEx().spark = 1;
    sparks_.Update();
    EXPECT_EQ(sparks_.Count(), 0);
    renderer_.Device()->ClearLog();
    sparks_.Draw();
    EXPECT_TRUE(renderer_.Device()->Draws().empty());
}

TEST_F(SparkTrailsTest, LinesAreOneSidedQuadsUpToCapacityInOneDraw) {
    CLineBatch batch;
    ASSERT_TRUE(batch.Create(512));
    // AddLine builds the vertices at once, so width and view direction must be set before it.
    batch.SetWidth(2);
    batch.UpdateViewDirection();
    batch.AddLine({0, 0, 0}, {10, 0, 0}, 0xFF112233, 0x00445566);
    const EffectVertex* v = batch.Vertices();
    // The second edge lies the full width of 2 to one side, at y = −2, instead of 1 to each side.
    // Vertices 0, 1 and 3 carry the start colour and u 0.2, the others the end colour and 0.8.
    const EffectVertex expected[6] = {{0, 0, 0, 0xFF112233, 0.2f, 0}, {0, -2, 0, 0xFF112233, 0.2f, 1},
                                      {10, 0, 0, 0x00445566, 0.8f, 0}, {0, -2, 0, 0xFF112233, 0.2f, 1},
                                      {10, -2, 0, 0x00445566, 0.8f, 1}, {10, 0, 0, 0x00445566, 0.8f, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(v[i].z, expected[i].z, 1e-5f) << i;
        EXPECT_EQ(v[i].diffuse, expected[i].diffuse) << i;
        EXPECT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_EQ(v[i].v, expected[i].v) << i;
    }
    for (int i = 1; i < 513; ++i) batch.AddLine({0, 0, 0}, {0, float(i), 0}, 0, 0);
    EXPECT_EQ(batch.Count(), 512);

    RecordingDevice& device = *renderer_.Device();
    device.BeginScene();
    device.ClearLog();
    batch.Render();
    device.EndScene();
    ASSERT_EQ(device.Draws().size(), 1u);
    const RecordedDraw& draw = device.Draws()[0];
    EXPECT_EQ(draw.primitiveCount, 1024u);
    EXPECT_EQ(draw.state.renderStates[kRsDestBlend], uint32_t(kBlendOne));
    // Depth writing stays on here, unlike for smoke and quad marks.
    EXPECT_EQ(draw.state.renderStates[kRsZWriteEnable], 1u);
    EXPECT_EQ(draw.state.stageStates[0][kTssColorOp], uint32_t(kTopSelectArg1));
    EXPECT_EQ(device.State().renderStates[kRsDestBlend], uint32_t(kBlendInvSrcAlpha));
    EXPECT_EQ(device.State().stageStates[0][kTssColorOp], uint32_t(kTopModulate));
    EXPECT_EQ(device.State().renderStates[kRsLighting], 1u);

    batch.Clear();
    device.ClearLog();
    batch.Render();
    EXPECT_TRUE(device.Calls().empty()) << "an empty batch touches no state";
}

// A failed Create leaves Lines() null, so callers must test its result before they use the batch.
TEST_F(SparkTrailsTest, AFailedBufferShowsItsBoxAndCreateFails) {
    CSparkTrails other;
    renderer_.Device()->FailResourceCreation(true);
    EXPECT_FALSE(other.Create());
    renderer_.Device()->FailResourceCreation(false);
    EXPECT_EQ(other.Lines(), nullptr);
    EXPECT_NE(renderer_.Messages().find("Error\terror\t3DLine create : cannot create VB!"), std::string::npos)
        << renderer_.Messages();
}

}  // namespace

/*
 * Tests the course carousel from its intro through choosing to leaving, and the turning miniatures
 * it draws. The tests step CourseSelectSceneUpdate with chosen keys held and read
 * g_courseSelectScene; StartChoosing gets them past the intro. Leaving takes two stages: updates
 * run until the scene phase becomes kPhaseExit, then CourseSelectSceneExit is called and the next
 * scene and course are read from g_gameState. Carousel places and course numbers are different
 * things, linked by g_courseList.
 */
#include "frontend/select/course_select_scene.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "sound/sound_manager.h"
#include "support/game_folder.h"
#include "support/menu_fixture.h"

namespace {

class CourseSelectTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetGameState();
    }
    static void Step(std::initializer_list<uint8_t> keys) {
        Hold(keys);
        CourseSelectSceneUpdate();
    }
    // The empty step first releases whatever was held, so the same key can be pressed twice
    // running. Each press therefore costs two updates, which matters when counting steps.
    static void PressAndStep(std::initializer_list<uint8_t> keys) {
        Step({});
        Step(keys);
    }
    static void StartChoosing() {
        CourseSelectSceneInit();
        while (g_courseSelectScene.state == kCourseSelectIntro) Step({});
    }
    // The remainder of a negative number is negative or zero in C++, so the count is added before
    // the second one. With nine entries, -1 becomes -1 + 9 = 8.
    static int Wrap(int i) { return ((i % kCourseListCount) + kCourseListCount) % kCourseListCount; }
    // The five visible entries are the current one and two either side, in order.
    static void ExpectVisibleAroundIndex() {
        const CCourseSelectScene& s = g_courseSelectScene;
        // Entry 2 is the middle one. At index 0 the five entries are 7, 8, 0, 1 and 2.
        for (int k = 0; k < kVisibleCourses; ++k)
            EXPECT_EQ(s.visible[k], Wrap(s.index + k - 2)) << "entry " << k;
    }
};

TEST_F(CourseSelectTest, TheIntroTakes111StepsAndTheCarouselStartsOnTheFirstCourse) {
    CourseSelectSceneInit();
    int steps = 0;
    // The limit of 500 turns an intro that never ends into a failed check instead of a hang.
    while (g_courseSelectScene.state == kCourseSelectIntro && steps < 500) {
        Step({});
        ++steps;
    }
    EXPECT_EQ(steps, 111);
    EXPECT_EQ(g_courseSelectScene.index, 0);
    ExpectVisibleAroundIndex();
    EXPECT_EQ(GetCameraMode(), kCameraCourseSelect);
}

TEST_F(CourseSelectTest, TheCarouselWrapsBothWays) {
    StartChoosing();
    PressAndStep({kKeyLeft});
    EXPECT_EQ(g_courseSelectScene.index, 8);
    EXPECT_TRUE(Played(13));
    PressAndStep({kKeyRight});
    EXPECT_EQ(g_courseSelectScene.index, 0);
}

TEST_F(CourseSelectTest, AnyRunOfPressesKeepsTheIndexTwoEitherSideAndEntriesGlide) {
    StartChoosing();
    // The run climbs to 4, comes back through 0 to 8, crosses the wrap twice more and ends on 7.
    const uint8_t presses[] = {kKeyRight, kKeyRight, kKeyLeft, kKeyRight, kKeyRight,
                               kKeyRight, kKeyLeft,  kKeyLeft, kKeyLeft,  kKeyLeft,
                               kKeyLeft,  kKeyRight, kKeyLeft, kKeyLeft};
    int expected = 0;
    for (const uint8_t key : presses) {
        PressAndStep({key});
        expected = Wrap(expected + (key == kKeyRight ? 1 : -1));
        EXPECT_EQ(g_courseSelectScene.index, expected);
        ExpectVisibleAroundIndex();
    }
    // The entry that came in at an end starts on its slot; the others glide 5 % a step.
    PressAndStep({kKeyRight});
    const CCourseSelectScene& s = g_courseSelectScene;
    EXPECT_FLOAT_EQ(s.positions[4].x, 1600);
    const float before = s.positions[2].x;
    Step({});
    // The middle slot is at x = 0 and each step covers 5 % of the distance left, so an entry at
    // 800 would next be at 760.
    EXPECT_NEAR(s.positions[2].x, before + 0.05f * (0 - before), 0.01);
}

TEST_F(CourseSelectTest, ConfirmRacesTheCourseAndCancelGoesBackWithTheMusicOn) {
    struct Case {
        uint8_t key;
        int next;
        bool musicOn;
    };
    // Return confirms, while S and A both cancel. The course is stored in the game state either
    // way, so the same value is expected in each case.
    for (const Case c : {Case{kKeyReturn, kSceneRace, false},
                         Case{kKeyS, kSceneMachineSelect, true},
                         Case{kKeyA, kSceneMachineSelect, true}}) {
        PlayMusic(137, 0, 0);
        const int music = GetCurrentMusic();
        StartChoosing();
        PressAndStep({kKeyRight});
        PressAndStep({c.key});
        EXPECT_EQ(g_courseSelectScene.state, kCourseSelectLeaving);
        // The limit keeps a scene that never leaves from hanging the test; the assertion after it
        // reports that case.
        for (int step = 0; step < 40 && g_gameState.scenePhase != kPhaseExit; ++step) Step({});
        ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
        CourseSelectSceneExit();
        EXPECT_EQ(g_gameState.nextScene, c.next);
        EXPECT_EQ(g_gameState.course, 9);  // the second entry of the carousel
        // A current music of -1 means that none is playing, as expected on the way into a race.
        EXPECT_EQ(GetCurrentMusic(), c.musicOn ? music : -1);
    }
}

TEST_F(CourseSelectTest, OnlyTheCurrentCoursesNameLightsUp) {
    StartChoosing();
    // Long enough for the current name to fade in fully.
    for (int step = 0; step < 70; ++step) Step({});
    const CCourseSelectScene& s = g_courseSelectScene;
    // nameColours is indexed by course number, not by carousel place, so the lit one is looked up
    // through g_courseList.
    for (int course = 0; course < kCourseCount; ++course)
        EXPECT_EQ(Alpha(s.nameColours[course]), course == g_courseList[0] ? 0xFFu : 0u) << course;
    ClearQueues();
    CourseSelectSceneDraw();
    // The background pair and all twelve names, courses 0, 1 and 11 always clear.
    EXPECT_EQ(g_spriteCount, 2 + kCourseCount);
}

TEST_F(CourseSelectTest, EachMiniatureTurnsOnItsSlotScaledAroundItsOffset) {
    const GameFolderVisit folder;
    ASSERT_TRUE(folder.Entered());
    StartChoosing();
    PressAndStep({kKeyRight});
    // Stops while the entries are still gliding, so the models must follow the current positions
    // and not the slots they are heading for.
    for (int step = 0; step < 7; ++step) Step({});
    const CCourseSelectScene& s = g_courseSelectScene;
    ResetDrawQueues();
    ResetMatrixStack();
    CourseSelectDrawModels();
    // The miniatures' layer is their pack's category.
    int layer = -1;
    // Finds the layer by looking for the one in use. If nothing was queued it stays -1 and the
    // next assertion stops the test before it is used as an index.
    for (int l = 0; l < kDrawLayerCount; ++l)
        if (g_drawQueueCount[l] > 0) layer = l;
    ASSERT_GE(layer, 0);
    ASSERT_EQ(g_drawQueueCount[layer], kVisibleCourses);
    for (int k = 0; k < kVisibleCourses; ++k) {
        // visible holds carousel places, and g_courseList turns them into the course numbers that
        // the miniature table uses.
        const int course = g_courseList[s.visible[k]];
        const CourseMiniature& miniature = g_courseMiniatures[course];
        const float scale = course == 4 ? 0.027f : course == 5 || course == 6 ? 0.024f : 0.03f;
        EXPECT_FLOAT_EQ(miniature.scale, scale) << course;
        EXPECT_EQ(g_drawQueueMesh[layer][k], MakeMeshId(2, miniature.member)) << course;
        const platform::gfx::Matrix& world = g_drawQueueWorld[layer][k];
        // Miniatures turn 0.002 radians a step, each course a quarter turn ahead of the course
        // numbered one below it.
        const float turn = float(s.frameCounter) * 0.002f + float(course) * 1.5707963f;
        const float c = std::cos(turn), sn = std::sin(turn);
        // A vertex v lands at ((v + offset) * scale), turned about y and moved to the slot.
        for (const std::array<float, 3>& v : {std::array<float, 3>{0, 0, 0}, {1000, 50, -2000}}) {
            // The offset is added before scaling, so it shrinks with the model: at scale 0.03 an
            // offset of 100 moves it by 3.
            const float x = (v[0] + miniature.offset[0]) * scale;
            const float y = (v[1] + miniature.offset[1]) * scale;
            const float z = (v[2] + miniature.offset[2]) * scale;
            const float expected[3] = {x * c + z * sn + s.positions[k].x, y + s.positions[k].y,
                                       -x * sn + z * c + s.positions[k].z};
            for (int axis = 0; axis < 3; ++axis) {
                // Vertices are row vectors here, so row 3 of the matrix is the translation. The
                // zero vertex tests that row alone, and the other brings in the three rotation
                // rows.
                const float got = v[0] * world.m[0][axis] + v[1] * world.m[1][axis] +
                                  v[2] * world.m[2][axis] + world.m[3][axis];
                EXPECT_NEAR(got, expected[axis], 0.05f) << "course " << course << " axis " << axis;
            }
        }
    }
}

}  // namespace

#include "frontend/select/course_select_scene.h"

#include <initializer_list>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "sound/sound_manager.h"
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
    static void PressAndStep(std::initializer_list<uint8_t> keys) {
        Step({});
        Step(keys);
    }
    static void StartChoosing() {
        CourseSelectSceneInit();
        while (g_courseSelectScene.state == kCourseSelectIntro) Step({});
    }
    static int Wrap(int i) { return ((i % kCourseListCount) + kCourseListCount) % kCourseListCount; }
    // The five visible entries are the current one and two either side, in order.
    static void ExpectVisibleAroundIndex() {
        const CCourseSelectScene& s = g_courseSelectScene;
        for (int k = 0; k < kVisibleCourses; ++k)
            EXPECT_EQ(s.visible[k], Wrap(s.index + k - 2)) << "entry " << k;
    }
};

TEST_F(CourseSelectTest, TheIntroTakes111StepsAndTheCarouselStartsOnTheFirstCourse) {
    CourseSelectSceneInit();
    int steps = 0;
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
    EXPECT_NEAR(s.positions[2].x, before + 0.05f * (0 - before), 0.01);
}

TEST_F(CourseSelectTest, ConfirmRacesTheCourseAndCancelGoesBackWithTheMusicOn) {
    struct Case {
        uint8_t key;
        int next;
        bool musicOn;
    };
    for (const Case c : {Case{kKeyReturn, kSceneRace, false},
                         Case{kKeyS, kSceneMachineSelect, true},
                         Case{kKeyA, kSceneMachineSelect, true}}) {
        PlayMusic(137, 0, 0);
        const int music = GetCurrentMusic();
        StartChoosing();
        PressAndStep({kKeyRight});
        PressAndStep({c.key});
        EXPECT_EQ(g_courseSelectScene.state, kCourseSelectLeaving);
        for (int step = 0; step < 40 && g_gameState.scenePhase != kPhaseExit; ++step) Step({});
        ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
        CourseSelectSceneExit();
        EXPECT_EQ(g_gameState.nextScene, c.next);
        EXPECT_EQ(g_gameState.course, 9);  // the second entry of the carousel
        if (c.musicOn) EXPECT_EQ(GetCurrentMusic(), music);
        if (!c.musicOn) EXPECT_EQ(GetCurrentMusic(), -1);
    }
}

TEST_F(CourseSelectTest, OnlyTheCurrentCoursesNameLightsUp) {
    StartChoosing();
    for (int step = 0; step < 70; ++step) Step({});
    const CCourseSelectScene& s = g_courseSelectScene;
    for (int course = 0; course < kCourseCount; ++course)
        EXPECT_EQ(Alpha(s.nameColours[course]), course == g_courseList[0] ? 0xFFu : 0u) << course;
    ClearQueues();
    CourseSelectSceneDraw();
    // The background pair and all twelve names, courses 0, 1 and 11 always clear.
    EXPECT_EQ(g_spriteCount, 2 + kCourseCount);
}

}  // namespace

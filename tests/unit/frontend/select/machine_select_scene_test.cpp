/*
 * Tests the machine carousel: its order and slots, the delay between moves, the choice of variant
 * and the scene that follows. A run goes through the intro, choosing a machine, choosing a variant
 * where there is one, and leaving, with MachineSelectSceneExit writing the result to g_gameState.
 * Unlocked machines, race kind and effect level are set before StartChoosing initialises the
 * scene. The fixture also puts its own streak overlay behind the global pointer for the length of
 * each test.
 */
#include "frontend/select/machine_select_scene.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/effects/streak_overlay.h"
#include "support/menu_fixture.h"

namespace {

class MachineSelectTest : public MenuOptionsFixture {
protected:
    void SetUp() override {
        MenuOptionsFixture::SetUp();
        // Keeps the global pointer so that TearDown can put it back.
        savedOverlay_ = g_streakOverlay;
        overlay_.Create(true);
        g_streakOverlay = &overlay_;
    }
    void TearDown() override {
        // The overlay is a member of the fixture and dies with it, so the global pointer must stop
        // referring to it first.
        g_streakOverlay = savedOverlay_;
        MenuOptionsFixture::TearDown();
    }

    // Init, then the intro's steps with nothing held: the carousel is choosing.
    static void StartChoosing() {
        MachineSelectSceneInit();
        while (g_machineSelectScene.state == kMachineSelectIntro) Step({});
    }
    static void Step(std::initializer_list<uint8_t> keys) {
        StepScene(MachineSelectSceneUpdate, keys);
    }
    static void PressAndStep(std::initializer_list<uint8_t> keys) {
        PressAndStepScene(MachineSelectSceneUpdate, keys);
    }
    static void StepUntilExit() {
        // Gives up without a failure after 200 steps; the checks made by the caller have to notice
        // that the scene never left.
        for (int step = 0; step < 200 && g_gameState.scenePhase != kPhaseExit; ++step) Step({});
    }

    CStreakOverlay overlay_;

private:
    CStreakOverlay* savedOverlay_ = nullptr;
};

TEST_F(MachineSelectTest, UnlockedMachinesFirstAndLockedOnesFromTheEndBackwards) {
    Unlocked({0, 2, 9});
    MachineSelectSceneInit();
    const CMachineSelectScene& s = g_machineSelectScene;
    const std::vector<int32_t> list(s.machines, s.machines + kMachineTypeCount);
    // Unlocked machines come in the carousel's own order, 0, 9, 2, and not by number. The locked
    // ones then run backwards from 14, which leaves 5 at the very end.
    EXPECT_EQ(list, (std::vector<int32_t>{0, 9, 2, 14, 13, 12, 11, 3, 6, 1, 7, 4, 10, 8, 5}));
    EXPECT_EQ(s.count, 3);
    for (int i = 0; i < kMachineTypeCount; ++i) EXPECT_EQ(s.previews[i].machineType, list[i]);
    // Slots: the first half to the right of the front, the rest to its left.
    EXPECT_FLOAT_EQ(s.slots[0].x, 0);
    EXPECT_FLOAT_EQ(s.slots[1].x, -200);
    EXPECT_FLOAT_EQ(s.slots[2].x, -100);
    EXPECT_FLOAT_EQ(s.slots[3].z, -100);
}

TEST_F(MachineSelectTest, APressInsideTheDelayIsIgnored) {
    struct Case {
        // gap is the number of steps from one press to the next, and moves is how many of the two
        // presses count.
        int gap, moves;
    };
    for (const Case c : {Case{24, 1}, Case{25, 2}}) {
        StartChoosing();
        Step({});  // the delay runs out from the intro
        Step({kKeyRight});
        // Starts at 1 because the second press is itself the last step of the gap. A press on the
        // 24th step is still dropped and one on the 25th is taken.
        for (int step = 1; step < c.gap; ++step) Step({});
        ClearQueues();
        Step({kKeyRight});
        EXPECT_EQ(g_machineSelectScene.index, c.moves) << "gap " << c.gap;
        EXPECT_EQ(Played(13), c.moves == 2) << "gap " << c.gap;
    }
}

TEST_F(MachineSelectTest, ThePressesThatBothConfirmAndCancelLeaveForTheMainMenu) {
    // A single press of either key plays both sounds, 25 and 101, but going back wins when the
    // next scene is chosen.
    for (const uint8_t key : {kKeyA, kKeyX}) {
        StartChoosing();
        ClearQueues();
        PressAndStep({key});
        EXPECT_TRUE(Played(25));
        EXPECT_TRUE(Played(101));
        EXPECT_EQ(g_machineSelectScene.state, kMachineSelectLeaving);
        StepUntilExit();
        MachineSelectSceneExit();
        EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu);
    }
}

TEST_F(MachineSelectTest, TheRaceKindAndModeChooseWhatFollows) {
    struct Case {
        int kind, mode, next;
    };
    // Neither value decides alone: mode 3 goes straight to the race for kind 0 but to course
    // select for kind 1.
    const Case cases[] = {{0, 0, kSceneRace},         {0, 3, kSceneRace},
                          {0, 1, kSceneCourseSelect}, {1, 3, kSceneCourseSelect},
                          {1, 1, kSceneCourseSelect}, {1, 2, kSceneRace}};
    for (const Case& c : cases) {
        g_gameState.raceKind = c.kind;
        g_gameState.raceMode = c.mode;
        StartChoosing();
        // The first press takes the machine and the second its variant.
        PressAndStep({kKeyReturn});
        PressAndStep({kKeyReturn});
        StepUntilExit();
        MachineSelectSceneExit();
        EXPECT_EQ(g_gameState.nextScene, c.next) << "kind " << c.kind << " mode " << c.mode;
        EXPECT_EQ(g_gameState.machine, 0);
    }
}

TEST_F(MachineSelectTest, TheVariantIsChosenExceptOnMachinesWithOne) {
    struct Case {
        int machine, lefts, transmission;
    };
    // Machine 0 has two variants, so one press of left gives 1 and a second wraps back to 0.
    // Machines 1 and 6 offer no choice and end up with 1.
    for (const Case c : {Case{0, 1, 1}, Case{0, 2, 0}, Case{1, 0, 1}, Case{6, 0, 1}}) {
        Unlocked({c.machine});
        StartChoosing();
        PressAndStep({kKeyReturn});
        for (int i = 0; i < c.lefts; ++i) PressAndStep({kKeyLeft});
        if (c.machine == 1 || c.machine == 6) {
            // They leave in the step after the confirm, without a choice.
            Step({});
            EXPECT_EQ(g_gameState.scenePhase, kPhaseExit) << "machine " << c.machine;
        } else {
            PressAndStep({kKeyReturn});
            StepUntilExit();
        }
        MachineSelectSceneExit();
        EXPECT_EQ(g_gameState.machine, c.machine);
        EXPECT_EQ(g_gameState.transmission, c.transmission) << "machine " << c.machine;
    }
}

TEST_F(MachineSelectTest, TheUnchosenVariantDimsNoFurtherThanAQuarter) {
    StartChoosing();
    PressAndStep({kKeyReturn});
    // Enough steps for both fades to reach their ends.
    for (int step = 0; step < 80; ++step) Step({});
    EXPECT_EQ(g_machineSelectScene.variantColours[0], 0xFFFFFFFFu);
    // The top byte is the alpha, and 0x40 is 64 of 255, about a quarter.
    EXPECT_EQ(g_machineSelectScene.variantColours[1], 0x40FFFFFFu);
    PressAndStep({kKeyRight});
    for (int step = 0; step < 80; ++step) Step({});
    EXPECT_EQ(g_machineSelectScene.variantColours[0], 0x40FFFFFFu);
    EXPECT_EQ(g_machineSelectScene.variantColours[1], 0xFFFFFFFFu);
}

TEST_F(MachineSelectTest, DownAtTheVariantConfirmSwitchesTheStreaksForHighEffects) {
    struct Case {
        int effectLevel;
        bool down, on;
    };
    for (const Case c : {Case{3, true, true}, Case{3, false, false}, Case{2, true, false}}) {
        options_.SetEffectLevel(c.effectLevel);
        // The overlay is shared by the three cases, so each starts by clearing what the last one
        // left.
        overlay_.SwitchOff();
        if (!c.down) overlay_.UpdateEnable();  // on before: not holding down switches it off
        StartChoosing();
        PressAndStep({kKeyReturn});
        // Releases Return, so that the next step is a new press with Down held, or not, at the
        // very moment of the confirm.
        Step({});
        if (c.down)
            Step({kKeyReturn, kKeyDown});
        else
            Step({kKeyReturn});
        EXPECT_EQ(g_machineSelectScene.state, kMachineSelectLeaving);
        EXPECT_EQ(overlay_.IsOn(), c.on) << "level " << c.effectLevel << " down " << c.down;
    }
}

TEST_F(MachineSelectTest, ALoneMachineStandsOnTheFrontSlotAndStillMoves) {
    Unlocked({9});
    StartChoosing();
    // Gives the machine time to glide to its place before the position is checked.
    for (int step = 0; step < 300; ++step) Step({});
    const CCarState& car = g_machineSelectScene.previews[0];
    EXPECT_NEAR(car.position.x, 0, 0.01);
    EXPECT_NEAR(car.position.z, -50, 0.01);
    ClearQueues();
    Step({kKeyLeft});
    // With one machine the index wraps from 0 back to 0, yet the press still counts as a move: it
    // plays the sound and starts the delay, which reads 23 after its first step.
    EXPECT_TRUE(Played(13));
    EXPECT_EQ(g_machineSelectScene.moveDelay, 23);
    EXPECT_EQ(g_machineSelectScene.index, 0);
    EXPECT_EQ(GetCameraMode(), kCameraMachineSelect);
}

TEST_F(MachineSelectTest, NoMachineUnlockedTakesNoModuloByZero) {
    Unlocked({});
    StartChoosing();
    // Both the move and the draw run with a count of 0, so neither may wrap the index by dividing
    // by it.
    Step({kKeyRight});
    MachineSelectSceneDraw();
    EXPECT_EQ(g_machineSelectScene.count, 0);
    EXPECT_EQ(g_machineSelectScene.index, 0);
}

TEST_F(MachineSelectTest, TheCarouselDrawsTheFourNearestMachinesAndCrossFadesTheNames) {
    StartChoosing();
    for (int step = 0; step < 70; ++step) Step({});
    ClearQueues();
    MachineSelectSceneDraw();
    const CMachineSelectScene& s = g_machineSelectScene;
    // The front machine comes first, then its right and left neighbours; the left one is the last
    // unlocked place because of the wrap.
    EXPECT_EQ(s.drawn[0], 0);
    EXPECT_EQ(s.drawn[1], 1);
    EXPECT_EQ(s.drawn[2], s.count - 1);
    // Background pair, then fifteen names: only the current machine's is lit.
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 2u + kMachineTypeCount);
    EXPECT_EQ(Alpha(s.nameColours[0]), 0xFFu);
    for (int machine = 1; machine < kMachineTypeCount; ++machine)
        EXPECT_EQ(Alpha(s.nameColours[machine]), 0u);
    Step({});
    // Moving right makes place 1 the front, with 2 and 0 beside it. The last place is no longer a
    // neighbour and takes the fourth entry.
    Step({kKeyRight});
    MachineSelectSceneDraw();
    EXPECT_EQ(s.drawn[3], s.count - 1);  // the one that slid out, drawn once more
}

}  // namespace

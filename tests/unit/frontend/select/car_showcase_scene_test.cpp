/*
 * Runs the car select scene the way the game would, one held-key step at a time, and checks the
 * ring of machines, the camera presets, the form changes and what gets drawn. The tests prepare
 * the options or screen size first, call CarSelectSceneInit, then step or draw. Results are read
 * back from the global g_carSelectScene and from the recorded sounds, sprites and draw queues.
 * Those records pile up until they are cleared, so a test clears them just before the press or
 * draw it wants to judge.
 */
#include "frontend/select/car_showcase_scene.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "support/game_folder.h"
#include "support/menu_fixture.h"

namespace {

// Index of a single byte in the stored option image; Unlocked writes it directly.
constexpr int kHighEffectsFlag = 220 + kEffectExtendedSettings;
constexpr int kRingSound = 39;
// Every sound a machine's form or mode change can make.
constexpr int kFormSounds[] = {45, 47, 48, 51, 52, 53, 54};

class CarShowcaseTest : public MenuOptionsFixture {
protected:
    void SetUp() override {
        MenuOptionsFixture::SetUp();
        ResetDrawQueues();
    }
    // Replaces the base version, adding the effects setting. The base call comes first so that the
    // image is taken after the machines are set; loading it back then changes just the one byte.
    // Leaving out highEffects clears that byte rather than keeping its old value.
    void Unlocked(std::initializer_list<int> machines, bool highEffects = false) {
        MenuOptionsFixture::Unlocked(machines);
        uint8_t image[kOptionImageBytes];
        options_.StoreImage(image);
        image[kHighEffectsFlag] = highEffects ? 1 : 0;
        options_.LoadImage(image);
    }
    static void Step(std::initializer_list<uint8_t> keys) { StepScene(CarSelectSceneUpdate, keys); }
    static void PressAndStep(std::initializer_list<uint8_t> keys) {
        PressAndStepScene(CarSelectSceneUpdate, keys);
    }
    static void Steps(int count) {
        for (int step = 0; step < count; ++step) Step({});
    }
    // Looks at everything played since the last ClearQueues, so clear before the press under test.
    static bool AnyFormSoundPlayed() {
        for (const int effect : kFormSounds)
            if (Played(effect)) return true;
        return false;
    }
    // The cursor is a place on the ring, while previews are indexed by machine type, so the lookup
    // goes through machines. With only machine 9 unlocked, cursor 0 gives machines[0] = 9 and so
    // previews[9]. The reference is to live scene state and changes as the scene steps.
    static const CCarState& Front() {
        const CCarSelectScene& s = g_carSelectScene;
        return s.previews[s.machines[s.cursor]];
    }
};

TEST_F(CarShowcaseTest, ElevenMachinesStandEvenlyRoundTheRingWithTheFirstInFront) {
    CarSelectSceneInit();
    const CCarSelectScene& s = g_carSelectScene;
    ASSERT_EQ(s.count, 11);
    // The ring has radius 450 and its centre at z = -450, which puts slot 0 at the origin. Eleven
    // machines stand about 0.571 radians apart.
    const float step = 2 * 3.14159265f / 11;
    for (int i = 0; i < s.count; ++i) {
        EXPECT_EQ(s.machines[i], i);
        const CCarState::Vector3& slot = s.slots[i];
        EXPECT_NEAR(std::hypot(slot.x, slot.z + 450), 450, 0.01) << i;
        // atan2 answers between -pi and pi, so the expected angle is folded into the same range:
        // slot 6 is at 3.427, which becomes -2.856.
        EXPECT_NEAR(std::atan2(slot.x, slot.z + 450), std::remainder(i * step, 2 * 3.14159265f),
                    1e-4)
            << i;
        EXPECT_FLOAT_EQ(s.previews[i].position.x, slot.x);
        EXPECT_FLOAT_EQ(s.previews[i].attitude.y, 3.0f);
    }
    EXPECT_NEAR(s.slots[0].x, 0, 1e-4);
    EXPECT_NEAR(s.slots[0].z, 0, 1e-4);
    // The locked machines wait at the centre of the scene, unturned.
    for (int k = 11; k < kMachineTypeCount; ++k) {
        EXPECT_FLOAT_EQ(s.previews[k].position.x, 0);
        EXPECT_FLOAT_EQ(s.previews[k].attitude.y, 0);
    }
    EXPECT_EQ(GetCameraMode(), kCameraShowcase);
    EXPECT_FLOAT_EQ(g_camera.eye.z, 55);
    // Neighbours turn in opposite senses.
    Step({});
    EXPECT_FLOAT_EQ(s.previews[0].attitude.y, 3.0f - 0.005f);
    EXPECT_FLOAT_EQ(s.previews[1].attitude.y, 3.0f + 0.005f);
}

TEST_F(CarShowcaseTest, HoldingZLeftCyclesTheCameraOverFortyStepsAndRightGoesBack) {
    CarSelectSceneInit();
    const CCarSelectScene& s = g_carSelectScene;
    // Eye positions indexed by camera preset, as x, y and z.
    const float eyes[3][3] = {{0, 15, 55}, {30, 40, -25}, {-40, 35, 10}};
    int from = 0;
    // Three moves make a full cycle, the last one wrapping from preset 2 to 0.
    for (const int preset : {1, 2, 0}) {
        Step({kKeyZ});
        Step({kKeyZ, kKeyLeft});
        EXPECT_EQ(s.cameraPreset, preset);
        // The step that starts the move already counts as the first of the forty, so 39 are left.
        EXPECT_EQ(s.cameraMoveCounter, 39);
        // Nineteen more steps make twenty. On the first move, from (0, 15, 55) to (30, 40, -25),
        // the eye should then be at (15, 27.5, 15).
        for (int step = 1; step < 20; ++step) Step({kKeyZ});
        // Half way after twenty of the forty steps.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(s.camera[1 + axis], (eyes[from][axis] + eyes[preset][axis]) / 2, 0.01);
        // Z is let go for the second half: a move that has begun finishes without it.
        for (int step = 20; step < 40; ++step) Step({});
        EXPECT_EQ(s.cameraMoveCounter, 0);
        EXPECT_NEAR(g_camera.eye.x, eyes[preset][0], 0.01);
        EXPECT_NEAR(g_camera.eye.y, eyes[preset][1], 0.01);
        EXPECT_NEAR(g_camera.eye.z, eyes[preset][2], 0.01);
        from = preset;
    }
    EXPECT_EQ(s.cursor, 0);  // the ring stayed
    // The camera is back on preset 0 here, so going back one wraps to 2.
    Step({kKeyZ});
    Step({kKeyZ, kKeyRight});
    EXPECT_EQ(s.cameraPreset, 2);
}

TEST_F(CarShowcaseTest, ABlocksTheCameraAndTheRingWhetherZIsHeldOrNot) {
    CarSelectSceneInit();
    const CCarSelectScene& s = g_carSelectScene;
    for (const uint8_t side : {kKeyLeft, kKeyRight}) {
        ClearQueues();
        // The first pair of steps would move the camera and the second pair would turn the ring,
        // if A were not held.
        Step({kKeyZ, kKeyA});
        Step({kKeyZ, kKeyA, side});
        Step({kKeyA});
        Step({kKeyA, side});
        EXPECT_EQ(s.cameraPreset, 0);
        EXPECT_EQ(s.cameraMoveCounter, 0);
        EXPECT_EQ(s.cursor, 0);
        EXPECT_FALSE(Played(kRingSound));
    }
}

TEST_F(CarShowcaseTest, WhileTheRingTurnsLeftAndRightAreIgnored) {
    CarSelectSceneInit();
    const CCarSelectScene& s = g_carSelectScene;
    PressAndStep({kKeyRight});
    EXPECT_EQ(s.cursor, 1);
    EXPECT_TRUE(Played(kRingSound));
    EXPECT_FALSE(s.settled);
    ClearQueues();
    // Both presses come while the ring is still turning. They are dropped, not saved up: the
    // cursor is still 1 after the ring has settled.
    PressAndStep({kKeyRight});
    PressAndStep({kKeyLeft});
    EXPECT_EQ(s.cursor, 1);
    EXPECT_FALSE(Played(kRingSound));
    Steps(200);
    EXPECT_TRUE(s.settled);
    // The machine now in front stands on the front slot.
    EXPECT_NEAR(Front().position.x, 0, 0.01);
    EXPECT_NEAR(Front().position.z, 0, 0.01);
    PressAndStep({kKeyLeft});
    // This press falls into the turn begun by the one before, so the cursor goes from 1 to 0 and
    // not on to 10.
    PressAndStep({kKeyLeft});
    EXPECT_EQ(s.cursor, 0);
    Steps(200);
    PressAndStep({kKeyLeft});
    EXPECT_EQ(s.cursor, 10);  // wrapped
}

TEST_F(CarShowcaseTest, FormChangesPlayTheMachinesSounds) {
    struct Press {
        uint8_t key;
        int form;            // afterwards
        // Zero can stand for no sound because it is not in kFormSounds.
        int sound1, sound2;  // 0: none
    };
    struct Case {
        int machine;
        std::vector<Press> presses;
    };
    // The presses in a row build on each other, each starting from the form the last one left.
    // Machine 2 ends its row by dropping from form 3 to 1, the one press here that plays two
    // sounds.
    const Case cases[] = {
        // Two-stage boosters: mode, then boost, second stage and back.
        {0, {{kKeyX, 1, 45, 0}, {kKeyS, 2, 52, 0}, {kKeyS, 3, 52, 0}, {kKeyS, 1, 53, 0}}},
        {2, {{kKeyX, 1, 48, 0}, {kKeyS, 2, 52, 0}, {kKeyS, 3, 52, 0}, {kKeyS, 1, 47, 53}}},
        // One boost form: mode, boost and back, then mode back.
        {1,
         {{kKeyS, 0, 0, 0},
          {kKeyX, 1, 51, 0},
          {kKeyS, 2, 54, 0},
          {kKeyS, 1, 54, 0},
          {kKeyX, 0, 51, 0}}},
        // No forms at all.
        {3, {{kKeyX, 0, 0, 0}, {kKeyS, 0, 0, 0}}},
        // Boost form only: the mode key does nothing.
        {9, {{kKeyX, 0, 0, 0}, {kKeyS, 2, 52, 0}, {kKeyS, 0, 52, 0}}},
        {4, {{kKeyS, 2, 53, 0}, {kKeyX, 2, 0, 0}, {kKeyS, 0, 53, 0}}},
    };
    for (const Case& c : cases) {
        // Unlocking one machine alone puts it in front, where it takes the presses.
        Unlocked({c.machine});
        CarSelectSceneInit();
        for (const Press& p : c.presses) {
            ClearQueues();
            PressAndStep({p.key});
            EXPECT_EQ(Front().form, p.form) << "machine " << c.machine;
            // Checks the whole list, so a sound too many fails just as a missing one does.
            for (const int sound : kFormSounds)
                EXPECT_EQ(Played(sound), sound == p.sound1 || sound == p.sound2)
                    << "machine " << c.machine << " sound " << sound;
            // Lets the change run out; a press during it would be ignored and the rest of the row
            // would go wrong.
            Steps(100);
        }
    }
}

TEST_F(CarShowcaseTest, APressDuringAFormChangeIsIgnoredUntilItHasRunOut) {
    Unlocked({0});
    CarSelectSceneInit();
    PressAndStep({kKeyX});
    const int length = g_machineSpecs[0].transformAnimationLength;
    EXPECT_EQ(Front().form, 1);
    // Unlike the camera move, the step that starts a form change does not count down, so the full
    // length remains.
    EXPECT_EQ(Front().formChangeRemaining, length);
    EXPECT_EQ(Front().formChangeLength, length);
    EXPECT_EQ(Front().previousForm, 0);
    PressAndStep({kKeyX});
    EXPECT_EQ(Front().form, 1);
    // The ignored press has already used up part of the change, so these steps run past its end.
    // The counter must stop at 0 and not go below.
    Steps(length);
    EXPECT_EQ(Front().formChangeRemaining, 0);
    PressAndStep({kKeyX});
    EXPECT_EQ(Front().form, 0);
}

TEST_F(CarShowcaseTest, OnlyTheFrontMachineTakesFormPresses) {
    CarSelectSceneInit();
    PressAndStep({kKeyX});
    const CCarSelectScene& s = g_carSelectScene;
    EXPECT_EQ(s.previews[0].form, 1);
    for (int k = 1; k < s.count; ++k) EXPECT_EQ(s.previews[k].form, 0) << k;
}

TEST_F(CarShowcaseTest, MachinesPastTheSoundTablesChangeFormInSilence) {
    for (int machine = 11; machine < kMachineTypeCount; ++machine) {
        // Without a form to change to, silence would prove nothing.
        ASSERT_NE(g_machineSpecs[machine].formKind, kFormKindNone);
        Unlocked({machine});
        CarSelectSceneInit();
        for (const uint8_t key : {kKeyS, kKeyX, kKeyS, kKeyS}) {
            ClearQueues();
            PressAndStep({key});
            EXPECT_FALSE(AnyFormSoundPlayed()) << "machine " << machine;
            Steps(100);
        }
        // Shows that a change did take place. A machine that went from 0 to 2 and back has
        // previousForm 2 and form 0, while one that never changed has 0 in both.
        EXPECT_NE(Front().previousForm + Front().form, 0) << "machine " << machine;
    }
}

TEST_F(CarShowcaseTest, WithNoMachineUnlockedNothingBreaks) {
    Unlocked({});
    CarSelectSceneInit();
    const CCarSelectScene& s = g_carSelectScene;
    EXPECT_EQ(s.count, 0);
    for (const uint8_t key : {kKeyRight, kKeyLeft, kKeyS, kKeyX}) {
        PressAndStep({key});
        // Drawn twice because the first frame after init queues nothing in layer 12 even with
        // machines unlocked, so one draw would not test the empty ring.
        CarSelectSceneDraw();
        CarSelectSceneDraw();
    }
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(g_drawQueueCount[12], 0);
}

TEST_F(CarShowcaseTest, TheFrontAndItsNeighboursStandOnTheirFloorSpots) {
    struct Case {
        bool highEffects;
        // Expected entries in layer 12: the front machine and its two neighbours, or the whole
        // ring with high effects.
        int machines;
    };
    const GameFolderVisit folder;
    ASSERT_TRUE(folder.Entered());
    for (const Case c : {Case{false, 3}, Case{true, 11}}) {
        Unlocked({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, c.highEffects);
        CarSelectSceneInit();
        ResetDrawQueues();
        CarSelectSceneDraw();
        EXPECT_EQ(g_drawQueueCount[12], 0);  // nothing in the first frame
        ResetDrawQueues();
        // ResetDrawQueues empties the mesh layers; this call is for the sprites, so that the count
        // below covers the second frame alone.
        ClearQueues();
        CarSelectSceneDraw();
        ASSERT_EQ(g_drawQueueCount[12], c.machines);
        if (!c.highEffects) {
            // Machines 0, 1 and 10: their spots, 0.1 under each.
            EXPECT_EQ(g_drawQueueMesh[12][0], MakeMeshId(1, 16));
            EXPECT_EQ(g_drawQueueMesh[12][1], MakeMeshId(1, 15));
            EXPECT_EQ(g_drawQueueMesh[12][2], MakeMeshId(1, 13));
            // Machine 10 is the left neighbour, since one place back from 0 wraps to the end of
            // the ring. Row 3 of the world matrix holds the position.
            const CCarState& last = g_carSelectScene.previews[10];
            EXPECT_NEAR(g_drawQueueWorld[12][2].m[3][0], last.position.x, 1e-3);
            EXPECT_NEAR(g_drawQueueWorld[12][2].m[3][1], -0.1f, 1e-4);
            EXPECT_NEAR(g_drawQueueWorld[12][2].m[3][2], last.position.z, 1e-3);
        }
        // Every name, the front one lighting up.
        EXPECT_EQ(g_spriteCount, 11);
        // No update step has run, only two draws, so this first glow does not depend on
        // CarSelectSceneUpdate.
        EXPECT_EQ(Alpha(g_carSelectScene.nameColours[0]), 8u);
        EXPECT_EQ(Alpha(g_carSelectScene.nameColours[1]), 0u);
    }
}

TEST_F(CarShowcaseTest, NamesSitAboveTheFootAndShrinkOnSmallScreens) {
    struct Case {
        int w, h;
        float y, scale;
    };
    for (const Case c : {Case{640, 480, 360, 0.8f}, Case{1024, 768, 603, 1.0f}}) {
        SetScreen(c.w, c.h);
        CarSelectSceneInit();
        ClearQueues();
        CarSelectSceneDraw();
        // Makes sure that the first queue entry read below belongs to this draw.
        ASSERT_GT(g_spriteCount, 0);
        EXPECT_FLOAT_EQ(g_spriteQueue[0].x, 8);
        EXPECT_FLOAT_EQ(g_spriteQueue[0].y, c.y);
        EXPECT_FLOAT_EQ(g_spriteQueue[0].scaleX, c.scale);
    }
}

TEST_F(CarShowcaseTest, ExitLeavesForTheMainMenuAndShowsTheList) {
    CarSelectSceneInit();
    const CCarSelectScene& s = g_carSelectScene;
    ClearQueues();
    CarSelectSceneDraw();
    const std::vector<PrintedString> prints = Prints(s.fontGroup);
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].text, "CARSELECT");
    EXPECT_EQ(prints[1].text, "EXIT");
    EXPECT_FLOAT_EQ(prints[1].y, 100);
    PressAndStep({kKeyDown});
    EXPECT_EQ(s.list.GetListCursor(), 1);
    // On the EXIT row the ring stays.
    Steps(20);
    PressAndStep({kKeyRight});
    EXPECT_EQ(s.cursor, 0);
    ClearQueues();
    PressAndStep({kKeyReturn});
    EXPECT_TRUE(Played(78));
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    // Copied before the exit because s refers to the live scene, which the exit may change.
    const int group = s.fontGroup;
    CarSelectSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu);
    EXPECT_FALSE(GroupInUse(group));
}

}  // namespace

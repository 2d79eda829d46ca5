/*
 * Drives the option screens of both looks step by step and checks what they leave in the option
 * record, the button map, the sound and sprite queues and the save file. A test stores starting
 * values, runs a screen's Init, sets keys or pad buttons before an update, then calls Exit and
 * reads the record. The screens work on copies, so the tests tell apart what a row shows, what the
 * scene holds and what gets stored. Assigned buttons and a decided volume take effect before Exit.
 * The state lies in globals, which the fixture resets around each test.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "frontend/options/classic_game_option_scene.h"
#include "frontend/options/classic_pad_config_scene.h"
#include "frontend/options/classic_sound_option_scene.h"
#include "frontend/options/classic_video_option_scene.h"
#include "frontend/options/game_option_scene.h"
#include "frontend/options/pad_config_scene.h"
#include "frontend/options/sound_option_scene.h"
#include "frontend/options/video_option_scene.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "save/save_file.h"
#include "support/menu_fixture.h"
#include "support/working_folder.h"

namespace {

constexpr int kAssignSound = 23;

class OptionScreensTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        savedOptions_ = g_optionData;
        g_optionData = &g_optionRecord;
        g_optionData->SetDefaults();
        ResetGameState();
    }
    void TearDown() override {
        // The defaults go in while g_optionData still points at the record the tests used. The
        // button map lies outside that record and needs its own reset, or an assigned button would
        // carry over into the next test.
        g_optionData->SetDefaults();
        SetDefaultButtonMap();
        g_optionData = savedOptions_;
        MenuFixture::TearDown();
    }
    static void Step(void (*update)(), int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            HoldWithButtons({}, {});
            update();
        }
    }
    static void Key(void (*update)(), uint8_t key) {
        // The press lasts one update and the idle steps then release it, so two calls with the
        // same key are two presses. They also run after a Return that ends a scene, so the exit
        // phase has to survive them. The queues are not emptied here; a test calls ClearQueues
        // itself when it must rule out earlier sounds.
        PressWithButtons({key}, {});
        update();
        Step(update, 6);  // the list's slide
    }
    // The whole text has to match, and printed text comes back without its blanks, so a label such
    // as "BUTTON  5" is looked for as "BUTTON5".
    bool Shows(int group, const std::string& text) const {
        const auto prints = Prints(group);
        return std::any_of(prints.begin(), prints.end(),
                           [&](const PrintedString& p) { return p.text == text; });
    }

    COptionData* savedOptions_ = nullptr;
};

TEST_F(OptionScreensTest, APadButtonChoosesARowAndIsAssignedToIt) {
    PadConfigSceneInit();
    CPadConfigScene& s = g_padConfigScene;
    Step(PadConfigSceneUpdate, 3);
    for (int i = 0; i < 5; ++i) Key(PadConfigSceneUpdate, kKeyDown);
    ASSERT_EQ(s.list.GetListCursor(), 5);  // SHIFT-UP

    // Return with no button held changes nothing and the cursor stays.
    const int32_t before = g_inputRecord.buttonMap[kButtonShiftUp];
    Key(PadConfigSceneUpdate, kKeyReturn);
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonShiftUp], before);
    EXPECT_EQ(s.list.GetListCursor(), 5);

    ClearQueues();
    // Pad buttons count from 0 while the labels count from 1, so button 4 is shown as "BUTTON5".
    // The press alone assigns it, with no Return.
    PressWithButtons({}, {4});
    PadConfigSceneUpdate();
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonShiftUp], 4);
    EXPECT_TRUE(Played(kAssignSound));
    EXPECT_EQ(s.list.GetListCursor(), 6) << "on to SHIFT-DOWN";
    Step(PadConfigSceneUpdate, 3);
    EXPECT_EQ(s.selectors[5].GetCursor(), 4);
    PadConfigSceneDraw();
    EXPECT_TRUE(Shows(s.fontGroup, "BUTTON5")) << "\"BUTTON  5\"";
    PadConfigSceneExit();
    EXPECT_FALSE(GroupInUse(s.fontGroup));
}

TEST_F(OptionScreensTest, TheDeviceRowStepsWithoutWrappingAndAButtonMovesOn) {
    PadConfigSceneInit();
    CPadConfigScene& s = g_padConfigScene;
    Step(PadConfigSceneUpdate, 3);
    Key(PadConfigSceneUpdate, kKeyRight);
    EXPECT_EQ(s.device, 1);
    Key(PadConfigSceneUpdate, kKeyRight);
    EXPECT_EQ(s.device, 1) << "no wrap";
    Key(PadConfigSceneUpdate, kKeyLeft);
    EXPECT_EQ(s.device, 0);
    // The device goes back to 1 first, so that keeping it can be told from falling back to the
    // starting 0.
    Key(PadConfigSceneUpdate, kKeyRight);
    PressWithButtons({}, {2});
    PadConfigSceneUpdate();
    EXPECT_EQ(s.list.GetListCursor(), 1);
    EXPECT_EQ(s.device, 1) << "the device is kept";

    // EXIT leads to the title menu and stores the device.
    Key(PadConfigSceneUpdate, kKeyUp);
    Key(PadConfigSceneUpdate, kKeyUp);
    ASSERT_EQ(s.list.GetListCursor(), kPadConfigExitRow);
    ClearQueues();
    Key(PadConfigSceneUpdate, kKeyReturn);
    EXPECT_TRUE(Played(kSoundBack));
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    PadConfigSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
    EXPECT_EQ(g_optionData->GetInputDevice(), 1);
}

TEST_F(OptionScreensTest, TheClassicDeviceWrapsAndAnyNewButtonTogglesIt) {
    ClassicPadConfigSceneInit();
    CClassicPadConfigScene& s = g_classicPadConfigScene;
    Key(ClassicPadConfigSceneUpdate, kKeyLeft);
    EXPECT_EQ(s.device, 1) << "left from JOYPAD wraps";
    // On the device row a new button press flips the device, here from 1 to 0, and the cursor
    // stays. The other pad screen does the reverse: it keeps the device and moves to the next row.
    PressWithButtons({}, {7});
    ClassicPadConfigSceneUpdate();
    EXPECT_EQ(s.device, 0);
    EXPECT_EQ(s.menu.GetCursor(), 0);

    // A row takes the held button without a sound; the cursor stays.
    Key(ClassicPadConfigSceneUpdate, kKeyDown);
    ClearQueues();
    PressWithButtons({}, {6});
    ClassicPadConfigSceneUpdate();
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonAccelerator], 6);
    EXPECT_EQ(s.menu.GetCursor(), 1);
    EXPECT_FALSE(Played(kAssignSound));
    Key(ClassicPadConfigSceneUpdate, kKeyUp);
    Key(ClassicPadConfigSceneUpdate, kKeyUp);
    Key(ClassicPadConfigSceneUpdate, kKeyReturn);
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    ClassicPadConfigSceneExit();
    EXPECT_EQ(g_gameState.nextScene, 2);
    EXPECT_EQ(g_optionData->GetInputDevice(), 0);
}

TEST_F(OptionScreensTest, VideoCopiesAreStoredOnlyForRowsTheCursorStoodOn) {
    g_optionData->SetFrameRate(4);  // 12 per second, reachable only with F2
    g_optionData->SetEffectsCapable(0);
    g_optionData->SetEffectLevel(4);
    g_optionData->SetBrightness(3);
    VideoOptionSceneInit();
    CVideoOptionScene& s = g_videoOptionScene;
    // The stored 4 has no label in this row, so the selector falls back to its first entry while
    // the record keeps 4. Effect level 4 does the same among its three choices. Brightness counts
    // from 1, so a stored 3 is entry 2.
    EXPECT_EQ(s.selectors[kVideoFrameRate].GetCursor(), 0) << "shows \"60\"";
    EXPECT_EQ(s.selectors[kVideoEffect].Count(), 3);
    EXPECT_EQ(s.selectors[kVideoEffect].GetCursor(), 0) << "shows \"HI-PERFORMANCE\"";
    EXPECT_EQ(s.selectors[kVideoBrightness].GetCursor(), 2) << "shows \"3\"";
    Step(VideoOptionSceneUpdate, 3);
    Key(VideoOptionSceneUpdate, kKeyUp);  // wraps to EXIT
    ASSERT_EQ(s.list.GetListCursor(), kVideoExit);
    Key(VideoOptionSceneUpdate, kKeyReturn);
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    VideoOptionSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
    // The cursor went straight from the first row to EXIT and stood on none of these three rows,
    // so their stored values come back unchanged, even those that have no label.
    EXPECT_EQ(g_optionData->GetFrameRate(), 4);
    EXPECT_EQ(g_optionData->GetEffectLevel(), 4);
    EXPECT_EQ(g_optionData->GetBrightness(), 3);

    // Passing over the rows stores what they show; on FRAME RATE left is the next label.
    VideoOptionSceneInit();
    Step(VideoOptionSceneUpdate, 3);
    // Walking down puts the cursor on each row above FRAME RATE, the effect row among them, so the
    // shown entry 0 replaces the copy of level 4.
    for (int i = 0; i < kVideoFrameRate; ++i) Key(VideoOptionSceneUpdate, kKeyDown);
    Key(VideoOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.values[kVideoFrameRate], 0) << "right from \"60\" does nothing";
    Key(VideoOptionSceneUpdate, kKeyLeft);
    EXPECT_EQ(s.values[kVideoFrameRate], 1) << "\"30\"";
    Key(VideoOptionSceneUpdate, kKeyDown);
    Key(VideoOptionSceneUpdate, kKeyRight);
    Key(VideoOptionSceneUpdate, kKeyDown);
    Key(VideoOptionSceneUpdate, kKeyReturn);
    VideoOptionSceneExit();
    EXPECT_EQ(g_optionData->GetFrameRate(), 1);
    EXPECT_EQ(g_optionData->GetEffectLevel(), 0) << "the shown \"HI-PERFORMANCE\"";
    EXPECT_EQ(g_optionData->GetShowFps(), 1);
    EXPECT_EQ(g_optionData->GetBrightness(), 3);
}

TEST_F(OptionScreensTest, TheVolumeIsAppliedOnlyOnADecideOnItsRowOrOnExit) {
    g_optionData->SetBgmVolume(5);
    // The record and the sound system hold the volume separately, so both start at 5. The figure
    // in heard is the system's own, and one step of the row is worth 150 there.
    SetBgmVolume(5);
    int heard = 0, now = 0;
    GetBgmVolume(&heard);
    SoundOptionSceneInit();
    CSoundOptionScene& s = g_soundOptionScene;
    Step(SoundOptionSceneUpdate, 3);
    Key(SoundOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.volume, 6);
    GetBgmVolume(&now);
    EXPECT_EQ(now, heard);
    Key(SoundOptionSceneUpdate, kKeyReturn);
    GetBgmVolume(&now);
    EXPECT_EQ(now, heard + 150);
    EXPECT_EQ(g_optionData->GetBgmVolume(), 6);

    // A course's music: DEFAULT, RANDOM, "BGM  1" ... and no further than "BGM 20".
    Key(SoundOptionSceneUpdate, kKeyDown);
    Key(SoundOptionSceneUpdate, kKeyRight);
    Key(SoundOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.courseMusic[0], 2);
    // DEFAULT, RANDOM and 20 tunes make 22 choices, the last being 21. From 2 that takes 19
    // presses, and the other 11 must do nothing.
    for (int i = 0; i < 30; ++i) Key(SoundOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.courseMusic[0], kCourseMusicChoices - 1);
    Key(SoundOptionSceneUpdate, kKeyUp);
    Key(SoundOptionSceneUpdate, kKeyLeft);
    Key(SoundOptionSceneUpdate, kKeyLeft);
    Key(SoundOptionSceneUpdate, kKeyUp);  // EXIT
    ClearQueues();
    Key(SoundOptionSceneUpdate, kKeyReturn);
    EXPECT_TRUE(Played(kSoundBack));
    // The Return on EXIT has already applied the volume, before the scene's Exit runs. The row
    // went from 6 to 4, one step under the first 5, hence 150 less.
    GetBgmVolume(&now);
    EXPECT_EQ(now, heard - 150);
    SoundOptionSceneExit();
    EXPECT_EQ(g_gameState.nextScene, 5);
    EXPECT_EQ(g_optionData->GetBgmVolume(), 4);
    EXPECT_EQ(g_optionData->GetCourseBgm(0), kCourseMusicChoices - 1);
}

TEST_F(OptionScreensTest, AHeldKeyRepeatsTheClassicVolumeAfterTwentyStepsThenEverySix) {
    g_optionData->SetBgmVolume(0);
    ClassicSoundOptionSceneInit();
    CClassicSoundOptionScene& s = g_classicSoundOptionScene;
    Step(ClassicSoundOptionSceneUpdate, 2);
    std::vector<int> changes;
    for (int step = 1; step <= 40; ++step) {
        const int before = s.volume;
        // The key is held in every step with no release between, so one press makes all the
        // changes: at step 1, 20 steps later at 21, then at 27, 33 and 39.
        HoldWithButtons({kKeyRight}, {});
        ClassicSoundOptionSceneUpdate();
        if (s.volume != before) changes.push_back(step);
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 21, 27, 33, 39}));
    for (int step = 0; step < 200; ++step) {
        HoldWithButtons({kKeyRight}, {});
        ClassicSoundOptionSceneUpdate();
    }
    EXPECT_EQ(s.volume, kBgmVolumeMax) << "the BGM VOLUME range";
}

TEST_F(OptionScreensTest, TheClassicVolumeStartsFromTheStoredVolume) {
    g_optionData->SetBgmVolume(7);
    // The sound system is set to 1 so that it differs from the 7 in the record, which shows which
    // of the two the screen starts from.
    SetBgmVolume(1);
    ClassicSoundOptionSceneInit();
    EXPECT_EQ(g_classicSoundOptionScene.volume, 7);
    Key(ClassicSoundOptionSceneUpdate, kKeyReturn);
    int heard = 0;
    GetBgmVolume(&heard);
    // Volume 7 is six steps above 1, so the figure is -1350 + 900 = -450.
    EXPECT_EQ(heard, -1350 + 150 * 6);
    EXPECT_EQ(g_optionData->GetBgmVolume(), 7);
}

TEST_F(OptionScreensTest, OnTheGameExitRowBothValuesMoveButOnlyTheirRowsStoreThem) {
    g_optionData->SetDifficulty(1);
    g_optionData->SetRoundIndex(0);
    GameOptionSceneInit();
    CGameOptionScene& s = g_gameOptionScene;
    Step(GameOptionSceneUpdate, 3);
    Key(GameOptionSceneUpdate, kKeyUp);  // EXIT
    ClearQueues();
    // On EXIT the key moves what both rows show, difficulty from 1 to 2 and rounds from 0 to 1. A
    // row's copy takes the shown value only when the cursor stands on that row.
    Key(GameOptionSceneUpdate, kKeyRight);
    EXPECT_TRUE(Played(kSoundCursorMove));
    EXPECT_EQ(s.selectors[kGameDifficulty].GetCursor(), 2);
    EXPECT_EQ(s.selectors[kGameRounds].GetCursor(), 1);
    EXPECT_EQ(s.values[kGameDifficulty], 1);
    EXPECT_EQ(s.values[kGameRounds], 0);
    Key(GameOptionSceneUpdate, kKeyUp);  // ROUND takes its shown value
    EXPECT_EQ(s.values[kGameRounds], 1);
    // The cursor goes back down without having stood on the difficulty row, so the shown 2 is
    // dropped and 1 is stored.
    Key(GameOptionSceneUpdate, kKeyDown);
    Key(GameOptionSceneUpdate, kKeyReturn);
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    GameOptionSceneExit();
    EXPECT_EQ(g_gameState.nextScene, 5);
    EXPECT_EQ(g_optionData->GetDifficulty(), 1);
    EXPECT_EQ(g_optionData->GetRoundIndex(), 1);
}

TEST_F(OptionScreensTest, ClassicValuesStopAtTheirEnds) {
    g_optionData->SetDifficulty(3);
    ClassicGameOptionSceneInit();
    CClassicGameOptionScene& s = g_classicGameOptionScene;
    ClearQueues();
    Key(ClassicGameOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.values[kGameDifficulty], 3) << "right on ZERO does nothing";
    EXPECT_FALSE(Played(kSoundValueChange));
    Key(ClassicGameOptionSceneUpdate, kKeyLeft);
    EXPECT_EQ(s.values[kGameDifficulty], 2);
    EXPECT_TRUE(Played(kSoundValueChange));
    Key(ClassicGameOptionSceneUpdate, kKeyDown);
    for (int i = 0; i < 8; ++i) Key(ClassicGameOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.values[kGameRounds], 5);
    Key(ClassicGameOptionSceneUpdate, kKeyDown);
    Key(ClassicGameOptionSceneUpdate, kKeyReturn);
    ClassicGameOptionSceneExit();
    EXPECT_EQ(g_gameState.nextScene, 2);
    EXPECT_EQ(g_optionData->GetDifficulty(), 2);
    EXPECT_EQ(g_optionData->GetRoundIndex(), 5);
}

TEST_F(OptionScreensTest, TheClassicEffectChoiceSurvivesTheNextStart) {
    struct Case {
        int performance, effectBefore, effectStored;
    };
    // Levels 2, 3 and 4 all mean performance 0, so choosing 0 keeps a 3 or 4 that was there and
    // turns 0 or 1 into 2. Performance 2 is stored as level 0, and 1 as level 1. ApplyEffectLevel
    // must turn the stored level back into the same choice.
    const Case cases[] = {{2, 3, 0}, {1, 4, 1}, {0, 3, 3}, {0, 4, 4}, {0, 1, 2}, {0, 0, 2}};
    for (const Case& c : cases) {
        g_optionData->SetEffectLevel(c.effectBefore);
        ClassicVideoOptionSceneInit();
        g_classicVideoOptionScene.values[kClassicVideoPerformance] = c.performance;
        ClassicVideoOptionSceneExit();
        EXPECT_EQ(g_optionData->GetEffectLevel(), c.effectStored) << c.performance;
        g_optionData->ApplyEffectLevel();
        EXPECT_EQ(g_optionData->GetPerformanceLevel(), c.performance) << c.effectBefore;
    }
}

TEST_F(OptionScreensTest, The1600By1200ResolutionHasItsOwnPictures) {
    ClassicVideoOptionSceneInit();
    CClassicVideoOptionScene& s = g_classicVideoOptionScene;
    const auto resolutionPicture = [&](int value) {
        s.values[kClassicVideoResolution] = value;
        g_spriteCount = 0;
        ClassicVideoOptionSceneDraw();
        return g_spriteQueue[3].texture;  // after the two background halves and the title
    };
    EXPECT_NE(resolutionPicture(4), resolutionPicture(3));
    // The lambda leaves 3 or 4 in the row, since the order in which the two arguments above are
    // worked out is not fixed. Four presses end at 4 in both cases because the row stops there.
    for (int i = 0; i < 4; ++i) Key(ClassicVideoOptionSceneUpdate, kKeyRight);
    EXPECT_EQ(s.values[kClassicVideoResolution], 4);
    ClassicVideoOptionSceneExit();
    EXPECT_EQ(g_optionData->GetResolution(), 4);
}

TEST_F(OptionScreensTest, WhatTheScreensStoreIsInSaveDatAfterALoad) {
    WorkingFolder folder;
    PadConfigSceneInit();
    Step(PadConfigSceneUpdate, 3);
    Key(PadConfigSceneUpdate, kKeyDown);
    PressWithButtons({kKeyReturn}, {4});
    PadConfigSceneUpdate();
    PadConfigSceneExit();
    GameOptionSceneInit();
    Step(GameOptionSceneUpdate, 3);
    Key(GameOptionSceneUpdate, kKeyRight);
    Key(GameOptionSceneUpdate, kKeyRight);
    Key(GameOptionSceneUpdate, kKeyDown);
    Key(GameOptionSceneUpdate, kKeyRight);
    // Exit is called from the ROUND row, without a Return on EXIT, and the copies are stored all
    // the same.
    GameOptionSceneExit();
    ASSERT_EQ(g_inputRecord.buttonMap[kButtonAccelerator], 4);
    ASSERT_TRUE(SaveGame());

    // The button map and the options are both reset, so the expected values can only come from the
    // file.
    SetDefaultButtonMap();
    g_optionData->SetDefaults();
    ASSERT_TRUE(LoadGame());
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonAccelerator], 4);
    EXPECT_EQ(g_optionData->GetDifficulty(), 2) << "HARD";
    EXPECT_EQ(g_optionData->GetRoundIndex(), 1) << "5 ROUND";
}

}  // namespace

/*
 * Runs the logo, title menu and title prompt scenes step by step and checks their timing, colours,
 * sounds, draw queues and the scene each leads to. A test calls a scene's init, sets the input for
 * one step, calls update, and then reads the result from globals such as g_gameState, g_logoScene
 * and g_titleMenuScene. Sprites and sounds pile up in shared queues, so tests empty them before
 * checking what one step added. An update that finishes a scene sets the exit phase; the scene's
 * exit function is called after that and the next scene is read last. The final test drives the
 * same path through UpdateScene.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/scene_manager.h"
#include "app/scene_table.h"
#include "frontend/logo_scene.h"
#include "frontend/menu_resources.h"
#include "frontend/title_menu_scene.h"
#include "frontend/title_prompt_scene.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "support/menu_fixture.h"

namespace {

class TitleScenesTest : public MenuOptionsFixture {
protected:
    // Runs update steps with no key held until the scene asks to leave; the steps it took.
    static int StepsUntilExit(void (*update)(), int limit = 2000) {
        // The count includes the step that sets the exit phase. The limit turns a scene that does
        // not end into a -1 the caller's comparison rejects, instead of a hang.
        for (int step = 1; step <= limit; ++step) {
            Hold({});
            update();
            if (g_gameState.scenePhase == kPhaseExit) return step;
        }
        return -1;
    }
    // The title menu from init to its four items.
    static void EnterTitleItems() {
        TitleMenuSceneInit();
        // Forty steps outlast the 32 of the fade-in, so the press below meets the prompt. The 15
        // idle steps after it are the length of the flash that leads to the items.
        for (int step = 0; step < 40; ++step) {
            Hold({});
            TitleMenuSceneUpdate();
        }
        Press({kKeyReturn});
        TitleMenuSceneUpdate();
        for (int step = 0; step < 15; ++step) {
            Hold({});
            TitleMenuSceneUpdate();
        }
        ASSERT_EQ(g_titleMenuScene.state, kTitleStateMenu);
    }
};

TEST_F(TitleScenesTest, LogoRunsItsFullCourseOrSkipsToTheFadeOutOnAPress) {
    LogoSceneInit();
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    // The fade-in adds 1 a step for 255 steps and the fade-out takes 4 a step: 63 steps bring 255
    // down to 3 and the 64th clears it. With the two stretches of 31 steps that makes 381.
    EXPECT_EQ(StepsUntilExit(LogoSceneUpdate), 255 + 31 + 64 + 31);

    // Pressed in the 100th fade-in step: 24 more steps of -4, the clear step, 31 of waiting.
    LogoSceneInit();
    // 99 idle steps, so that the press falls in the 100th. That step still raises the alpha, to
    // 100, before the fade-out begins.
    for (int step = 1; step < 100; ++step) {
        Hold({});
        LogoSceneUpdate();
    }
    Press({kKeySpace});
    LogoSceneUpdate();
    EXPECT_EQ(g_logoScene.state, kLogoFadeOut);
    EXPECT_EQ(Alpha(g_logoScene.colour), 100u);
    EXPECT_EQ(StepsUntilExit(LogoSceneUpdate), 24 + 1 + 31);

    // A press while waiting changes nothing.
    LogoSceneInit();
    // Puts the scene straight into its wait. Thirty of the 31 waiting steps then pass with Return
    // pressed, which leaves exactly one before the exit.
    g_logoScene = {0, kLogoWait, kClearWhite};
    for (int step = 0; step < 30; ++step) {
        Press({kKeyReturn});
        LogoSceneUpdate();
    }
    EXPECT_EQ(g_logoScene.state, kLogoWait);
    EXPECT_EQ(StepsUntilExit(LogoSceneUpdate), 1);
    LogoSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
}

TEST_F(TitleScenesTest, LogoIsDrawnCentredInItsColour) {
    SetScreen(1024, 768);
    LogoSceneInit();
    // Ten steps of +1 give the alpha 0x0A expected below.
    for (int step = 0; step < 10; ++step) LogoSceneUpdate();
    LogoSceneDraw();
    ASSERT_EQ(g_spriteCount, 1);
    EXPECT_EQ(g_spriteQueue[0].texture, MakeTextureHandle(0, 7));
    // The logo is 256 wide, so its left edge is at 512 - 128 = 384; its top is 80 above the middle
    // row, 384 - 80 = 304.
    EXPECT_FLOAT_EQ(g_spriteQueue[0].x, 384.0f);
    EXPECT_FLOAT_EQ(g_spriteQueue[0].y, 304.0f);
    EXPECT_EQ(g_spriteQueue[0].colour, 0x0AFFFFFFu);
}

TEST_F(TitleScenesTest, FirstRunSetsItsUnlockFlagOnceWithASound) {
    COptionData firstRun{};
    g_optionData = &firstRun;
    LogoSceneInit();
    EXPECT_TRUE(firstRun.IsUnlocked(8));
    EXPECT_TRUE(Played(19));
    // Drops the sound of the first init; otherwise Played(19) would still find it after the
    // second.
    ClearQueues();
    LogoSceneInit();
    EXPECT_FALSE(Played(19));
}

TEST_F(TitleScenesTest, BlinkCurveRisesHoldsAndFalls) {
    // Pairs of step and alpha. The curve climbs by 32 to its cap at 8, holds 255 through 24, then
    // falls by 8 a step from 240 at 25: step 32 gives 240 - 7 * 8 = 184.
    const int expected[][2] = {{0, 0},    {1, 32},   {7, 224}, {8, 255}, {24, 255},
                               {25, 240}, {32, 184}, {54, 8},  {55, 0}};
    for (const auto& [k, alpha] : expected) EXPECT_EQ(kPromptBlinkCurve[k], alpha) << k;
}

TEST_F(TitleScenesTest, TitleFadesInBlinksAndFlashesIntoItsItems) {
    TitleMenuSceneInit();
    // The first frame shows the prompt's backing at full strength on the unlit picture; the
    // picture then fades in around it.
    g_spriteCount = 0;
    TitleMenuSceneDraw();
    // The queue order is the picture's two halves, the prompt's backing and then the prompt text,
    // so indices 2 and 3 pick out the prompt.
    ASSERT_EQ(g_spriteCount, 4);
    EXPECT_EQ(Alpha(g_spriteQueue[0].colour), 0u);
    EXPECT_EQ(g_spriteQueue[2].colour, kOpaqueWhite);
    EXPECT_EQ(Alpha(g_spriteQueue[3].colour), 0u);
    for (int step = 1; step <= 32; ++step) {
        Hold({});
        TitleMenuSceneUpdate();
        EXPECT_EQ(Alpha(g_titleMenuScene.promptColour), 0u);
    }
    EXPECT_EQ(g_titleMenuScene.state, kTitleStatePrompt);
    g_spriteCount = 0;
    TitleMenuSceneDraw();
    ASSERT_EQ(g_spriteCount, 4);
    EXPECT_EQ(g_spriteQueue[2].texture, MakeTextureHandle(1, 3));
    EXPECT_EQ(g_spriteQueue[2].colour, kOpaqueWhite) << "the backing is opaque from the start";
    Hold({});
    TitleMenuSceneUpdate();
    // 184 is the blink curve's value at 32, so the text first shows on the falling side of the
    // curve instead of starting from zero.
    EXPECT_EQ(Alpha(g_titleMenuScene.promptColour), 184u);

    Press({kKeyZ});
    TitleMenuSceneUpdate();
    EXPECT_TRUE(Played(kSoundDecide));
    EXPECT_EQ(g_titleMenuScene.state, kTitleStateFlash);
    for (int step = 1; step <= 15; ++step) {
        Hold({});
        TitleMenuSceneUpdate();
        // The state changes within the 15th step, not in the one after it.
        EXPECT_EQ(g_titleMenuScene.state, step < 15 ? kTitleStateFlash : kTitleStateMenu);
    }
    EXPECT_EQ(g_titleMenuScene.flashColour, kOpaqueWhite);
    EXPECT_EQ(g_titleMenuScene.items[0].colour, kOpaqueWhite);
}

TEST_F(TitleScenesTest, TitleItemsWrapAndTheOldItemFadesBackToIdle) {
    EnterTitleItems();
    ClearQueues();
    Press({kKeyUp});
    TitleMenuSceneUpdate();
    EXPECT_EQ(g_titleMenuScene.cursor, 3);
    EXPECT_TRUE(Played(kSoundCursorMove));
    EXPECT_EQ(g_titleMenuScene.items[3].colour, kOpaqueWhite);
    EXPECT_EQ(g_titleMenuScene.items[0].state, kItemFadingBack);
    // The old item already loses 8 in the step that moves the cursor: 0xFF - 8 = 0xF7.
    EXPECT_EQ(g_titleMenuScene.items[0].colour, 0xF7FFFFFFu);
    // With the step above this makes 24 steps of -8. 23 of them reach 255 - 184 = 71, and the last
    // would give 63, so it stops at the idle alpha 0x44, which is 68.
    for (int step = 0; step < 23; ++step) {
        Hold({});
        TitleMenuSceneUpdate();
    }
    EXPECT_EQ(g_titleMenuScene.items[0].state, kItemIdle);
    EXPECT_EQ(g_titleMenuScene.items[0].colour, 0x44FFFFFFu);
    Press({kKeyDown});
    TitleMenuSceneUpdate();
    EXPECT_EQ(g_titleMenuScene.cursor, 0);
}

// "Time Attack" is a race alone against the clock whatever race the game ran before; the other
// items leave the race kind and mode alone.
TEST_F(TitleScenesTest, EachItemLeadsToItsSceneAfterTheFadeOut) {
    // The race starts as kGuest and kGhost, which differ from what Time Attack sets, so both a
    // missing write and an unwanted one show up in the table's last two columns.
    constexpr int32_t kGuest = 3, kSingle = 1, kGhost = 2, kNormal = 3;
    const struct {
        int downs;
        int32_t nextScene;
        int32_t quit;
        int32_t raceKind, raceMode;
    } cases[] = {{0, kSceneRace, 0, kSingle, kNormal},
                 {1, kScenePadConfig, 0, kGuest, kGhost},
                 {2, kSceneVideoOptions, 0, kGuest, kGhost},
                 {3, kSceneMainMenu, 1, kGuest, kGhost}};
    for (const auto& c : cases) {
        // The globals outlast an iteration, so each case starts them afresh before entering the
        // menu again.
        g_quitRequested = 0;
        g_gameState.raceKind = kGuest;
        g_gameState.raceMode = kGhost;
        EnterTitleItems();
        for (int i = 0; i < c.downs; ++i) {
            Press({kKeyDown});
            TitleMenuSceneUpdate();
        }
        // Entering the items played the decide sound already; clearing the queues makes the check
        // below answer for this press alone.
        ClearQueues();
        Press({kKeyReturn});
        TitleMenuSceneUpdate();
        EXPECT_TRUE(Played(kSoundDecide));
        EXPECT_EQ(g_titleMenuScene.state, kTitleStateFadeOut);
        EXPECT_EQ(StepsUntilExit(TitleMenuSceneUpdate), 16 + 1);
        TitleMenuSceneExit();
        EXPECT_EQ(g_gameState.nextScene, c.nextScene) << c.downs;
        EXPECT_EQ(g_quitRequested, c.quit) << c.downs;
        EXPECT_EQ(g_gameState.raceKind, c.raceKind) << c.downs;
        EXPECT_EQ(g_gameState.raceMode, c.raceMode) << c.downs;
        EXPECT_FALSE(GroupInUse(0)) << "the menu's font group is released";
    }
}

TEST_F(TitleScenesTest, HeldZThenAcceleratorChoosesNothing) {
    EnterTitleItems();
    Press({kKeyZ});
    // Z is now down in both the previous and the current step, so it counts as held. The
    // accelerator pressed next must not choose while Z stays down.
    Hold({kKeyZ});
    TitleMenuSceneUpdate();
    g_joyState.buttons[g_inputRecord.buttonMap[kButtonAccelerator]] = 0x80;
    TitleMenuSceneUpdate();
    EXPECT_EQ(g_titleMenuScene.state, kTitleStateMenu);
    // Lets the button go before the fresh press of Z, which now counts and starts the fade-out.
    g_joyState = {};
    Press({kKeyZ});
    TitleMenuSceneUpdate();
    EXPECT_EQ(g_titleMenuScene.state, kTitleStateFadeOut);
}

TEST_F(TitleScenesTest, TitleMenuDrawsPictureItemsAndTheirColours) {
    SetScreen(1024, 768);
    EnterTitleItems();
    Press({kKeyDown});
    TitleMenuSceneUpdate();
    // Leaves the queue to this draw alone, so the indices below start at the title picture.
    g_spriteCount = 0;
    TitleMenuSceneDraw();
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 3u) << "the title picture's halves and the item panel";
    EXPECT_EQ(sprites[0].texture, MakeTextureHandle(1, 0));
    // The picture is stretched to the screen: 1024 / 640 and 768 / 480 are both 1.6, so the right
    // part starts at 512 * 1.6 = 819.2.
    EXPECT_FLOAT_EQ(sprites[1].x, 819.2f);
    EXPECT_FLOAT_EQ(sprites[1].scaleY, 1.6f);
    EXPECT_EQ(sprites[2].texture, MakeTextureHandle(1, 4));
    // The panel and the texts are not stretched across but shifted by half of the spare width,
    // (1024 - 640) / 2 = 192.
    EXPECT_FLOAT_EQ(sprites[2].x, 188 + 192.0f);
    EXPECT_FLOAT_EQ(sprites[2].scaleY, 0.8f);

    const std::vector<PrintedString> prints = Prints(g_titleMenuScene.fontGroup);
    ASSERT_EQ(prints.size(), 4u);
    const char* texts[] = {"TimeAttack", "ControllerOption", "VideoOption", "EXIT"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(prints[i].text, texts[i]);
        EXPECT_FLOAT_EQ(prints[i].scaleX, 0.7f);
        EXPECT_FLOAT_EQ(prints[i].spacing, kMenuTextSpacing);
        EXPECT_FLOAT_EQ(prints[i].x, kTitleMenuRows[i].x + 192.0f);
        EXPECT_FLOAT_EQ(prints[i].y, kTitleMenuRows[i].y + 86.4f);
    }
    // One step after the move, the three colours show an item fading back, the chosen one and an
    // idle one.
    EXPECT_EQ(prints[0].colour, 0xF7FFFFFFu);
    EXPECT_EQ(prints[1].colour, kOpaqueWhite);
    EXPECT_EQ(prints[2].colour, 0x44FFFFFFu);
    TitleMenuSceneExit();
}

// Each front-end glyph is its ink with 7 blank texels either side, which spacing -12 takes
// back but for a gap of 2: letters sit 2 texels apart whatever their shape, and the rows
// centre on the item panel (x 188..444 at 640 x 480).
TEST_F(TitleScenesTest, TitleItemsAreEvenlySpacedAndCentredOnTheirPanel) {
    EnterTitleItems();
    TitleMenuSceneDraw();
    const FontGroup& group = *fonts_.Group(g_titleMenuScene.fontGroup);
    ASSERT_EQ(group.stringsUsed, kTitleItemCount);
    // Texel measures are scaled like the text: 7 blank texels take 4.9 pixels and the gap of 2
    // takes 1.4.
    constexpr float kScale = 0.7f, kSide = 7 * kScale, kGap = 2 * kScale;
    std::vector<float> centres;
    for (int i = 0; i < kTitleItemCount; ++i) {
        const FontString& string = group.strings[i];
        const std::string text = kTitleMenuRows[i].text;
        float inkLeft = 0, inkRight = 0, previousRight = 0;
        int glyph = string.firstGlyph;
        // Set at the start too, so the first letter is not measured against a letter before it.
        bool afterBlank = true;
        for (char c : text) {
            if (c == ' ') {
                afterBlank = true;
                continue;
            }
            // A blank has no quad, so glyph moves on for letters alone and can drift from the
            // position in the text. Corners 0 and 2 give the quad's left and right edges; taking
            // kSide off both leaves the ink.
            const GlyphVertex* quad = &group.vertices[size_t(glyph++) * kGlyphVertices];
            const float left = quad[0].x + kSide, right = quad[2].x - kSide;
            if (!afterBlank) {
                EXPECT_NEAR(left - previousRight, kGap, 1e-3f) << text << " at " << c;
            }
            // glyph has been advanced already, so first + 1 marks the first letter.
            if (glyph == string.firstGlyph + 1) inkLeft = left;
            inkRight = previousRight = right;
            afterBlank = false;
        }
        // The letters found must use up the string's glyphs exactly; otherwise the quads measured
        // above belong to other characters.
        ASSERT_EQ(glyph, string.firstGlyph + string.glyphCount) << text;
        centres.push_back((inkLeft + inkRight) / 2);
    }
    // The panel's middle is (188 + 444) / 2 = 316. The rows may sit up to 28 off it, while the
    // check below holds them within 20 of one another.
    for (float centre : centres) EXPECT_NEAR(centre, 316.0f, 28.0f);
    const auto [low, high] = std::minmax_element(centres.begin(), centres.end());
    EXPECT_LT(*high - *low, 20.0f) << "the rows centre on one line";
    // Narrow letters advance less than wide ones.
    const FontMetrics& font = fonts_.Metrics(0);
    // The glyph table starts at the space, character 32, so a letter's index is its code less 32.
    EXPECT_LT(font.glyphs['l' - 32].width + 8, font.glyphs['m' - 32].width);
    TitleMenuSceneExit();
}

TEST_F(TitleScenesTest, TitlePromptWaitsForAKeyAndLeadsToTheClassicMenu) {
    TitlePromptSceneInit();
    for (int step = 0; step < 100; ++step) {
        Hold({});
        TitlePromptSceneUpdate();
    }
    EXPECT_EQ(g_titlePromptScene.colour, kOpaqueWhite);
    TitlePromptSceneDraw();
    EXPECT_EQ(g_spriteQueue[0].texture, MakeTextureHandle(0, 1));
    EXPECT_FLOAT_EQ(g_spriteQueue[0].x, 285.0f);
    Press({kKeyReturn});
    TitlePromptSceneUpdate();
    EXPECT_TRUE(Played(0));
    // After the press, 33 steps and one more lead to the exit, by which time the prompt is fully
    // clear.
    EXPECT_EQ(StepsUntilExit(TitlePromptSceneUpdate), 33 + 1);
    EXPECT_EQ(g_titlePromptScene.colour, kClearWhite);
    TitlePromptSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneClassicMainMenu);
}

TEST_F(TitleScenesTest, WrapIndexMovesOnlyValuesOutsideZeroToHigh) {
    // The columns are value, low, high and expected. Below zero goes to high and above high goes
    // to low, but 1 in 2..5 stays 1: the lower test is against zero, not against low.
    const int32_t cases[][4] = {{-1, 0, 3, 3}, {4, 0, 3, 0},  {2, 0, 3, 2},
                                {1, 2, 5, 1},  {-1, 2, 5, 5}, {9, 2, 5, 2}};
    for (const auto& [value, low, high, expected] : cases) {
        // WrapIndex writes through its pointer, so it gets a copy and the table's value stays for
        // the message.
        int32_t v = value;
        WrapIndex(&v, low, high);
        EXPECT_EQ(v, expected) << value << " in " << low << ".." << high;
    }
}

TEST_F(TitleScenesTest, TheSceneTableRunsFromTheLogoIntoTheTitleMenu) {
    g_gameState.scene = kSceneLogo;
    g_gameState.scenePhase = kPhaseInit;
    // The logo's 381 updates, with its init and exit, fit within 400; the bound ends the loop if
    // the scene does not change.
    for (int step = 0; step < 400 && g_gameState.scene == kSceneLogo; ++step) {
        Hold({});
        UpdateScene();
    }
    EXPECT_EQ(g_gameState.scene, kSceneTitleMenu);
    // One further step runs just the title menu's init: the phase moves to update and the menu
    // stands at the start of its fade-in.
    UpdateScene();
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    EXPECT_EQ(g_titleMenuScene.state, kTitleStateFadeIn);
    // Sends the menu through its exit phase by way of the scene table, so the test does not end
    // with the scene still open.
    g_gameState.scenePhase = kPhaseExit;
    UpdateScene();
}

}  // namespace

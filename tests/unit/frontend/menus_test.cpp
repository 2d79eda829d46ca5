/*
 * Plays six menu scenes, classic and wheel style, one update step at a time with simulated keys,
 * and checks where they lead and what they show and sound. A table gives each scene number its
 * init, update and exit functions, and a second table gives the expected result for each item. The
 * menus keep their state in globals, so a test begins with a scene's init, feeds keys before each
 * update, and reads the scene object, the game state or the sprite queue afterwards. Most checks
 * depend on exact step counts, because reveals, fades and disc turns advance by a fixed amount per
 * update.
 */
#include <cstdint>

#include "frontend/classic_menus.h"
#include "frontend/menu_exits.h"
#include "frontend/wheel_menus.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "sprites/color_fade.h"
#include "support/menu_fixture.h"

namespace {

// Gives the menus one shape, plain functions without arguments, so a single loop can run them all.
// Menus whose update takes a scene object are wrapped by the small functions below.
struct MenuOps {
    int32_t scene;
    void (*init)();
    void (*update)();
    void (*exit)();
};

void UpdateOptionMenu() {
    UpdateClassicMenu(g_classicOptionMenuScene);
}
void UpdateModeMenu() {
    UpdateClassicMenu(g_classicModeMenuScene);
}
// The wheel mode menu's update also has to be told which item is the back item.
void UpdateWheelModeMenu() {
    ModeMenuSceneUpdate(g_modeMenuScene, kModeMenuBackItem);
}

const MenuOps kMenus[] = {
    {2, ClassicMenuSceneInit, ClassicMenuSceneUpdate, ClassicMenuSceneExit},
    {3, MainMenuSceneInit, MainMenuSceneUpdate, MainMenuSceneExit},
    {4, ClassicOptionMenuSceneInit, UpdateOptionMenu, ClassicOptionMenuSceneExit},
    {5, OptionMenuSceneInit, OptionMenuSceneUpdate, OptionMenuSceneExit},
    {37, ClassicModeMenuSceneInit, UpdateModeMenu, ClassicModeMenuSceneExit},
    {38, ModeMenuSceneInit, UpdateWheelModeMenu, ModeMenuSceneExit},
};

constexpr int32_t kKept = -99;  // next scene or race kind left as it was

// What one item must do. The scene, race and quit values are compared with the globals after exit
// has run, while stop is compared with the entry FindMenuExit returns. The row 2, 0, 16, 0, 3
// reads: item 0 of scene 2 leads to scene 16 with race kind 0 and race mode 3.
struct ExitCase {
    int32_t scene, choice, nextScene, raceKind, raceMode;
    bool stop, quit;
};
// The choice is also the number of Down presses made from the first item, so rows must follow the
// menu's item order.
const ExitCase kExitCases[] = {
    {2, 0, 16, 0, 3, true, false},           {2, 1, 37, kKept, kKept, false, false},
    {2, 2, 27, kKept, kKept, true, false},   {2, 3, 15, kKept, kKept, true, false},
    {2, 4, 39, kKept, kKept, false, false},  {2, 5, 4, kKept, kKept, true, false},
    {2, 6, 14, kKept, kKept, true, false},   {2, 7, kKept, kKept, kKept, true, true},
    {3, 0, 16, 0, 3, true, false},           {3, 1, 18, 1, 3, true, false},
    {3, 2, 28, kKept, kKept, false, false},  {3, 3, 15, kKept, kKept, true, false},
    {3, 4, 40, kKept, kKept, false, false},  {3, 5, 26, kKept, kKept, true, false},
    {3, 6, 36, kKept, kKept, true, false},   {3, 7, 5, kKept, kKept, true, false},
    {3, 8, kKept, kKept, kKept, true, true}, {4, 0, 25, kKept, kKept, false, false},
    {4, 1, 6, kKept, kKept, false, false},   {4, 2, 8, kKept, kKept, false, false},
    {4, 3, 10, kKept, kKept, false, false},  {4, 4, 12, kKept, kKept, false, false},
    {4, 5, 2, kKept, kKept, true, false},    {5, 0, 7, kKept, kKept, false, false},
    {5, 1, 9, kKept, kKept, false, false},   {5, 2, 11, kKept, kKept, false, false},
    {5, 3, 13, kKept, kKept, false, false},  {5, 4, 3, kKept, kKept, true, false},
    {37, 0, 16, 1, 3, true, false},          {37, 1, 20, 1, 2, false, false},
    {37, 2, 2, kKept, kKept, false, false},  {38, 0, 16, 1, 3, true, false},
    {38, 1, 16, 0, 1, true, false},          {38, 2, 20, 1, 2, false, false},
    {38, 3, 3, kKept, kKept, false, false},
};

class MenusTest : public MenuFixtureWithOptions {
protected:
    // Holds no key during these updates, so a key pressed before them is not carried on.
    static void Step(void (*update)(), int steps) {
        for (int i = 0; i < steps; ++i) {
            Hold({});
            update();
        }
    }
};

TEST_F(MenusTest, EveryItemLeadsWhereItsExitSays) {
    for (const ExitCase& c : kExitCases) {
        const MenuOps* menu = nullptr;
        for (const MenuOps& m : kMenus)
            if (m.scene == c.scene) menu = &m;
        ASSERT_NE(menu, nullptr);
        ResetGameState();
        g_quitRequested = 0;
        // Set after the reset and before init, so a field the menu leaves alone still shows the
        // marker at the end.
        g_gameState.nextScene = g_gameState.raceKind = g_gameState.raceMode = kKept;
        menu->init();
        Step(menu->update, 80);  // past every wheel's reveal
        for (int i = 0; i < c.choice; ++i) {
            Press({kKeyDown});
            menu->update();
            // A press leaves a wheel's disc 330 degrees from rest; at 30 a step it needs 11 steps,
            // so 12 let it settle before the next press.
            Step(menu->update, 12);
        }
        Press({kKeyReturn});
        menu->update();
        // The classic main menu fades for 15 more steps after the choice. The limit of 40 makes a
        // menu that never leaves fail the check below instead of looping forever.
        for (int step = 0; step < 40 && g_gameState.scenePhase != kPhaseExit; ++step)
            Step(menu->update, 1);
        const std::string what = std::to_string(c.scene) + "/" + std::to_string(c.choice);
        ASSERT_EQ(g_gameState.scenePhase, kPhaseExit) << what;
        menu->exit();
        EXPECT_EQ(g_gameState.nextScene, c.nextScene) << what;
        EXPECT_EQ(g_gameState.raceKind, c.raceKind) << what;
        EXPECT_EQ(g_gameState.raceMode, c.raceMode) << what;
        EXPECT_EQ(g_quitRequested, c.quit ? 1 : 0) << what;
        const MenuExit* exit = FindMenuExit(c.scene, c.choice);
        ASSERT_NE(exit, nullptr) << what;
        EXPECT_EQ(exit->stopMusic, c.stop) << what;
    }
    // Scene 2 has items 0 to 7, so 8 is the first choice without an exit.
    EXPECT_EQ(FindMenuExit(2, 8), nullptr);
    g_quitRequested = 0;
}

TEST_F(MenusTest, OnlyTheClassicMainMenuFadesOutBeforeItLeaves) {
    ClassicMenuSceneInit();
    Step(ClassicMenuSceneUpdate, 40);
    EXPECT_EQ(g_classicMenuScene.backgroundColour, kOpaqueWhite);
    Press({kKeyReturn});
    ClassicMenuSceneUpdate();
    EXPECT_EQ(g_classicMenuScene.choice, 0);
    // The step that takes the choice already fades by 16, from 255 to 239.
    EXPECT_EQ(Alpha(g_classicMenuScene.backgroundColour), 239u);
    // 239 down to 15 in 14 steps, then clear: the step that reaches it leaves.
    Step(ClassicMenuSceneUpdate, 14);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    Step(ClassicMenuSceneUpdate, 1);
    EXPECT_EQ(g_classicMenuScene.backgroundColour, kClearWhite);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);

    ClassicOptionMenuSceneInit();
    Step(UpdateOptionMenu, 3);
    Press({kKeyReturn});
    UpdateOptionMenu();
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit) << "leaves in the step of the choice";
    // Three steps at 8 each give 24; the choice is accepted while the background is still fading
    // in, and its own step adds nothing.
    EXPECT_EQ(Alpha(g_classicOptionMenuScene.backgroundColour), 3u * 8u);
}

TEST_F(MenusTest, AWheelMenuTakesNoInputUntilItsLastCaptionHasStarted) {
    struct Case {
        void (*init)();
        void (*update)();
        int items;
    };
    const Case cases[] = {{MainMenuSceneInit, MainMenuSceneUpdate, 9},
                          {OptionMenuSceneInit, OptionMenuSceneUpdate, 5},
                          {ModeMenuSceneInit, UpdateWheelModeMenu, 4}};
    for (const Case& c : cases) {
        c.init();
        // Captions start 7 steps apart. With 9 items, the presses in steps 1 to 62 must be ignored
        // and the one in step 63 accepted.
        for (int step = 1; step < 7 * c.items; ++step) {
            Press({kKeyReturn});
            c.update();
        }
        EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate) << c.items;
        Press({kKeyReturn});
        c.update();
        // The sound, not the phase, shows that the press was taken.
        EXPECT_TRUE(Played(kSoundDecide)) << c.items;
        // Otherwise this menu's decide sound could satisfy the check for the next one.
        ClearQueues();
    }
}

TEST_F(MenusTest, TheBackItemSoundsBackAndTheOthersDecide) {
    MainMenuSceneInit();
    Step(MainMenuSceneUpdate, 63);
    Press({kKeyUp});  // wraps to the quit item
    MainMenuSceneUpdate();
    Step(MainMenuSceneUpdate, 12);
    // Drops the sounds of moving, leaving only those of the decision to check.
    ClearQueues();
    Press({kKeyReturn});
    MainMenuSceneUpdate();
    EXPECT_EQ(g_mainMenuScene.choice, 8);
    EXPECT_TRUE(Played(kSoundBack));
    EXPECT_FALSE(Played(kSoundDecide));
}

TEST_F(MenusTest, UpAndDownSpinTheDiscOnceAndTheMarkersLightTowardOrange) {
    ModeMenuSceneInit();
    Step(UpdateWheelModeMenu, 40);
    CModeMenuScene& s = g_modeMenuScene;
    Press({kKeyUp});
    UpdateWheelModeMenu();
    // The press adds 360 and the same step turns the disc back by 30.
    EXPECT_EQ(s.spin, 330);
    Press({kKeyUp});
    UpdateWheelModeMenu();
    EXPECT_EQ(s.spin, 660) << "below 360 a second press adds a turn";
    Press({kKeyUp});
    UpdateWheelModeMenu();
    EXPECT_EQ(s.spin, 630) << "not above 360";

    // The lower marker shades from white toward orange while the disc turns forward.
    g_spriteCount = 0;
    DrawWheelMenu(s);
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_GE(sprites.size(), 6u);
    EXPECT_EQ(sprites[4].colour, kOpaqueWhite);
    uint32_t lit = 0;
    // The fraction is 720 less the size of the spin, over 1080: 90 at a spin of 630, and 390 at
    // the spin of 330 further down.
    LerpColor(90.0f / 1080.0f, kOpaqueWhite, 0xFFE08003u, lit);
    EXPECT_EQ(sprites[5].colour, lit);
    EXPECT_FLOAT_EQ(sprites[2].rotation, -630.0f * 3.14159265358979f / 180.0f);

    Step(UpdateWheelModeMenu, 21);
    EXPECT_EQ(s.spin, 0) << "30 degrees a step back to rest";
    Press({kKeyDown});
    UpdateWheelModeMenu();
    // Down mirrors Up with a negative spin, and the upper marker, sprite 4, lights instead of
    // sprite 5.
    EXPECT_EQ(s.spin, -330);
    g_spriteCount = 0;
    DrawWheelMenu(s);
    LerpColor(390.0f / 1080.0f, kOpaqueWhite, 0xFFE08003u, lit);
    EXPECT_EQ(g_spriteQueue[4].colour, lit);
    EXPECT_EQ(g_spriteQueue[5].colour, kOpaqueWhite);
}

TEST_F(MenusTest, TheGlowRisesForSixtyStepsThenFallsAndStartsAgain) {
    OptionMenuSceneInit();
    Step(OptionMenuSceneUpdate, 35);  // the reveal
    COptionMenuScene& s = g_optionMenuScene;
    // 43 steps at 6 each make 258, just past the 255 limit.
    Step(OptionMenuSceneUpdate, 43);
    EXPECT_EQ(s.glowColour, kOpaqueWhite) << "+6 a step saturates";
    // The first 16 steps finish the rise at full alpha; the next 100 lower it by 2 each.
    Step(OptionMenuSceneUpdate, 16 + 100);
    EXPECT_EQ(Alpha(s.glowColour), 255u - 200u);
    Step(OptionMenuSceneUpdate, 21);
    // The whole fall is 120 steps of 2, or 240, so the glow bottoms out at 15 and not at 0.
    EXPECT_EQ(Alpha(s.glowColour), 15u);
    EXPECT_EQ(s.glowCounter, 1) << "back to 0 after 180, then counting again";
}

}  // namespace

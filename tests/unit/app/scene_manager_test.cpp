#include "app/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "input/input_devices.h"

namespace {

std::vector<std::string> g_calls;

void RecordInit() {
    g_calls.push_back("init" + std::to_string(g_gameState.scene));
    g_gameState.scenePhase = kPhaseUpdate;
}
void RecordUpdate() {
    g_calls.push_back("update" + std::to_string(g_gameState.scene));
    g_gameState.nextScene = 5;
    g_gameState.scenePhase = kPhaseExit;
}
void RecordExit() {
    g_calls.push_back("exit" + std::to_string(g_gameState.scene));
}
void RecordDraw() {
    g_calls.push_back("draw" + std::to_string(g_gameState.scene));
}

SceneOps g_table[kSceneCount];

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (SceneOps& ops : g_table) ops = {RecordInit, RecordUpdate, RecordExit, RecordDraw};
        ResetGameState();
        g_calls.clear();
        g_quitRequested = 0;
        g_keyState[kKeyEscape] = g_prevKeyState[kKeyEscape] = 0;
    }
    void TearDown() override { g_keyState[kKeyEscape] = g_prevKeyState[kKeyEscape] = 0; }
};

TEST_F(SceneManagerTest, InitUpdateExitThenTheNewSceneInitsInTheNextStep) {
    g_gameState.scene = 3;
    UpdateSceneIn(g_table);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    UpdateSceneIn(g_table);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    UpdateSceneIn(g_table);  // the exit runs and the switch happens in the same step
    EXPECT_EQ(g_gameState.scene, 5);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseInit);
    DrawSceneIn(g_table);  // the frame after a switch draws no scene
    UpdateSceneIn(g_table);
    DrawSceneIn(g_table);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init3", "update3", "exit3", "init5", "draw5"}));
}

TEST_F(SceneManagerTest, OutOfRangeSceneOrPhaseCallsNothing) {
    g_gameState.scene = 19;
    const SceneOps none = {nullptr, nullptr, nullptr, nullptr};
    g_table[19] = none;
    UpdateSceneIn(g_table);
    g_gameState.scene = 7;
    g_gameState.scenePhase = 3;
    UpdateSceneIn(g_table);
    DrawSceneIn(g_table);
    g_gameState.scene = 99;
    g_gameState.scenePhase = kPhaseInit;
    UpdateSceneIn(g_table);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(g_gameState.scenePhase, kPhaseInit);
}

TEST_F(SceneManagerTest, EscapeHeldQuitsExceptInRacesAndTheLobby) {
    const SceneOps idle = {nullptr, nullptr, nullptr, nullptr};
    for (SceneOps& ops : g_table) ops = idle;
    for (int scene = 0; scene < kSceneCount; ++scene) {
        g_quitRequested = 0;
        g_gameState.scene = scene;
        g_keyState[kKeyEscape] = 0x80;
        UpdateSceneIn(g_table);
        const bool keepsEscape =
            scene == 18 || scene == 22 || scene == 23 || scene == 24 || scene == 35;
        EXPECT_EQ(g_quitRequested, keepsEscape ? 0 : 1) << "scene " << scene;
    }
    g_quitRequested = 0;
    g_gameState.scene = 1;
    g_keyState[kKeyEscape] = 0x00;
    UpdateSceneIn(g_table);
    EXPECT_EQ(g_quitRequested, 0);
}

// Escape from the step of a switch on: a press already down when the scene begins ends the
// game only once let go and pressed again; one first read in the switch's step is tested in
// the new scene.
TEST_F(SceneManagerTest, AnEscapeHeldOverASwitchQuitsOnlyWhenPressedAgain) {
    const SceneOps idle = {nullptr, nullptr, nullptr, nullptr};
    for (SceneOps& ops : g_table) ops = idle;
    // Escape in the step of the switch and after it: '-' up, 'd' down, 'a' down again after
    // being let go between two reads (its previous-step copy cleared, as the input does).
    const struct {
        const char* what;
        int32_t from, to;
        bool downBefore;  // in the step before the switch
        const char* steps;
        int quitAt;  // the step that ends the game, -1 none
    } cases[] = {
        {"held out of the lobby", kSceneLobby, kSceneMainMenu, true, "dddddddd", -1},
        {"held out of the lobby, let go, pressed", kSceneLobby, kSceneMainMenu, true, "dd-d", 3},
        {"held out of the lobby, pressed again between reads", kSceneLobby, kSceneMainMenu, true,
         "dda", 2},
        {"let go as the main menu opens, pressed", kSceneLobby, kSceneMainMenu, true, "-d", 1},
        {"held out of a race to the title", kSceneRace, kSceneTitleMenu, true, "ddd", -1},
        {"pressed as a race leaves for the title", kSceneRace, kSceneTitleMenu, false, "d", 0},
        {"pressed as the main menu opens", kSceneLobby, kSceneMainMenu, false, "dd", 0},
        {"held into the lobby, let go, pressed", kSceneMainMenu, kSceneLobby, true, "d-d", -1},
    };
    for (const auto& c : cases) {
        ResetGameState();
        g_quitRequested = 0;
        g_gameState.scene = c.from;
        g_gameState.scenePhase = kPhaseExit;
        g_gameState.nextScene = c.to;
        int quitAt = -1;
        for (int step = 0; c.steps[step]; ++step) {
            const char now = c.steps[step];
            const bool before = step == 0 ? c.downBefore : c.steps[step - 1] != '-';
            g_prevKeyState[kKeyEscape] = before && now != 'a' ? 0x80 : 0;
            g_keyState[kKeyEscape] = now == '-' ? 0 : 0x80;
            UpdateSceneIn(g_table);
            if (g_quitRequested && quitAt < 0) quitAt = step;
        }
        EXPECT_EQ(g_gameState.scene, c.to) << c.what;
        EXPECT_EQ(quitAt, c.quitAt) << c.what;
    }
}

TEST_F(SceneManagerTest, TickCounterWrapsToZero) {
    g_gameState.scene = 19;
    g_table[19] = {nullptr, nullptr, nullptr, nullptr};
    g_gameState.tickCounter = 2147483646;
    UpdateSceneIn(g_table);
    EXPECT_EQ(g_gameState.tickCounter, 2147483647);
    UpdateSceneIn(g_table);
    EXPECT_EQ(g_gameState.tickCounter, 0);
}

}  // namespace

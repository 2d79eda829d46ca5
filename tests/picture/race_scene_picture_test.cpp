// The race scene's own pictures drawn by the renderer's frame on Mesa and read back, at both
// screen sizes: a network field with the players' name labels over their machines, hidden and
// shown again by F5; and the series pages after a race (its result, the standings and the
// series lost). The pictures go to the test output folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "input/input_devices.h"
#include "platform/input/key_codes.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/machine/machine_drawing.h"
#include "race/scene/hud_sprites.h"
#include "race/scene/race_draw.h"
#include "race/scene/race_pages.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "render/draw_queues.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "sprites/sprite_queue.h"
#include "platform/gfx/x/maths.h"
#include "support/render_fixture.h"
#include "support/data_working_folder.h"

using namespace platform::gfx;
using render_test::Picture;

namespace {

constexpr int kFontTexturePack = 0;
// Type 0's bodies, reflections, shadows and flames.
constexpr int kMachinePacks[] = {100, 5, 82, 48};
constexpr char kFolder[] = "race_scene";

class RaceScenePictures : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        ASSERT_TRUE(LoadTexturePack(kFontTexturePack));
        ASSERT_TRUE(LoadTexturePack(hud_sprites::kPack));
        for (int pack : kMachinePacks) ASSERT_TRUE(LoadModelPack(pack)) << pack;
        g_fontGroups = new CFontGroupManager;
        g_mirrorFontGroups = new CFontGroupManager;
        ASSERT_TRUE(g_fontGroups->Init(16) && g_mirrorFontGroups->Init(16));
        ASSERT_TRUE(CreateStandardFontGroups());
        ASSERT_EQ(CreateSpriteLayer(), 0);
        ResetCamera();
        g_gameState.scene = kSceneRace;
        g_gameState.playerRacer = 0;
        g_gameState.course = 5;
        g_raceState = {};
        g_raceState.hudMask = 0xFFFFFFFF;
        g_raceState.pageColour = 0xFFFFFFFF;
    }
    void TearDown() override {
        ReleaseSpriteLayer();
        ReleaseStandardFontGroups();
        delete g_fontGroups;
        delete g_mirrorFontGroups;
        g_fontGroups = g_mirrorFontGroups = nullptr;
        for (int pack : kMachinePacks) UnloadModelPack(pack);
        UnloadTexturePack(hud_sprites::kPack);
        UnloadTexturePack(kFontTexturePack);
        g_showNameTags = 1;
    }

    std::string Size() const {
        return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }
    static Picture Frame() {
        EXPECT_EQ(RenderFrame(), 0);
        return render_test::ReadBackBuffer();
    }

    render_test::GlRenderer gl_{GetParam().first, GetParam().second};
};

// The labels' yellow: strong red and green, little blue.
int LabelPixels(const Picture& picture) {
    int n = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            n += p[0] > 200 && p[1] > 200 && p[2] < 100;
        }
    return n;
}

void PressF5() {
    g_prevKeyState[kKeyF5] = 0;
    g_keyState[kKeyF5] = 0x80;
    HandleNameTagKey();
    // Held down over the next step: no second toggle.
    g_prevKeyState[kKeyF5] = 0x80;
    HandleNameTagKey();
    g_keyState[kKeyF5] = g_prevKeyState[kKeyF5] = 0;
}

}  // namespace

// A network race: the player and seven remote players on the grid, seen from behind the
// field; every remote machine carries its player's name, F5 hides them all and shows them again.
TEST_P(RaceScenePictures, NameLabelsOverTheNetworkFieldAndF5HidesThem) {
    const char* const names[kGridSlots] = {"YOU", "KESTREL", "MARA", "JUNO", "OKAPI", "VEGA", "TOMO", "ISKRA"};
    g_gameState.raceKind = 2;
    SetCameraMode(kCameraChase);
    for (int i = 0; i < kGridSlots; ++i) {
        const bool player = i == 0;
        g_raceState.racerKind[i] = player ? kDriverLocal : kDriverRemote;
        const float at[3] = {i % 2 ? 22.0f : -22.0f, -1, -70.0f * float(i / 2)};
        CCarState& car = g_gameState.racers[i].car;
        car.Reset(i, 0, names[i], player ? kDriverLocal : kDriverRemote, at, 0);
        car.drawMode = kDrawFull;
        car.reflectionFlag = car.shadowFlag = car.wheelFlag = 1;
        car.nameLabelHandles[0] = car.nameLabelHandles[1] = -1;
        if (!player) g_gameState.racers[i].CreateNameLabels(names[i]);
    }
    SetStandardGroupVisible(1, true);
    g_camera.eye = {0, 45, 110}, g_camera.at = {0, 0, -120}, g_camera.up = {0, 1, 0};
    g_camera.view = MatrixLookAtRH(g_camera.eye, g_camera.at, g_camera.up);
    MatrixInverse(g_camera.view, &g_camera.inverseView);
    ApplyCameraTransforms();

    auto draw = [] {
        ResetMatrixStack();
        for (int i = 0; i < kGridSlots; ++i)
            if (IsRacerDrawn(i)) DrawMachine(g_gameState.racers[i].car);
        return Frame();
    };
    // The first frame is drawn before any glare pass has left its linear filtering on sampler 0,
    // so its textures are sampled otherwise than in the next ones; the labels are compared
    // between frames after it.
    draw();
    const Picture shown = draw();
    PressF5();
    const Picture hidden = draw();
    PressF5();
    const Picture again = draw();
    render_test::WritePicture(shown, kFolder, "labels_shown_" + Size());
    render_test::WritePicture(hidden, kFolder, "labels_hidden_" + Size());

    // Seven names of four to seven letters each, at the labels' half scale.
    EXPECT_GT(LabelPixels(shown), 7 * 40) << Size();
    EXPECT_LT(LabelPixels(hidden), LabelPixels(shown) / 20) << Size();
    EXPECT_EQ(LabelPixels(again), LabelPixels(shown)) << Size();
    // The player's own machine carries no label; the nearest remote one's stands over it.
    const CCarState& near = g_gameState.racers[1].car;
    Vector3f tag = {0, 0, 0};
    PushMatrix();
    LoadIdentityMatrix();
    TranslateMatrix(near.position.x, near.position.y + 15, near.position.z);
    ProjectToScreen(&tag, *GetTopMatrix());
    PopMatrix();
    int aroundTag = 0;
    for (int y = int(tag.y) - 12; y < int(tag.y) + 12; ++y)
        for (int x = int(tag.x) - 60; x < int(tag.x) + 60; ++x) {
            if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) continue;
            const uint8_t* p = shown.At(x, y);
            aroundTag += p[0] > 200 && p[1] > 200 && p[2] < 100;
        }
    EXPECT_GT(aroundTag, 20) << "a label over the nearest remote machine at " << tag.x << ", " << tag.y;
}

// After the third race of a series: the results, the race's result with its points, the
// standings with the points before and gained, and the series-lost page; the player's row blinks.
TEST_P(RaceScenePictures, SeriesPagesAfterARace) {
    g_gameState.raceKind = 0;
    g_gameState.raceMode = 0;
    g_gameState.seriesRaceIndex = 2;
    const int positions[kGridSlots] = {2, 0, 5, 1, 7, 3, 6, 4};
    const int points[kGridSlots] = {24, 30, 9, 27, 4, 18, 6, 15};
    for (int i = 0; i < kGridSlots; ++i) {
        g_raceState.racerKind[i] = i == 0 ? kDriverLocal : kDriverCpu;
        g_raceState.racerMachine[i] = (i * 3) % 11;
        g_gameState.racers[i].car.racePosition = positions[i];
        g_gameState.seriesPoints[i] = points[i];
    }
    g_raceState.currentLap = 3;
    const int laps[3] = {3920, 3705, 3811};
    for (int lap = 0; lap < 3; ++lap) g_raceState.lapTime[lap] = laps[lap], g_raceState.raceTime += laps[lap];
    g_raceState.hudFade = 0xB0000000;
    g_raceState.hudMask = ~g_raceState.hudFade;

    const struct {
        int32_t phase;
        const char* name;
    } pages[] = {{kRaceResults, "results"},
                 {kRaceResultPage, "race_result"},
                 {kRaceStandingsPage, "standings"},
                 {kRaceSeriesLost, "series_lost"}};
    const Picture blank = Frame();
    for (const auto& page : pages) {
        g_racePhase.current = page.phase;
        g_raceState.pageWait = 0;
        DrawRacePage();
        const Picture shown = Frame();
        render_test::WritePicture(shown, kFolder, std::string(page.name) + "_" + Size());
        double changed = 0;
        for (size_t i = 0; i < shown.rgba.size(); i += 4)
            changed += std::abs(shown.rgba[i] - blank.rgba[i]) + std::abs(shown.rgba[i + 1] - blank.rgba[i + 1]) > 60;
        EXPECT_GT(changed / double(shown.width * shown.height), 0.01) << page.name << " " << Size();
        if (page.phase == kRaceSeriesLost || page.phase == kRaceResults) continue;
        // Half a second on, the player's row is hidden.
        g_raceState.pageWait = 30;
        DrawRacePage();
        const Picture blinked = Frame();
        int differ = 0;
        for (size_t i = 0; i < shown.rgba.size(); i += 4)
            differ += std::abs(shown.rgba[i] - blinked.rgba[i]) + std::abs(shown.rgba[i + 1] - blinked.rgba[i + 1]) > 60;
        EXPECT_GT(differ, 400) << page.name << " " << Size();
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreenSizes, RaceScenePictures,
                         ::testing::Values(std::pair{640, 480}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

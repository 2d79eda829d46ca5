// The series' pictures as the renderer's frame draws them on Mesa: a series race's loading
// picture with the race's number, and the ending's overlay over course 3's grid, won and lost,
// at the ending's turning points: the start, the credit held, the veil darkening after the
// credit, and the last frame. The pictures go to the test output folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/course/course_gates.h"
#include "race/course/course_lighting.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/scene/series.h"
#include "render/draw_queues.h"
#include "render/fog_state.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "sprites/sprite_queue.h"
#include "support/race/course_grid.h"
#include "support/render_fixture.h"
#include "support/data_working_folder.h"

using namespace platform::gfx;
using render_test::Pixel;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCourse = 3;  // the series' last race
constexpr int kRoadPack = 58, kSkyPack = 59, kBodyPack = 100;
constexpr int kMenuPack = 0, kHudPack = 3;  // the plain white square, and the ending's pictures
constexpr int kLoadingPack = 4;
constexpr int kBar = kHeight / 6;  // the letterbox's bars

struct Picture {
    std::vector<Pixel> pixels;
    Pixel At(int x, int y) const { return pixels[size_t(y) * kWidth + size_t(x)]; }
    // Pixels in the rows [top, bottom) brighter than `level` in every channel.
    int Bright(int top, int bottom, int level) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Pixel p = At(x, y);
                count += p.r > level && p.g > level && p.b > level;
            }
        return count;
    }
    long Sum(int top, int bottom) const {
        long sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x) sum += At(x, y).r + At(x, y).g + At(x, y).b;
        return sum;
    }
};

class SeriesPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(CreateSpriteLayer(), 0);
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        for (int pack : {kRoadPack, kSkyPack, kBodyPack}) ASSERT_TRUE(LoadModelPack(pack)) << pack;
        for (int pack : {kMenuPack, kHudPack})
            ASSERT_TRUE(IsTexturePackLoaded(pack) || LoadTexturePack(pack)) << pack;
        options_.SetDefaults();
        savedOptions_ = g_optionData;
        g_optionData = &options_;
        g_gameState.course = kCourse;
        g_gameState.machine = 3;
        g_gameState.playerRacer = 0;
        g_racePhase = {};
        PlacePlayerOnTheGrid();
        ResetCamera();
        SetCameraMode(kCameraHigh);
        for (int step = 0; step < 60; ++step) UpdateCamera();
    }
    void TearDown() override {
        g_optionData = savedOptions_;
        for (int pack : {kRoadPack, kSkyPack, kBodyPack}) UnloadModelPack(pack);
        for (int pack : {kMenuPack, kHudPack}) UnloadTexturePack(pack);
        ReleaseSpriteLayer();
        ResetFog();
        ResetLights();
        ResetCamera();
    }

    // The grid and the player's machine, the ending's overlay over them, read back and kept.
    Picture Draw(const std::string& name) {
        ApplyCameraTransforms();
        LoadIdentityMatrix();
        for (int pack : {kRoadPack, kSkyPack})
            for (int member = 0; LookupModel(MakeMeshId(pack, member)); ++member)
                QueueMesh(MakeMeshId(pack, member));
        const CCarState& car = g_gameState.racers[0].car;
        LoadIdentityMatrix();
        TranslateMatrix(car.position.x, car.position.y + 1.0f, car.position.z);
        RotateMatrixY(car.attitude.y);
        QueueMesh(MakeMeshId(kBodyPack, 0));
        DrawSeriesEndingOverlay();
        EXPECT_EQ(RenderFrame(), 0);
        EXPECT_TRUE(gl_.Keep("series", name));
        return {gl_.Read()};
    }

    render_test::GlRenderer gl_{kWidth, kHeight};
    COptionData options_{};
    COptionData* savedOptions_ = nullptr;
};

TEST_F(SeriesPictures, TitleCreditVeilAndLastFrameWonAndLost) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        g_gameState.playerStanding = won ? 0 : 2;
        g_gameState.scenePhase = kPhaseUpdate;
        g_raceState.hudFade = 0;
        StartSeriesEnding();
        const std::string prefix = won ? "won_" : "lost_";
        for (int frame = 0; frame <= kEndingLastFrame; ++frame) {
            UpdateSeriesEnding();
            if (frame != 0 && frame != 1300 && frame != 2650 && frame != kEndingLastFrame) continue;
            const Picture picture = Draw(prefix + std::to_string(frame));
            if (frame == kEndingLastFrame) {
                // The fade has saturated: the ending leaves on a white frame.
                EXPECT_GT(picture.Bright(0, kHeight, 250), kWidth * kHeight * 99 / 100);
                continue;
            }
            // The title stands on the top bar, its ink inside the bar.
            const int title = picture.Bright(kHeight / 12 - 8, kBar, 120);
            if (frame < 2650) {
                EXPECT_GT(title, 800) << frame;
            }
            EXPECT_EQ(picture.Bright(kBar, kBar + 24, 250), 0) << "nothing spills below the bar";
            const Pixel corner = picture.At(4, 4);
            EXPECT_LT(corner.r + corner.g + corner.b, 12) << "the bars are black";
            // The credit fades in on the bottom bar and is gone after frame 2572.
            const int credit = picture.Bright(kHeight - kBar, kHeight, 150);
            if (frame == 0) {
                EXPECT_LT(credit, 50);
            }
            if (frame == 1300) {
                EXPECT_GT(credit, 1500);
            }
            if (frame == 2650) {
                EXPECT_EQ(credit, 0);
                EXPECT_EQ(title, 0) << "the veil has covered the title";
            }
        }
    }
}

// Over the course's plan, the number of the series race, on its plate at (197, 182); a single
// race's picture shows the plan there.
TEST_F(SeriesPictures, ASeriesRaceLoadingPictureShowsTheRaceNumber) {
    g_gameState.scene = kSceneRace;
    g_gameState.raceKind = 0;
    const struct {
        int32_t mode, race;
        const char* name;
    } cases[] = {{3, 0, "loading_race1"}, {3, 8, "loading_race9"}, {1, 4, "loading_single"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_gameState.raceMode = c.mode;
        g_gameState.seriesRaceIndex = c.race;
        const int32_t course = SeriesCourse(c.race);
        // As the race loads it: the picture's own images alone.
        LoadLoadingPicture(course);
        QueueLoadingPicture(course);
        EXPECT_EQ(RenderFrame(), 0);
        EXPECT_TRUE(gl_.Keep("series", c.name));
        const Picture picture{gl_.Read()};
        // The plate's cyan rim along its top edge.
        int rim = 0;
        for (int x = 240; x < 400; ++x) {
            const Pixel p = picture.At(x, 182 + 14);
            rim += p.b > 200 && p.g > 150 && p.r < 150;
        }
        if (c.mode == 3)
            EXPECT_GT(rim, 120);
        else
            EXPECT_LT(rim, 40);
        // The same picture as from the whole pack.
        const std::vector<Pixel> shown = gl_.Read();
        ASSERT_TRUE(LoadTexturePack(kLoadingPack));
        QueueLoadingPicture(course);
        EXPECT_EQ(RenderFrame(), 0);
        const std::vector<Pixel> whole = gl_.Read();
        ASSERT_EQ(whole.size(), shown.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing +=
                whole[i].r != shown[i].r || whole[i].g != shown[i].g || whole[i].b != shown[i].b;
        EXPECT_EQ(differing, 0u);
    }
    UnloadTexturePack(kLoadingPack);
}

}  // namespace

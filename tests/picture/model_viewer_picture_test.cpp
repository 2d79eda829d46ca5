// The model viewer's draw of every machine type the viewer can show (0 to 10), after forty
// steps of turning, drawn by the renderer's frame on Mesa under the viewer's lights. The
// scene itself shows type 10; here the test sets the type. The pictures go to the test output
// folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/scene/race_packs.h"
#include "race/viewer/model_viewer_scene.h"
#include "render/frame_render.h"
#include "render/renderer.h"
#include "support/render_fixture.h"
#include "support/data_working_folder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kViewerTypes = 11;
constexpr int kTurnSteps = 40;

struct Coverage {
    int machine = 0;                // pixels not of the clear colour
    int left = kWidth, right = -1;  // the machine's columns
    int top = kHeight, bottom = -1;
};

class ModelViewerPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        g_gameState.scenePhase = kPhaseInit;
        ViewerSceneInit();
        ASSERT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    }
    void TearDown() override { ResetCamera(); }

    // The frame as the scene draws it, read back and kept: the corner shows no machine.
    Coverage Draw(const std::string& name) {
        ViewerSceneDraw();
        EXPECT_EQ(RenderFrame(), 0);
        EXPECT_TRUE(gl_.Keep("model_viewer", name));
        const std::vector<render_test::Pixel> pixels = gl_.Read();
        auto same = [](render_test::Pixel a, render_test::Pixel b) {
            return a.r == b.r && a.g == b.g && a.b == b.b;
        };
        Coverage c;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (same(pixels[size_t(y) * kWidth + size_t(x)], pixels[0])) continue;
                ++c.machine;
                c.left = std::min(c.left, x);
                c.right = std::max(c.right, x);
                c.top = std::min(c.top, y);
                c.bottom = std::max(c.bottom, y);
            }
        return c;
    }

    render_test::GlRenderer gl_{kWidth, kHeight};
};

// Each machine fills the middle of the picture. Fifty units from the eye under the camera's
// 45 degrees, a machine some fifty units long is a close-up that runs past the picture's sides.
TEST_F(ModelViewerPictures, EveryMachineTypeTurningInTheViewer) {
    for (int type = 0; type < kViewerTypes; ++type) {
        SCOPED_TRACE(type);
        LoadMachinePacks(type);
        const float origin[3] = {0, 0, 0};
        ViewerCar().Reset(0, type, "unknown", kDriverLocal, origin, 0);
        for (int step = 0; step < kTurnSteps; ++step) ViewerSceneUpdate();
        char name[24];
        std::snprintf(name, sizeof name, "machine%02d", type);
        const Coverage c = Draw(name);
        EXPECT_GT(c.machine, kWidth * kHeight / 6);
        EXPECT_LT(c.left, kWidth / 3);
        EXPECT_GT(c.right, kWidth * 2 / 3);
        EXPECT_GT(c.top, kHeight / 8) << "the machine stands below the top of the picture";
        EXPECT_GT(c.bottom, kHeight / 2);
    }
}

}  // namespace

// The race effects from the real emitters on a placed car (course 2's grid, chase view), drawn
// by the renderer's frame on Mesa: exhaust puffs and booster smoke while boosting, a backfire's
// flash and sparks at speed. The pictures go to the test output folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_random.h"
#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/surface_file.h"
#include "race/camera/camera.h"
#include "race/car/machine_specs.h"
#include "race/course/course_gates.h"
#include "race/effects/particle_pools.h"
#include "race/effects/quad_marks.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/scene/race_state.h"
#include "render/draw_queues.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/build_paths.h"
#include "support/data_working_folder.h"
#include "support/render_fixture.h"

using namespace platform::gfx;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCourse = 2;
constexpr int kRoadPack = 54;
constexpr int kBodyPack = 100;
constexpr int kEffectPack = 48;

// The point is moved first in the car's own frame, then turned by the heading, then carried to the
// car's position; another order would swing it about the wrong origin. Pitch and roll are ignored.
// With heading 0 and the car at (10, 0, 0), point (0, 0, 0) and dz 5 give (10, 1, 5).
Matrix4 At(const float point[3], const CCarState& car, float dz = 0) {
    return MatrixMultiply(
        MatrixMultiply(MatrixTranslation(point[0], point[1] + 1.0f, point[2] + dz),
                                MatrixRotationY(car.attitude.y)),
        MatrixTranslation(car.position.x, car.position.y, car.position.z));
}

// Both tests share globals for the pools, smoke, marks, camera and race state, so SetUp brings
// them to a known start and TearDown empties or releases what it filled.
class RaceEffectsPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        for (int pack : {kBodyPack, kRoadPack, kEffectPack}) ASSERT_TRUE(LoadModelPack(pack)) << pack;
        // TearDown leaves this texture pack loaded, so a later test in the same process finds it
        // already there.
        ASSERT_TRUE(IsTexturePackLoaded(0) || LoadTexturePack(0));
        g_optionData->SetEffectLevel(4);
        GetEffectOptionEx().SetDefaults();
        ASSERT_TRUE(GetSmokeManager().Create(1, 2));
        ASSERT_TRUE(GetQuadMarksA().Create(1024));
        sparks_.Create();
        sparks_.Arm(true);
        // The global borrows the fixture's own member, so TearDown clears it before the sparks are
        // destroyed.
        g_sparkTrails = &sparks_;
        g_gameState.playerRacer = 0;
        // The course must be set before the gates and the grid are built, and the grid must stand
        // before Reset reads slot 0.
        g_gameState.course = kCourse;
        g_racePhase = {};
        BuildGatesAndSections();
        PlaceGrid();
        Car().Reset(0, 0, nullptr, kDriverLocal, g_raceState.gridPosition[0], g_raceState.gridHeading[0]);
        Car().flameFlag = 1;
        for (CParticlePool* pool : {&g_boostParticles, &g_wheelParticles, &g_flashParticles}) pool->Clear();
        // A fixed seed, set before the first step, makes the emitters' draws from the game's
        // random numbers repeat from run to run.
        GameSrand(2026);
        ResetCamera();
        SetCameraMode(kCameraChase);
    }
    void TearDown() override {
        g_sparkTrails = nullptr;
        sparks_.Destroy();
        for (CParticlePool* pool : {&g_boostParticles, &g_wheelParticles, &g_flashParticles}) pool->Clear();
        GetSmokeManager().Destroy();
        GetQuadMarksA().Release();
        for (int pack : {kBodyPack, kRoadPack, kEffectPack}) UnloadModelPack(pack);
        ResetCamera();
    }

    static CCarState& Car() { return g_gameState.racers[0].car; }

    // What the machine drawing leaves for the emitters: nozzle and corner matrices.
    static void PlaceEmitters() {
        CCarState& car = Car();
        const MachineSpec& s = car.Spec();
        // All four matrices are filled whatever the spec's emitterCount is.
        for (int i = 0; i < 4; ++i) {
            car.emitterMatrices[i] = At(s.emitterPoints[i], car);
            car.cornerMatrices[i] = At(s.cornerPoints[i], car);
        }
    }

    // One fixed step of the car's effects, the pools and the sparks, with the car driven on.
    void Step(bool boosting, bool shifting) {
        CCarState& car = Car();
        // Forward is −z in the car's frame.
        const Vector3f ahead = Vec3TransformPoint({0, 0, -1}, MatrixRotationY(car.attitude.y));
        // Saved before the move, so the two positions lie one step apart. The move is one unit
        // whatever speed is set below: at heading 0, forty steps carry the car 40 units along −z.
        car.previousPosition = car.position;
        car.position = {car.position.x + ahead.x, car.position.y, car.position.z + ahead.z};
        car.drawAngles = car.attitude;
        car.speed = shifting ? 60 : 30;
        // Refilled on each boosting step, so the boost cannot run out during a test.
        car.boostCounter = boosting ? 30 : 0;
        car.shiftUpEvent = shifting ? 1 : 0;
        // The matrices must follow the move and come before UpdateEffects, or the emitters would
        // work from the last step's place.
        PlaceEmitters();
        sparks_.ClearLines();
        car.UpdateEffects(false);
        for (CParticlePool* pool : {&g_boostParticles, &g_wheelParticles, &g_flashParticles}) pool->Update();
        sparks_.Update();
        if (sideView_) {
            // From the car's right, a little behind and above, so the trail lies across the view.
            const Vector3f side =
                Vec3TransformPoint({60, 25, 40}, MatrixRotationY(car.attitude.y));
            g_camera.eye = {car.position.x + side.x, car.position.y + side.y, car.position.z + side.z};
            g_camera.at = {car.position.x, car.position.y + 3, car.position.z};
        }
        // The camera is brought up to date after the eye is placed and before the sparks' view
        // update.
        UpdateCamera();
        sparks_.UpdateView();
        ++g_gameState.tickCounter;
        // Without boost the smoke trails get no new point and no update.
        if (!boosting) return;
        const MachineSpec& s = car.Spec();
        // At most two nozzles leave smoke, fewer if the machine has fewer. The offset of 5 sets
        // each point behind the nozzle, as +z is backward.
        for (int i = 0; i < 2 && i < s.emitterCount; ++i)
            GetSmokeManager().AddPoint(car.smokeTrailSlots[i], At(s.emitterPoints[i], car, 5), {}, 20);
        GetSmokeManager().UpdateAll();
    }

    static void Frame(const std::string& name) {
        ApplyCameraTransforms();
        LoadIdentityMatrix();
        // Members are taken from 0 up to the first id with no model, so a gap in the numbering
        // would end the road there.
        for (int member = 0; LookupModel(MakeMeshId(kRoadPack, member)); ++member) QueueMesh(MakeMeshId(kRoadPack, member));
        const CCarState& car = Car();
        LoadIdentityMatrix();
        // The same lift of 1 and the same heading as in At, so the body and its emitter points
        // line up.
        TranslateMatrix(car.position.x, car.position.y + 1.0f, car.position.z);
        RotateMatrixY(car.attitude.y);
        QueueMesh(MakeMeshId(kBodyPack, 0));
        // Drops the car's transform before the pools draw.
        LoadIdentityMatrix();
        for (CParticlePool* pool : {&g_boostParticles, &g_wheelParticles, &g_flashParticles}) pool->Draw();
        EXPECT_EQ(RenderFrame(), 0);
        Surface* back = nullptr;
        g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
        const std::filesystem::path folder = std::filesystem::path(testing_support::TestOutputDir()) / "race_effects";
        std::filesystem::create_directories(folder);
        EXPECT_EQ(SaveSurfaceToPng(back, (folder / (name + ".png")).c_str()), kOk);
        // GetBackBuffer hands over a reference, which is given back here.
        back->Release();
        uint32_t blend = 0;
        g_d3dDevice->GetRenderState(kRsDestBlend, &blend);
        EXPECT_EQ(blend, uint32_t(kBlendInvSrcAlpha)) << "blending restored after the frame";
    }

    bool sideView_ = false;
    // Declared before the sparks, so it is destroyed after them.
    render_test::GlRenderer gl_{kWidth, kHeight};
    CSparkTrails sparks_;
};

TEST_F(RaceEffectsPictures, BoostPuffsAndSmokeTrails) {
    for (int step = 0; step < 40; ++step) Step(true, false);
    Frame("boost_chase");
    SetCameraMode(kCameraNone);
    sideView_ = true;
    // These steps add to the first forty, as nothing is cleared between the two pictures.
    for (int step = 0; step < 40; ++step) Step(true, false);
    EXPECT_GT(g_boostParticles.LiveCount(), 20);
    EXPECT_GT(GetSmokeManager().Trail(Car().smokeTrailSlots[0])->Built(), 3);
    Frame("boost_side");
}

TEST_F(RaceEffectsPictures, BackfireFlashAndSparks) {
    int steps = 0;
    // The shift is raised anew on each step until sparks appear; the limit of 200 makes a missing
    // backfire fail the check below instead of looping forever.
    while (sparks_.Count() == 0 && steps < 200) {
        Step(false, true);
        ++steps;
    }
    ASSERT_GT(sparks_.Count(), 0);
    // Six steps with no shift let the sparks already thrown fly on before the picture.
    for (int step = 0; step < 6; ++step) Step(false, false);
    EXPECT_GT(sparks_.Lines()->Count(), 0);
    Frame("backfire");
}

}  // namespace

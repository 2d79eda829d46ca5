// The race cameras over the player's car on its grid slot, drawn by the renderer's frame on
// Mesa (so the course lights and fog apply) and read back: the two chase views, the cockpit
// and the mirror. The pictures go to the test output folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "platform/gfx/x/surface_file.h"
#include "race/camera/camera.h"
#include "race/camera/race_camera.h"
#include "race/course/course_gates.h"
#include "race/course/course_lighting.h"
#include "race/course/course_lights.h"
#include "race/course/course_scenery.h"
#include "race/scene/race_state.h"
#include "render/draw_queues.h"
#include "render/effect_setup.h"
#include "render/fog_state.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/build_paths.h"
#include "support/race/course_grid.h"
#include "support/data_working_folder.h"
#include "support/render_fixture.h"
#include "support/race/wall_pose.h"

using namespace platform::gfx;
using render_test::Pixel;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBodyPack = 100;  // type 0's bodies, form 0 first
// Each course's road and sky packs.
constexpr int kRoadPack[kCourseCount] = {62, 50, 54, 58, 66, 70, 74, 78, 89, 85, 93, 97};
constexpr int kSkyPack[kCourseCount] = {63, 51, 55, 59, 67, 71, 75, 79, 90, 86, 94, 98};
constexpr int kSettleSteps = 60;

struct Frame {
    std::vector<Pixel> pixels;
    Pixel At(int x, int y) const { return pixels[size_t(y) * kWidth + size_t(x)]; }
};

bool IsSurface(const std::string& name) {
    for (const char* surface : {"ROAD", "KERB", "RUNOFF", "WALL", "ROOF", "SKY"})
        if (name == surface) return true;
    return false;
}

int Difference(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class CameraPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        ASSERT_TRUE(LoadModelPack(kBodyPack));
        ASSERT_TRUE(g_optionData->HasEffect(kEffectFog));
        g_gameState.playerRacer = 0;
        g_gameState.raceKind = 0;
        g_gameState.raceMode = 3;
    }
    void TearDown() override {
        for (int pack : loaded_) UnloadModelPack(pack);
        UnloadModelPack(kBodyPack);
        ResetFog();
        ResetLights();
        ResetCamera();
    }

    // The course set up as the race does it, the player's car on its grid slot.
    void StartOn(int course) {
        g_gameState.course = course;
        for (int pack : {kRoadPack[course], kSkyPack[course]}) {
            ASSERT_TRUE(LoadModelPack(pack)) << pack;
            loaded_.push_back(pack);
        }
        PlacePlayerOnTheGrid();
    }

    // Sixty steps in the view, then one frame; the player's machine is drawn unless the view
    // is the cockpit, as the race draws it.
    Frame Take(int mode, const std::string& name, bool withBody = true) {
        ResetCamera();
        SetCameraMode(mode);
        for (int step = 0; step < kSettleSteps; ++step) {
            UpdateCamera();
            UpdateCourseLights();
        }
        return Draw(name, withBody && mode != kCameraCockpit);
    }

    Frame Draw(const std::string& name, bool withBody) {
        ApplyCameraTransforms();
        const int course = g_gameState.course;
        LoadIdentityMatrix();
        // The road's surfaces and the sky alone, without the dressing around them.
        for (int pack : {kRoadPack[course], kSkyPack[course]})
            for (int member = 0; const MdlEntry* entry = LookupModel(MakeMeshId(pack, member)); ++member)
                if (IsSurface(entry->name)) QueueMesh(MakeMeshId(pack, member));
        if (withBody) {
            const CCarState& car = g_gameState.racers[0].car;
            LoadIdentityMatrix();
            TranslateMatrix(car.position.x, car.position.y + 1.0f, car.position.z);
            RotateMatrixY(car.attitude.y);
            QueueMesh(MakeMeshId(kBodyPack, 0));
        }
        EXPECT_EQ(RenderFrame(), 0);
        return Capture(name);
    }

    static Frame Capture(const std::string& name) {
        Surface* back = nullptr;
        g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
        Frame frame;
        LockedRect locked;
        EXPECT_EQ(back->LockRect(&locked, nullptr, kLockReadOnly), kOk);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                                y * locked.pitch);
            for (int x = 0; x < kWidth; ++x)
                frame.pixels.push_back({int(row[x] >> 16 & 0xFF), int(row[x] >> 8 & 0xFF),
                                        int(row[x] & 0xFF)});
        }
        back->UnlockRect();
        if (!name.empty()) {
            const std::filesystem::path folder =
                std::filesystem::path(testing_support::TestOutputDir()) / "cameras";
            std::filesystem::create_directories(folder);
            EXPECT_EQ(SaveSurfaceToPng(back, (folder / (name + ".png")).c_str()), kOk);
        }
        back->Release();
        return frame;
    }

    // The share of the picture that changes when the player's machine is left out.
    static double BodyShare(const Frame& with, const Frame& without) {
        size_t changed = 0;
        for (size_t i = 0; i < with.pixels.size(); ++i)
            changed += Difference(with.pixels[i], without.pixels[i]) > 12;
        return double(changed) / double(with.pixels.size());
    }

    render_test::GlRenderer gl_{kWidth, kHeight};
    std::vector<int> loaded_;
};

bool IsSky(Pixel p) { return p.b > p.r + 40; }
bool IsGrey(Pixel p) {
    return std::abs(p.r - p.g) < 20 && std::abs(p.g - p.b) < 20 && p.r > 20 && p.r < 200;
}

TEST_F(CameraPictures, ChaseCockpitAndMirrorOnCourseTwo) {
    StartOn(2);
    const struct {
        int mode;
        const char* name;
    } views[] = {{kCameraChase, "course02_chase3"},
                 {kCameraSpeedChase, "course02_chase4"},
                 {kCameraCockpit, "course02_cockpit"}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        const Frame frame = Take(view.mode, view.name);
        const Frame bare = Draw("", false);
        EXPECT_TRUE(IsSky(bare.At(kWidth / 2, 8)));
        const Pixel road = bare.At(kWidth / 2, kHeight * 3 / 4);
        EXPECT_TRUE(IsGrey(road)) << road.r << " " << road.g << " " << road.b;
        const double share = BodyShare(frame, bare);
        if (view.mode == kCameraCockpit)
            EXPECT_EQ(share, 0.0);
        else
            EXPECT_GT(share, 0.05);
    }

    // The mirror's view from the cockpit, until the screen effects draw it: the straight
    // behind the grid.
    Take(kCameraCockpit, "");
    g_camera.view = GetMirrorViewMatrix();
    const Frame mirror = Draw("course02_mirror", false);
    EXPECT_TRUE(IsSky(mirror.At(kWidth / 2, 8)));
    const Pixel road = mirror.At(kWidth / 2, kHeight * 3 / 4);
    EXPECT_TRUE(IsGrey(road)) << road.r << " " << road.g << " " << road.b;
}

// Straight ahead of the grid, the first rows below the horizon against the road nearer by.
TEST_F(CameraPictures, FarRoadFadesIntoMistOnCourseSevenOnly) {
    for (int course : {7, 2}) {
        SCOPED_TRACE(testing::Message() << "course " << course);
        StartOn(course);
        EXPECT_EQ(g_fogEnabled != 0, course == 7);
        const Frame frame = Take(kCameraChase, "course0" + std::to_string(course) + "_far");
        int horizon = kHeight / 4;
        while (horizon < kHeight / 2 && IsSky(frame.At(kWidth / 2, horizon))) ++horizon;
        const Pixel far = frame.At(kWidth / 2, horizon + 2);
        const Pixel near = frame.At(kWidth / 2, horizon + 30);
        const Pixel mist = {0xC0, 0xC0, 0xD0};
        if (course == 7) {
            EXPECT_GT(Difference(far, near), 60);
            EXPECT_LT(Difference(far, mist), Difference(near, mist) - 60);
        } else {
            EXPECT_LT(Difference(far, near), 15);
        }
        for (int pack : loaded_) UnloadModelPack(pack);
        loaded_.clear();
    }
}

// The covered stretch of course 2, baked under its second light set, with the lights eased
// to it: a picture to look at.
TEST_F(CameraPictures, UnderpassOnCourseTwo) {
    StartOn(2);
    const int32_t n = g_raceState.sectionCount;
    int32_t dark = 0;
    while (dark < n && g_raceState.sections[dark].kind != kRouteKindDark) ++dark;
    ASSERT_LT(dark + 3, n);
    const RoutePoint& p = g_raceState.route[dark + 2];
    const RoutePoint& q = g_raceState.route[dark + 3];
    const float place[3] = {p.x, p.y, p.z};
    CCarState& car = g_gameState.racers[0].car;
    car.Reset(0, 0, nullptr, kDriverLocal, place, std::atan2(-(q.x - p.x), -(q.z - p.z)));
    car.currentSection = dark + 2;
    const Frame frame = Take(kCameraChase, "course02_underpass");
    const CourseLightSet& b = g_courseLights[2].b;
    EXPECT_NEAR(g_effectColors[1].y, b.colors[1][1], 1e-3f);
    EXPECT_FALSE(IsSky(frame.At(kWidth / 2, 8)));
}

// The car stopped 12 from a wall with its rear turned 40° toward it, as after a spin: the
// speed chase, the view a race starts in, still shows the whole car, over it where the wall
// leaves no room behind.
TEST_F(CameraPictures, SpeedChaseSeesTheWholeCarWithItsRearToAWall) {
    for (int course : {1, 2, 9}) {
        StartOn(course);
        for (uint32_t set = 0; set < g_courseCollision[course].wallSetCount; ++set) {
            const WallLine line(course, set);
            for (const float place : {0.3f, 0.7f}) {
                const std::string name = "course0" + std::to_string(course) + "_rear_to_wall" +
                                         std::to_string(set) + "_" + std::to_string(int(place * 10));
                SCOPED_TRACE(name);
                WallPose pose;
                ASSERT_TRUE(line.Pose(line.Length() * place, 12, 40, &pose));
                g_gameState.racers[0].car.Reset(0, 0, nullptr, kDriverLocal, pose.position,
                                                pose.heading);
                const Frame with = Take(kCameraSpeedChase, name);
                const double share = BodyShare(with, Draw("", false));
                std::printf("%s: the car's share of the picture %.3f\n", name.c_str(), share);
                EXPECT_GE(share, 0.18);
            }
        }
        for (int pack : loaded_) UnloadModelPack(pack);
        loaded_.clear();
    }
}

// A television dolly of course 7 with the followed car at the start, the middle and the end of
// its zone, at those points of its move: filmed head-on from beyond the zone's end, the car
// stands in the picture wherever the shot finds it.
TEST_F(CameraPictures, ADollyFilmsItsZoneHeadOnWhereverTheCarIs) {
    constexpr int kCourse = 7;
    StartOn(kCourse);
    const CourseTvTables& tables = TvTablesOf(kCourse);
    const TvZoneRow* zone = nullptr;
    int choice = 0;
    for (uint32_t z = 0; z < tables.zoneCount && !zone; ++z)
        for (int slot = 0; slot < tables.zones[z].cameraCount && !zone; ++slot)
            if (tables.cameras[tables.zones[z].cameras[slot]].kind == kTvDolly) {
                zone = &tables.zones[z];
                choice = slot;
            }
    ASSERT_NE(zone, nullptr);
    const int32_t row = zone->cameras[choice];
    for (const float share : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(share);
        const int32_t section =
            zone->firstSection + int32_t(float(zone->lastSection - zone->firstSection) * share);
        const RoutePoint& p = g_raceState.route[section];
        const RoutePoint& q = g_raceState.route[(section + 1) % g_raceState.sectionCount];
        const float place[3] = {p.x, p.y, p.z};
        CCarState& car = g_gameState.racers[0].car;
        car.Reset(0, 0, nullptr, kDriverLocal, place, std::atan2(-(q.x - p.x), -(q.z - p.z)));
        car.currentSection = section;
        ResetCamera();
        SetCameraMode(kCameraReplay);
        CRaceCamera& tv = g_camera.raceCamera;
        tv.courseCamera = row;
        tv.zoneChoice = choice;
        tv.mode = tv.previousMode = kTvDolly;
        tv.zoneFrame = int32_t(float(tables.cameras[row].moveLength) * share);
        UpdateCamera();
        ASSERT_EQ(tv.mode, kTvDolly);
        ApplyCameraTransforms();
        const Frame with = Draw("course07_dolly_" + std::to_string(int(share * 100)), true);
        const Frame bare = Draw("", false);
        EXPECT_GT(BodyShare(with, bare) * kWidth * kHeight, 40);
    }
}

}  // namespace

// Each course's scenery list as the race draws it, seen from the grid in the high chase view:
// road, sky, ground and dressing (and course 6's airship) around the player's machine.
TEST_F(CameraPictures, GridViewsWithTheCourseScenery) {
    ASSERT_TRUE(LoadModelPack(83));
    for (int course : {2, 3, 5, 6, 8, 10}) {
        SCOPED_TRACE(testing::Message() << "course " << course);
        StartOn(course);
        constexpr int kLightsPack[kCourseCount] = {61, 49, 53, 57, 65, 69, 73, 77, 88, 84, 92, 96};
        ASSERT_TRUE(LoadModelPack(kLightsPack[course]));
        loaded_.push_back(kLightsPack[course]);
        ResetCamera();
        SetCameraMode(kCameraHigh);
        for (int step = 0; step < kSettleSteps; ++step) {
            UpdateCamera();
            UpdateCourseLights();
        }
        ApplyCameraTransforms();
        ResetMatrixStack();
        InitFlyover();
        DrawCourseScenery();
        const CCarState& car = g_gameState.racers[0].car;
        LoadIdentityMatrix();
        TranslateMatrix(car.position.x, car.position.y + 1.0f, car.position.z);
        RotateMatrixY(car.attitude.y);
        QueueMesh(MakeMeshId(kBodyPack, 0));
        EXPECT_EQ(RenderFrame(), 0);
        const Frame frame = Capture("grid_scenery_course" + std::to_string(course));
        // Something stands above the horizon besides the sky.
        int standing = 0;
        for (int x = 0; x < kWidth; x += 4)
            for (int y = kHeight / 8; y < kHeight / 2; y += 4) standing += !IsSky(frame.At(x, y));
        EXPECT_GT(standing, 20);
        for (int pack : loaded_) UnloadModelPack(pack);
        loaded_.clear();
    }
    UnloadModelPack(83);
}

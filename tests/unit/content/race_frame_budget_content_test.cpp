// What a race frame asks of the rasteriser, counted from the packs: every machine near and far
// within its triangle budget, the far model a small share of the near one, and eight machines
// near the camera with any course's scenery within the frame's budget.
//
// The budgets come from Mesa's llvmpipe with two threads: the graphics benchmark's race-sized
// frame (200,000 triangles in 460 draws) takes about 17 ms there on a quiet machine, so
// 100,000 triangles cost about half a 60 Hz frame and leave the other half to filling the
// screen, which is what bounds the race frame at 1024 × 768. A machine near the camera may take
// a twelfth of that; a far model a fifth of its near one at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/car/car_state.h"
#include "race/machine/machine_drawing.h"
#include "race/course/course_scenery.h"
#include "race/machine/machine_tables.h"
#include "race/scene/race_packs.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "support/game_folder.h"

namespace {

constexpr size_t kNearMachineBudget = 8000;
constexpr size_t kFarMachineBudget = 1200;
constexpr size_t kFarShareDivisor = 5;
constexpr size_t kRaceFrameBudget = 100000;
constexpr int kMachinesInARace = 8;
constexpr int kFlamePack = 48;

class RaceFrameBudget : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        savedOptions_ = g_optionData;
        g_optionData = &g_optionRecord;
        ResetDrawQueues();
        ResetMatrixStack();
    }
    void TearDown() override {
        ResetDrawQueues();
        g_optionData = savedOptions_;
        InGameFolder::TearDown();
    }

    // The triangles in every layer, the queues emptied after.
    static size_t QueuedTriangles() {
        size_t triangles = 0;
        for (int layer = 0; layer < kDrawLayerCount; ++layer)
            for (int slot = 0; slot < g_drawQueueCount[layer]; ++slot)
                if (const MdlEntry* entry = LookupModel(g_drawQueueMesh[layer][slot]))
                    triangles += entry->mesh->FaceCount();
        ResetDrawQueues();
        return triangles;
    }

    // A machine of the type as DrawMachine queues it in that mode: near with everything on
    // (body, reflection hull, shadow, wheels, booster flames), or far.
    static size_t MachineTriangles(int type, int32_t drawMode) {
        constexpr float kOrigin[3] = {0, 0, 0};
        CCarState car;
        car.Reset(0, type, nullptr, kDriverLocal, kOrigin, 0);
        car.drawMode = drawMode;
        car.reflectionFlag = car.shadowFlag = car.wheelFlag = car.flameFlag = 1;
        car.boostCounter = 1;
        car.afterglowCounter = 20;
        car.nameLabelHandles[0] = car.nameLabelHandles[1] = -1;
        DrawMachine(car);
        return QueuedTriangles();
    }

    static bool LoadMachine(int type) {
        if (!LoadMachineMeshes(type)) return false;
        for (int pack : {int(FarModelOf(type) >> 24), 82, 121, kFlamePack})
            if (!IsModelPackLoaded(pack) && !LoadModelPack(pack)) return false;
        return true;
    }

    COptionData* savedOptions_ = nullptr;
};

TEST_F(RaceFrameBudget, EveryMachineNearAndFarWithinItsBudgetTheFarModelMuchLighter) {
    for (int type = 0; type < kMachineTypesWithBodies; ++type) {
        ASSERT_TRUE(LoadMachine(type)) << type;
        const size_t near = MachineTriangles(type, kDrawFull);
        const size_t far = MachineTriangles(type, kDrawLowDetail);
        EXPECT_GT(far, 0u) << type;
        EXPECT_LE(near, kNearMachineBudget) << type;
        EXPECT_LE(far, kFarMachineBudget) << type;
        EXPECT_LE(far * kFarShareDivisor, near) << type << ": near " << near << ", far " << far;
    }
}

TEST_F(RaceFrameBudget, EightMachinesNearTheCameraAndAnyCourseWithinTheFrameBudget) {
    size_t heaviestMachine = 0;
    for (int type = 0; type < kMachineTypesWithBodies; ++type) {
        ASSERT_TRUE(LoadMachine(type)) << type;
        heaviestMachine = std::max(heaviestMachine, MachineTriangles(type, kDrawFull));
    }
    const int32_t savedCourse = g_gameState.course;
    for (int course = 0; course < kSceneryCourses; ++course) {
        for (int pack : kCoursePacks[course])
            ASSERT_TRUE(IsModelPackLoaded(pack) || LoadModelPack(pack)) << course;
        g_gameState.course = course;
        DrawCourseScenery();
        const size_t scenery = QueuedTriangles();
        EXPECT_GT(scenery, 0u) << course;
        EXPECT_LE(scenery + kMachinesInARace * heaviestMachine, kRaceFrameBudget)
            << "course " << course << ": scenery " << scenery << ", machines "
            << kMachinesInARace * heaviestMachine;
        for (int pack : kCoursePacks[course]) UnloadModelPack(pack);
    }
    g_gameState.course = savedCourse;
}

}  // namespace

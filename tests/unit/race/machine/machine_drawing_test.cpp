// What the machine drawing queues for a car: bodies by form and form change, wheels outside
// the body's lean, shadows, reflection hulls, the emitter and corner matrices, and the
// records from replays and peers that name no machine or no form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "options/option_data.h"
#include "race/car/car_state.h"
#include "race/machine/machine_drawing.h"
#include "race/car/machine_specs.h"
#include "race/machine/machine_flames.h"
#include "race/machine/machine_parts.h"
#include "race/machine/machine_tables.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "support/game_folder.h"

namespace {

constexpr float kOrigin[3] = {100, 0, -200};

// Points g_optionData at the global option record for the length of a test and then puts the old
// pointer back. Tests draw a car and count mesh ids by layer; bodies and wheels land on layer 2,
// reflection hulls on layer 3.
class MachineDrawing : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ResetDrawQueues();
        ResetMatrixStack();
        savedOptions_ = g_optionData;
        g_optionData = &g_optionRecord;
    }
    void TearDown() override {
        g_optionData = savedOptions_;
        ResetDrawQueues();
        InGameFolder::TearDown();
    }
    COptionData* savedOptions_ = nullptr;

    CCarState Car(int type) {
        CCarState car;
        car.Reset(0, type, nullptr, kDriverLocal, kOrigin, 0);
        // Reflection, shadow and wheels are on, but flames are off because they would add entries
        // to layers 14 and 17; the flame test sets that flag itself.
        car.drawMode = kDrawFull;
        car.reflectionFlag = car.shadowFlag = car.wheelFlag = 1;
        car.flameFlag = 0;
        car.nameLabelHandles[0] = car.nameLabelHandles[1] = -1;
        return car;
    }

    static std::vector<MeshId> Layer(int layer) {
        return {g_drawQueueMesh[layer], g_drawQueueMesh[layer] + g_drawQueueCount[layer]};
    }

    static int Count(int layer, MeshId id) {
        const MeshId* queued = g_drawQueueMesh[layer];
        return int(std::count(queued, queued + g_drawQueueCount[layer], id));
    }

    // Loads by the pack number in an id's top byte. A type without frame tables offers its body
    // again, so the list keeps its length. MeshesOfMachine is dereferenced unchecked, so the type
    // must have a mesh set. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void LoadMachine(int type) {
        const MachineMeshes& meshes = *MeshesOfMachine(type);
        for (MeshId id : {meshes.bodies[0], meshes.reflections[0], meshes.farModel,
                          meshes.frameTableCount ? meshes.frameTables[0].frames[1] : meshes.bodies[0]})
            ASSERT_TRUE(LoadModelPack(int(id >> 24))) << type;
        ASSERT_TRUE(LoadModelPack(82));
        ASSERT_TRUE(LoadModelPack(121));
        ASSERT_TRUE(LoadModelPack(122));
    }
};

TEST_F(MachineDrawing, EveryTableIdResolves) {
    for (int type = 0; type < kMachineTypesWithBodies; ++type) {
        LoadMachine(type);
        const MachineMeshes& m = *MeshesOfMachine(type);
        std::vector<MeshId> ids = {m.farModel, m.tyreFront, m.tyreRear, m.shaft, m.suspensionBox,
                                   m.disc, m.discGlow};
        for (int form = 0; form < 4; ++form) ids.insert(ids.end(), {m.bodies[form], m.reflections[form]});
        // These may be 0 and are then left out, while the ids gathered above must resolve for each
        // type.
        for (MeshId id : {m.extra, m.extraReflection, m.boostOverlay, m.tyreTucked, m.tyreToed,
                          m.shadows[0], m.shadows[1], m.shadows[2], m.shadows[3]})
            if (id != 0) ids.push_back(id);
        for (int t = 0; t < m.frameTableCount; ++t)
            for (MeshId id : m.frameTables[t].frames) ids.push_back(id);
        for (MeshId id : ids) EXPECT_NE(LookupModel(id), nullptr) << type << " " << (id >> 24) << ":" << (id & 0xFFFFFF);
    }
}

TEST_F(MachineDrawing, FullModeQueuesBodyHullShadowAndSixWheelsOfTypeZero) {
    LoadMachine(0);
    CCarState car = Car(0);
    DrawMachine(car);
    const MachineMeshes& m = *MeshesOfMachine(0);
    EXPECT_EQ(Count(2, m.bodies[0]), 1);
    EXPECT_EQ(Count(3, m.reflections[0]), 1);
    // Shadows go on the unlit layer drawn after the road, never before it.
    EXPECT_EQ(Count(kLayerForcedUnlit, m.shadows[0]), 1);
    for (MeshId tyreShadow : kType0TyreShadows) EXPECT_EQ(Count(kLayerForcedUnlit, tyreShadow), 1);
    EXPECT_EQ(g_drawQueueCount[0], 0);
    EXPECT_EQ(Count(2, m.tyreFront), 4);
    EXPECT_EQ(Count(2, m.tyreRear), 2);
    EXPECT_EQ(g_matrixStackDepth, 0);
    // Emitter matrices at the nozzles (z + 1), corner matrices at the corner points.
    const MachineSpec& spec = g_machineSpecs[0];
    // The sums hold because the car stands unturned: a point lands at the origin plus its offset
    // in the spec. Emitters also move in z by 1 and the weight shift, and corners are raised by 1.
    EXPECT_NEAR(car.emitterMatrices[0].m[3][0], kOrigin[0] + spec.emitterPoints[0][0], 1e-3f);
    EXPECT_NEAR(car.emitterMatrices[0].m[3][2], kOrigin[2] + spec.emitterPoints[0][2] + 1 + car.weightTransferShift, 1e-3f);
    EXPECT_NEAR(car.cornerMatrices[3].m[3][1], kOrigin[1] + 1.0f + spec.cornerPoints[3][1], 1e-3f);
}

TEST_F(MachineDrawing, SingleMeshModeQueuesTheFarModelAndLeavesTheMatrices) {
    LoadMachine(5);
    CCarState car = Car(5);
    car.drawMode = kDrawLowDetail;
    // 42 is a marker: it must survive the draw, since the single-mesh mode does not write the
    // matrices.
    car.emitterMatrices[0].m[3][0] = 42;
    DrawMachine(car);
    EXPECT_EQ(Count(5, MeshesOfMachine(5)->farModel), 1);
    EXPECT_EQ(g_drawQueueCount[2], 0);
    EXPECT_EQ(car.emitterMatrices[0].m[3][0], 42);
}

TEST_F(MachineDrawing, TypesPastTenDrawNoBodyButKeepTheirMatricesAndBadRecordsDrawNothing) {
    LoadMachine(0);
    CCarState car = Car(12);
    DrawMachine(car);
    for (int layer : {0, 2, 3, 14}) EXPECT_EQ(g_drawQueueCount[layer], 0) << layer;
    EXPECT_NEAR(car.cornerMatrices[0].m[3][0], kOrigin[0] + g_machineSpecs[12].cornerPoints[0][0], 1e-3f);

    // 20 and -1 name no machine and must be refused before they index a table. The queues are not
    // reset in between, so the sweep over all layers also covers the type 12 draw.
    car.machineType = 20;
    DrawMachine(car);
    car.machineType = -1;
    DrawMachine(car);
    for (int layer = 0; layer < kDrawLayerCount; ++layer) EXPECT_EQ(g_drawQueueCount[layer], 0);

    // A form outside 0..3 counts as form 0.
    CCarState odd = Car(0);
    odd.form = 9;
    DrawMachine(odd);
    EXPECT_EQ(Count(2, MeshesOfMachine(0)->bodies[0]), 1);
}

TEST_F(MachineDrawing, FormChangeFrames) {
    // The rows fit the steps done over length / 12, held to 0..11. Length 24 with 13 left has 11
    // done at 2 steps a frame, so 11 / 2 = 5. A length under 12 would make the divisor 0 and gives
    // frame 0 instead. With 0 left the result 12 is held to 11, and 30 left of 12 is negative and
    // held to 0.
    struct Case {
        int length, remaining, frame;
    } cases[] = {{12, 12, 0}, {12, 11, 1}, {12, 1, 11}, {24, 1, 11}, {24, 13, 5},
                 {6, 6, 0},   {6, 1, 0},   {10, 3, 0},  {12, 0, 11}, {12, 30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FormChangeFrame(c.length, c.remaining), c.frame) << c.length << " " << c.remaining;

    // Without the animation packs (no start-up loader here) a change shows the new form's body.
    LoadMachine(0);
    CCarState car = Car(0);
    car.form = 1, car.previousForm = 0, car.formChangeLength = 12, car.formChangeRemaining = 6;
    EXPECT_EQ(ChooseBodyMesh(car, *MeshesOfMachine(0)), MeshesOfMachine(0)->bodies[1]);
}

TEST_F(MachineDrawing, WheelsNeverLeanWithTheBody) {
    for (int type : {0, 1, 3, 8}) {
        LoadMachine(type);
        ResetDrawQueues();
        CCarState car = Car(type);
        car.lateralBalance = 1.0;  // full roll
        DrawMachine(car);
        const MeshId tyre = MeshesOfMachine(type)->tyreRear;
        // Guards against a loop that checks nothing: with no tyre in the queue, the test on its
        // matrix would never run.
        bool found = false;
        for (int i = 0; i < g_drawQueueCount[2]; ++i) {
            if (g_drawQueueMesh[2][i] != tyre) continue;
            found = true;
            EXPECT_NEAR(g_drawQueueWorld[2][i].m[1][1], 1.0f, 1e-4f) << type;  // y stays up
        }
        EXPECT_TRUE(found) << type;
        for (int i = 0; i < g_drawQueueCount[2]; ++i)
            if (g_drawQueueMesh[2][i] == MeshesOfMachine(type)->bodies[0]) {
                // For a roll, m[1][1] is the cosine of the angle: 1 is upright, and below 0.9999
                // means more than about 0.8 degrees.
                EXPECT_LT(g_drawQueueWorld[2][i].m[1][1], 0.9999f) << type;  // the body rolls
            }
    }
}

TEST_F(MachineDrawing, HaulerBrakeLightAndTypeTwoArms) {
    LoadMachine(10);
    CCarState hauler = Car(10);
    // The light comes on somewhere between 0.05 and 0.3. The queue is not reset between the two
    // draws, so one light after both means the first added none, while the glass counts 2.
    hauler.brake = 0.05f;
    DrawMachine(hauler);
    EXPECT_EQ(Count(14, kBrakeLightMesh), 0);
    hauler.brake = 0.3f;
    DrawMachine(hauler);
    EXPECT_EQ(Count(14, kBrakeLightMesh), 1);
    EXPECT_EQ(Count(17, kBrakeLightMesh), 1);
    EXPECT_EQ(Count(2, MeshesOfMachine(10)->extra), 2);  // the glass, both frames

    LoadMachine(2);
    CCarState heavy = Car(2);
    DrawMachine(heavy);
    EXPECT_EQ(heavy.armsVisible, 1);
    // The first draw sets the baseline. The second adds to the same queue, so an unchanged count
    // proves that form 2 queues no arms.
    const int boxes = Count(2, MeshesOfMachine(2)->suspensionBox);
    EXPECT_GT(boxes, 0);
    heavy.form = 2;
    DrawMachine(heavy);
    EXPECT_EQ(heavy.armsVisible, 0);
    EXPECT_EQ(Count(2, MeshesOfMachine(2)->suspensionBox), boxes);  // no more arms queued
}

TEST_F(MachineDrawing, BoosterFlamesByTypeStageAndAge) {
    ASSERT_TRUE(LoadModelPack(48));
    // The scale fits 2 - (counter - threshold) / 15: one step past gives 2 - 1/15, 30 steps past
    // gives 0, and later steps stay at 0 rather than turning negative.
    EXPECT_NEAR(RingFlameScale(181, 180), 2 - 0.0666667f, 1e-5f);
    EXPECT_NEAR(RingFlameScale(210, 180), 0, 1e-4f);
    EXPECT_EQ(RingFlameScale(260, 180), 0);
    // Draws a fresh car of the type with the given counters and returns a copy of layer 14, which
    // outlives the next reset. Flames are queued on layer 17 as well, hence the equal counts. The
    // trail check comes first because the expected numbers hold for a car without trails.
    auto flames = [&](int type, int boost, int second) {
        LoadMachine(type);
        ResetDrawQueues();
        CCarState car = Car(type);
        car.driverKind = kDriverCpu;
        car.flameFlag = 1;
        car.boostCounter = boost, car.secondStageCounter = second;
        EXPECT_FALSE(CarriesBoosterTrails(car));  // no smoke trails here: flames for all
        DrawMachine(car);
        EXPECT_EQ(g_drawQueueCount[14], g_drawQueueCount[17]) << type;  // all glow
        return Layer(14);
    };
    // Type 0 past its threshold: the main flame at nozzles 0 and 1 and the two rings.
    std::vector<MeshId> shown = flames(0, 181, 0);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(Count(14, MakeMeshId(48, 65)), 2);
    // In the second stage: three tiers at nozzles 2 and 3, no ring.
    shown = flames(0, 120, 5);
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(Count(14, MakeMeshId(48, 65)), 0);
    // The origin's x is taken off to get the nozzle's own offset; comparing sizes without the sign
    // leaves open which side is queued first.
    const float x = g_drawQueueWorld[14][0].m[3][0] - kOrigin[0];
    EXPECT_NEAR(std::fabs(x), std::fabs(g_machineSpecs[0].emitterPoints[2][0]), 1e-3f);
    // Types 3 and 5 show nothing for the first 20 steps, then one flame per nozzle.
    EXPECT_TRUE(flames(3, 20, 0).empty());
    // Step 20 is the last dark one and 21 the first lit, so the two calls pin the limit from both
    // sides.
    EXPECT_EQ(flames(3, 21, 0).size(), 3u);
    EXPECT_TRUE(flames(5, 20, 0).empty());
    EXPECT_EQ(flames(5, 40, 0).size(), 2u);
    // Types 4/7 and 9 wait 15 steps; 1, 6 and 10 have no flames.
    EXPECT_TRUE(flames(4, 15, 0).empty());
    EXPECT_EQ(flames(7, 16, 0).size(), 2u);
    EXPECT_EQ(flames(9, 16, 0).size(), 4u);
    EXPECT_EQ(flames(2, 161, 0).size(), 8u);  // four main flames and four rings
    for (int type : {1, 6, 10}) EXPECT_TRUE(flames(type, 100, 0).empty()) << type;
    // Not boosting and no trails: nothing.
    EXPECT_TRUE(flames(0, 0, 0).empty());
}

TEST_F(MachineDrawing, LoadingAMachineLoadsItsBodyHullAndInBetweens) {
    // The option record is global and the fixture saves only the pointer to it, so the setting
    // itself is kept here and written back at the end.
    const bool animation = g_optionRecord.GetTransformAnimationActive();
    g_optionRecord.SetTransformAnimationActive(false);
    ASSERT_TRUE(LoadMachineMeshes(4));
    EXPECT_TRUE(IsModelPackLoaded(106));
    EXPECT_TRUE(IsModelPackLoaded(17));
    // Has to be checked before the animation is turned on, since the next call loads pack 107 as
    // well.
    EXPECT_FALSE(IsModelPackLoaded(107));
    g_optionRecord.SetTransformAnimationActive(true);
    ASSERT_TRUE(LoadMachineMeshes(4));
    EXPECT_TRUE(IsModelPackLoaded(107));
    ASSERT_TRUE(LoadMachineMeshes(10));
    EXPECT_TRUE(IsModelPackLoaded(118));
    EXPECT_TRUE(IsModelPackLoaded(119));
    EXPECT_TRUE(IsModelPackLoaded(122));
    // A type without a mesh set, above or below the range, makes the loader return false.
    EXPECT_FALSE(LoadMachineMeshes(11));
    EXPECT_FALSE(LoadMachineMeshes(-3));
    g_optionRecord.SetTransformAnimationActive(animation);
}

}  // namespace

namespace {

class MachinePreview : public MachineDrawing {};

// The pit bay of the machine's team with the shared pit meshes, the body on top, and the
// driver beside it only once the machine has won a series; no name tags, no flames.
TEST_F(MachinePreview, TheMachineStandsInItsTeamsBayWithItsDriverOnceItHasWon) {
    ASSERT_TRUE(LoadModelPack(1));
    ASSERT_TRUE(LoadModelPack(83));
    struct Case {
        int type;
        MeshId bay;
        bool body;
    };
    for (const Case c : {Case{0, MakeMeshId(1, 0), true}, Case{4, MakeMeshId(1, 5), true},
                         Case{10, MakeMeshId(1, 11), true}, Case{12, MakeMeshId(1, 0), false}}) {
        // LoadMachine reads the type's mesh tables, so type 12, which shows no body, skips it.
        if (c.body) LoadMachine(c.type);
        for (const bool cleared : {false, true}) {
            COptionData options;
            options.SetDefaults();
            if (cleared) options.MarkCourseCleared(c.type);
            // The pointer now leads to a local record, so it must go back to the global one before
            // the loop body ends and options is destroyed.
            g_optionData = &options;
            ResetDrawQueues();
            CCarState car = Car(c.type);
            DrawMachinePreview(car);
            EXPECT_EQ(Count(6, c.bay), 1) << c.type;
            EXPECT_EQ(Count(6, MakeMeshId(1, 1)), 1);
            EXPECT_EQ(Count(6, MakeMeshId(1, 12)), 1);
            // Driver meshes follow the type from 6 on: type 4 uses 6 + 4 = 10. Type 12 gets no
            // driver even with the mark set.
            const MeshId driver = MakeMeshId(83, 6 + c.type);
            EXPECT_EQ(Count(4, driver), cleared && c.body ? 1 : 0) << c.type;
            if (c.body) {
                EXPECT_EQ(Count(2, MeshesOfMachine(c.type)->bodies[0]), 1) << c.type;
            }
            EXPECT_EQ(g_matrixStackDepth, 0);
            g_optionData = &g_optionRecord;
        }
    }
}

}  // namespace

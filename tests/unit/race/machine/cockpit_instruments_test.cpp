// What the cockpit cluster queues: the rev bar from one segment at rest to its last, the
// speed read-out, type 0's boost gauge over its counters and both stages, the blink, the
// stage number flying in, the gear lamps, and the tables the builder writes.
#include <gtest/gtest.h>

#include <vector>

#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/machine/cockpit_instruments.h"
#include "race/machine/instrument_tables.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "support/game_folder.h"

namespace {

constexpr float kOrigin[3] = {0, 0, 0};

// Fixture for one cluster drawn into an empty queue. The drawing tests set a few fields of a car,
// draw it and read back mesh ids and world matrices from the instrument layer.
class Cockpit : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ResetDrawQueues();
        ResetMatrixStack();
        savedCamera_ = g_camera;
        // With both camera matrices at identity the camera adds nothing to the queued world
        // matrices, so tests can compare their elements with fixed numbers.
        g_camera.view = g_camera.inverseView = kCameraIdentity;
        // Meshes are queued on their pack's layer, so the packs must be in.
        for (const InstrumentTables& t : kInstrumentTables) ASSERT_TRUE(LoadModelPack(t.pack)) << t.pack;
        ASSERT_TRUE(LoadModelPack(0));
    }
    void TearDown() override {
        g_camera = savedCamera_;
        ResetDrawQueues();
        InGameFolder::TearDown();
    }

    static CCarState Car(int type) {
        CCarState car;
        car.Reset(0, type, nullptr, kDriverLocal, kOrigin, 0);
        car.speed = 0;
        car.rpmDisplay = 0;
        car.gear = 0;
        return car;
    }

    static void Draw(const CCarState& car) {
        ResetDrawQueues();
        DrawCockpit(car);
    }

    static int Count(MeshId id) {
        int n = 0;
        for (int i = 0; i < g_drawQueueCount[kLayerInstruments]; ++i)
            n += g_drawQueueMesh[kLayerInstruments][i] == id;
        return n;
    }

    static int CountAll(const MeshId* table, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += Count(table[i]);
        return n;
    }

    // The world matrix of the first queued entry of a mesh.
    static const platform::gfx::Matrix* WorldOf(MeshId id) {
        // The result points into the queue's own array. Use it before the next Draw, which refills
        // that array, and check for null when the mesh may not be queued.
        for (int i = 0; i < g_drawQueueCount[kLayerInstruments]; ++i)
            if (g_drawQueueMesh[kLayerInstruments][i] == id) return &g_drawQueueWorld[kLayerInstruments][i];
        return nullptr;
    }

    CCamera savedCamera_;
};

// Dereferences without a check, so callers stay within types 0 to 10; the last test moves on
// before it gets here for types 11 to 14.
const InstrumentTables& Tables(int type) { return *InstrumentTablesOf(type); }

TEST_F(Cockpit, EveryTableIdResolvesAndTheCountsKeepTheDivisionsSafe) {
    for (int type = 0; type <= 10; ++type) {
        const InstrumentTables& t = Tables(type);
        std::vector<MeshId> ids(t.rev, t.rev + t.revCount);
        ids.insert(ids.end(), t.gears, t.gears + t.gearCount);
        ids.insert(ids.end(), t.stock, t.stock + t.stockCount);
        ids.insert(ids.end(), t.gauge, t.gauge + t.gaugeCount);
        ids.insert(ids.end(), t.stage, t.stage + t.stageCount);
        for (MeshId id : ids) EXPECT_NE(LookupModel(id), nullptr) << type << " " << (id & 0xFFFFFF);
        for (MeshId id : t.forms)
            if (id != 0) {
                EXPECT_NE(LookupModel(id), nullptr) << type;
            }
        EXPECT_GT(t.revCount, 0) << type;
        // Clusters that show a gear mesh have one per gear.
        if (type == 0 || type == 3 || type == 4 || type == 5 || type == 7 || type == 9) {
            EXPECT_EQ(t.gearCount, g_machineSpecs[type].gearCount) << type;
        }
    }
    EXPECT_EQ(Tables(0).revCount, 48);
    EXPECT_EQ(Tables(0).gaugeCount, 24);
    EXPECT_EQ(Tables(0).stageCount, 4);
    EXPECT_EQ(Tables(2).gaugeCount, 12);
    EXPECT_EQ(Tables(1).gaugeCount, 24);
    EXPECT_EQ(Tables(9).revCount, 20);
    // The gauges divide the threshold by their segment count (T div 24 for type 0, T div 12
    // for type 2) and the pull-back by the stage's (R div 4): never by 0.
    for (int type = 0; type < 11; ++type) {
        // These are integer divisions, so a threshold below the segment count would give 0 steps
        // per segment. Type 0 has 180 / 24 = 7 and 100 / 4 = 25. Types with a threshold of 0 are
        // passed over.
        const MachineSpec& s = g_machineSpecs[type];
        if (s.secondStageThreshold == 0) continue;
        EXPECT_GE(s.secondStageThreshold / Tables(type).gaugeCount, 1) << type;
        if (Tables(type).stageCount > 0) {
            EXPECT_GE(s.secondStagePullBack / Tables(type).stageCount, 1) << type;
        }
    }
}

TEST_F(Cockpit, OneRevSegmentAtRestAndTheLastAtTheLimit) {
    struct Case {
        int type;
        double rpm;
        int segments;
    };
    // Type 0's rows fit one segment plus one for each full 500, held between 1 and 48: 499 gives
    // 1, 500 gives 2, 11999 gives 1 + 23 = 24, 90000 stops at 48 and -800 still shows 1. Type 9
    // has a wider step, as 2740 lights only 2.
    const Case cases[] = {
        {0, 0, 1},      {0, 499, 1},   {0, 500, 2},    {0, 11999, 24}, {0, 90000, 48},
        {1, 0, 1},      {2, 3000, 7},  {5, 0, 1},      {9, 0, 1},      {9, 2740, 2},
        {9, 50000, 20}, {10, 0, 1},    {10, 17000, 48}, {0, -800, 1},
    };
    for (const Case& c : cases) {
        CCarState car = Car(c.type);
        car.rpmDisplay = c.rpm;
        Draw(car);
        const InstrumentTables& t = Tables(c.type);
        EXPECT_EQ(CountAll(t.rev, t.revCount), c.segments) << c.type << " at " << c.rpm;
    }
}

TEST_F(Cockpit, ReversingShowsZeroKilometresAnHour) {
    CCarState car = Car(0);
    car.speed = -12;
    Draw(car);
    EXPECT_EQ(Count(kDigitMeshesA[0]), 1);
    for (int d = 1; d < 10; ++d) EXPECT_EQ(Count(kDigitMeshesA[d]), 0) << d;
    // Speed times 3.6 is the figure shown. The added 1e-9 keeps rounding from leaving the product
    // just under 100, which would read 99 once the fraction is cut. The digits are then 1, 0, 0.
    car.speed = 100 / 3.6 + 1e-9;
    Draw(car);
    EXPECT_EQ(Count(kDigitMeshesA[1]), 1);
    EXPECT_EQ(Count(kDigitMeshesA[0]), 2);
}

TEST_F(Cockpit, Type0GaugeOverItsCounters) {
    // Threshold 180, pull-back 100, length 230: one segment per 7 steps, the number in thirds.
    struct Case {
        int counter, secondStage;
        int gaugeSegments, stageSegments, number;
    };
    // The gauge rows before the threshold fit (180 - counter) / 7, at most 23: counter 100 gives
    // 80 / 7 = 11. With the second stage running, the stage rows fit (180 - counter) / 25, so 80 /
    // 25 = 3. The number fits the steps left over 21, with the pull-back of 100 added until the
    // second stage starts: (230 + 100 - 100) / 21 = 10 before it, (230 - 100) / 21 = 6 in it.
    const Case cases[] = {
        {1, 0, 23, 0, 15},  {100, 0, 11, 0, 10}, {179, 0, 0, 0, 7},
        {186, 0, 0, 0, 6},  {100, 5, 0, 3, 6},   {225, 30, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CCarState car = Car(0);
        car.speed = 0;
        car.boostCounter = c.counter;
        car.secondStageCounter = c.secondStage;
        car.boostLength = 230;
        Draw(car);
        const InstrumentTables& t = Tables(0);
        EXPECT_EQ(CountAll(t.gauge, t.gaugeCount), c.gaugeSegments) << c.counter;
        EXPECT_EQ(CountAll(t.stage, t.stageCount), c.stageSegments) << c.counter;
        EXPECT_EQ(Count(MakeMeshId(4, 74)), c.secondStage > 0 ? 1 : 0) << c.counter;
        // The speed shows one 0; the gauge's number adds its own digits.
        std::vector<int> digits(10, 0);
        digits[0] = 1;
        int n = c.number;
        // The do loop runs once even for 0, so the last row expects two 0 digits, one for the
        // speed and one for the gauge's number.
        do {
            ++digits[size_t(n % 10)];
            n /= 10;
        } while (n > 0);
        for (int d = 0; d < 10; ++d) EXPECT_EQ(Count(kDigitMeshesA[d]), digits[size_t(d)]) << c.counter << " digit " << d;
    }
}

TEST_F(Cockpit, GaugeHiddenWhenIdleAndGrowingFromASixteenth) {
    CCarState car = Car(0);
    Draw(car);
    EXPECT_EQ(Count(MakeMeshId(4, 35)), 0);
    car.boostCounter = 1;
    car.boostLength = 230;
    Draw(car);
    const platform::gfx::Matrix* base = WorldOf(MakeMeshId(4, 35));
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(base->m[0][0], 1.0f / 16);
    // Full size is reached by counter 40 at the latest. The matrix is looked up again because Draw
    // has refilled the queue.
    car.boostCounter = 40;
    Draw(car);
    EXPECT_FLOAT_EQ(WorldOf(MakeMeshId(4, 35))->m[0][0], 1.0f);
}

TEST_F(Cockpit, PastTheThresholdTheGaugeBlinksThreeStepsOnThreeOff) {
    CCarState car = Car(0);
    car.boostLength = 230;
    const InstrumentTables& t = Tables(0);
    std::vector<int> lit;
    // The lit steps are those where counter / 3 is odd: 183 to 185 give 61 and show all 24
    // segments, 186 to 188 give 62 and show none.
    for (int c = 181; c <= 192; ++c) {
        car.boostCounter = c;
        Draw(car);
        lit.push_back(CountAll(t.gauge, t.gaugeCount));
    }
    const std::vector<int> expected = {0, 0, 24, 24, 24, 0, 0, 0, 24, 24, 24, 0};
    EXPECT_EQ(lit, expected);
    // Counter 183 is lit in the run above, so the 0 here comes from the second stage, which takes
    // the gauge's segments away.
    car.boostCounter = 183;
    car.secondStageCounter = 1;
    Draw(car);
    EXPECT_EQ(CountAll(t.gauge, t.gaugeCount), 0);
}

TEST_F(Cockpit, StageNumberFliesInOverEightSteps) {
    CCarState car = Car(0);
    car.boostLength = 230;
    car.boostCounter = 100;  // number 6
    // z rises 37.5 a step from -420: step 1 gives -382.5, step 4 gives -270 and step 8 gives -120,
    // where it stays. Digit 6 cannot come from the speed, which shows 0, so the first entry found
    // is the flying number.
    for (const auto& [stage, z] : {std::pair{1, -382.5f}, std::pair{4, -270.0f}, std::pair{8, -120.0f},
                                    std::pair{20, -120.0f}}) {
        car.secondStageCounter = stage;
        Draw(car);
        const platform::gfx::Matrix* digit = WorldOf(kDigitMeshesA[6]);
        ASSERT_NE(digit, nullptr) << stage;
        EXPECT_FLOAT_EQ(digit->m[3][2], z) << stage;
    }
}

TEST_F(Cockpit, GearLampsFadeTowardTheCurrentGear) {
    CCarState car = Car(0);
    // A junk colour goes in first, so the check proves that InitGearLamps writes the lamp of each
    // gear the type has.
    for (uint32_t& c : g_gearLampColors) c = 0x12345678;
    InitGearLamps(car);
    for (int i = 0; i < g_machineSpecs[0].gearCount; ++i) EXPECT_EQ(g_gearLampColors[i], 0x00FFFFFFu) << i;
    car.gear = 2;
    UpdateGearLamps(car);
    EXPECT_EQ(g_gearLampColors[2], 0x10FFFFFFu);
    EXPECT_EQ(g_gearLampColors[1], 0x00FFFFFFu);
    // An update moves the top byte by 0x10, up for the current gear and down for the others, held
    // within 0x00 and 0xFF. From 0x10 fifteen more updates reach full, so 20 also test the stop at
    // 0xFF.
    for (int i = 0; i < 20; ++i) UpdateGearLamps(car);
    EXPECT_EQ(g_gearLampColors[2], 0xFFFFFFFFu);
    car.gear = 3;
    UpdateGearLamps(car);
    EXPECT_EQ(g_gearLampColors[2], 0xEFFFFFFFu);
    EXPECT_EQ(g_gearLampColors[3], 0x10FFFFFFu);
}

TEST_F(Cockpit, EachTypeDrawsItsOwnPackAndTypesAboveTenNothing) {
    for (int type = 0; type <= 14; ++type) {
        CCarState car = Car(type);
        car.boostCounter = 50;
        car.boostLength = car.Spec().boostLength;
        Draw(car);
        const int count = g_drawQueueCount[kLayerInstruments];
        if (type > 10) {
            EXPECT_EQ(count, 0) << type;
            continue;
        }
        EXPECT_GT(count, 3) << type;
        const int pack = Tables(type).pack;
        for (int i = 0; i < count; ++i) {
            // The top byte of a mesh id is its pack; besides its own pack a cluster may queue only
            // from pack 0.
            const int p = int(g_drawQueueMesh[kLayerInstruments][i] >> 24);
            EXPECT_TRUE(p == pack || p == 0) << type << " queued pack " << p;
        }
    }
}

}  // namespace

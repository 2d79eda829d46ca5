// A race recorded headless, saved, loaded and played back the game's way (the recorded inputs
// before each car's step, then its recorded x, z and heading): every car moves exactly as it
// did in the race, the CPU drivers' cars handling in their forms as the CPU's do. The camera
// rides with the car that steps, since a CPU car's ground contact follows how near the camera
// sees it, which a replay does not carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/game_random.h"
#include "app/game_state.h"
#include "input/control_mapping.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/car/racer.h"
#include "race/course/course_cpu_tables.h"
#include "race/course/race_positions.h"
#include "race/records/replay_store.h"
#include "support/working_folder.h"
#include "unit/race/car/car_driving_harness.h"

namespace {

constexpr int kCourse = 2;
constexpr int kMachine = 0;
constexpr int kSteps = 1800;
constexpr int kLaps = 3;

struct Motion {
    float x, y, z, heading;
    double speed;
    int32_t gear, form, boostCounter, secondStageCounter;
};

class ReplayDeterminism : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        saved_ = g_optionData;
        options_.SetDefaults();
        g_optionData = &options_;
        GameSrand(23);
    }
    void TearDown() override {
        g_optionData = saved_;
        g_inputRecord = {};
        ResetCamera();
    }

    // The grid of a series (eight cars: the player and seven CPU drivers) or of a single race.
    int Start(int32_t raceKind, bool playback) {
        const int cars = raceKind == 0 ? 8 : 1;
        CRacer* racers = g_gameState.racers;
        for (int i = 0; i < cars; ++i) {
            const int type = i == 0 ? kMachine : g_rivalMachines[kMachine][kRivalMachineCount - i];
            float start[3], heading;
            harness_.GridSlot(i, start, &heading);
            const int32_t driver = playback ? kDriverReplay : i == 0 ? kDriverLocal : kDriverCpu;
            racers[i].Init(type, i, i == 0 ? "PLAYER" : g_cpuDriverNames[type], driver, kLaps,
                           start, heading, &racers[0].car, harness_.checkpoints().data(),
                           int32_t(harness_.checkpoints().size()), harness_.sections().data(),
                           int32_t(harness_.sections().size()));
            // As the race scene marks the tracks of the CPU drivers for playback.
            racers[i].car.replaysCpuDriver = playback && i != 0;
        }
        for (int i = 1; i < cars; ++i) racers[0].car.AddRival(&racers[i].car);
        return cars;
    }

    // The player's hands: full throttle, a weave, a boost and a form change on the way.
    static void Script(int step) {
        g_inputRecord.steering = 0.3f * std::sin(float(step) * 0.01f);
        g_inputRecord.throttle = step % 400 < 380 ? 1.0f : 0.0f;
        g_inputRecord.brake = step % 400 >= 390 ? 1.0f : 0.0f;
        g_inputRecord.boostEvent = step == 300 || step == 900;
        g_inputRecord.transformEvent = step == 600;
        g_inputRecord.shiftUpEvent = g_inputRecord.shiftDownEvent = 0;
    }

    // Where the car will be after its step, so that it steps at full detail.
    static void CameraAt(const CCarState& c) {
        SetCameraEye(c.position.x + c.stepVector.x, c.position.y + c.stepVector.y,
                     c.position.z + c.stepVector.z);
    }

    static Motion MotionOf(const CCarState& c) {
        return {c.position.x, c.position.y, c.position.z,   c.attitude.y,        c.speed,
                c.gear,       c.form,       c.boostCounter, c.secondStageCounter};
    }

    DrivingHarness harness_{kCourse};
    COptionData options_{};
    COptionData* saved_ = nullptr;
};

TEST_P(ReplayDeterminism, PlaybackMovesEveryCarAsRecorded) {
    WorkingFolder folder;
    const int32_t raceKind = GetParam();
    auto recorder = std::make_unique<CReplayStore>();
    CGameState setup{};
    setup.raceKind = raceKind;
    setup.course = kCourse;
    recorder->BeginRecording(setup, 0);
    const int cars = Start(raceKind, false);
    for (int i = 0; i < cars; ++i) recorder->SetTrackInfo(i, g_gameState.racers[i].car);
    std::vector<Motion> recorded;
    int cpuInForms = 0;
    for (int step = 0; step < kSteps; ++step) {
        Script(step);
        for (int i = 0; i < cars; ++i) {
            CameraAt(g_gameState.racers[i].car);
            g_gameState.racers[i].Step();
            recorder->RecordFrame(step, i, g_gameState.racers[i].car);
            recorded.push_back(MotionOf(g_gameState.racers[i].car));
            cpuInForms += i > 0 && g_gameState.racers[i].car.form > 0;
        }
        RankRacers();
    }
    if (raceKind == 0) {
        EXPECT_GT(cpuInForms, 0) << "the CPU drivers change form";
    }
    recorder->SetRaceTotals(kSteps, 0);
    ASSERT_TRUE(recorder->SaveFile(4));
    recorder.reset();

    auto player = std::make_unique<CReplayStore>();
    ASSERT_TRUE(player->LoadFile(4, false, kReplayPlayback)) << player->GetLoadError();
    ASSERT_EQ(player->GetFrameCount(), kSteps - 1);
    g_inputRecord = {};
    ASSERT_EQ(Start(raceKind, true), cars);
    size_t at = 0;
    for (int step = 0; step <= player->GetFrameCount(); ++step) {
        for (int i = 0; i < cars; ++i) {
            CCarState& car = g_gameState.racers[i].car;
            player->PlayFrameInput(step, i, car);
            CameraAt(car);
            g_gameState.racers[i].Step();
            player->PlayFramePose(step, i, car);
            player->PlayFrameExtra(step, i, car);
            const Motion played = MotionOf(car);
            const Motion& wanted = recorded[at];
            ASSERT_EQ(std::memcmp(&played, &wanted, sizeof played), 0)
                << "car " << i << " at step " << step;
            ++at;
        }
        RankRacers();
    }
    EXPECT_EQ(at, recorded.size());
}

INSTANTIATE_TEST_SUITE_P(SeriesAndSingle, ReplayDeterminism, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Series" : "Single"; });

}  // namespace

// One step of the eight racers of a race on the largest course, every car driven by the CPU
// driver and tracking its laps, as a share of the 16.7 ms fixed step. Beside it, the physics
// alone (car_physics_bench) shows what the driver and the tracker add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/car/racer.h"
#include "race/course/course_collision.h"
#include "unit/race/car/car_driving_harness.h"

namespace {

constexpr int kRacers = 8;
constexpr int kStepsPerRun = 3600;  // then the racers go back to the grid

int LargestCourse() {
    int largest = 0;
    for (int c = 0; c < kCourseCount; ++c)
        if (g_courseCollision[c].routePointCount > g_courseCollision[largest].routePointCount)
            largest = c;
    return largest;
}

void PlaceOnGrid(CRacer* racers, const DrivingHarness& harness) {
    for (int i = 0; i < kRacers; ++i) {
        float start[3], heading;
        harness.GridSlot(i, start, &heading);
        racers[i].Init(g_rivalMachines[0][i % kRivalMachineCount], i, nullptr, kDriverCpu, 3,
                       start, heading, &racers[0].car, harness.checkpoints().data(),
                       static_cast<int32_t>(harness.checkpoints().size()),
                       harness.sections().data(), static_cast<int32_t>(harness.sections().size()));
    }
    for (int i = 1; i < kRacers; ++i) racers[0].car.AddRival(&racers[i].car);
}

void BM_EightCpuRacersStep(benchmark::State& state) {
    const int course = LargestCourse();
    const DrivingHarness harness(course);
    g_gameState.machine = 0;
    ResetCamera();
    auto racers = std::make_unique<CRacer[]>(kRacers);
    PlaceOnGrid(racers.get(), harness);
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRacers; ++i) racers[i].Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(racers[0].car.position);
        if (++step == kStepsPerRun) {
            step = 0;
            PlaceOnGrid(racers.get(), harness);
        }
    }
    state.counters["course"] = course;
    state.counters["percent_of_16_7ms_step"] =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) * 60 * 100.0 : 0.0;
}
BENCHMARK(BM_EightCpuRacersStep);

}  // namespace

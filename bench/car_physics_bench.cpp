// One physics step for the eight cars of a race, as a part of the 16 ms fixed step, on each
// course: every car drawn in full (four ground queries each) and the player's car testing
// contact with the other seven.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/course/course_collision.h"

namespace {

constexpr int kCars = 8;
constexpr int kStepsPerRun = 600;  // then the cars go back to the grid

// Two columns behind the start line, 40 units apart across and 60 along.
void PlaceOnGrid(CCarState (&cars)[kCars], int course) {
    const RoutePoint* route = g_courseCollision[course].routePoints;
    const float dx = route[1].x - route[0].x, dz = route[1].z - route[0].z;
    const float length = std::hypot(dx, dz);
    const float fx = dx / length, fz = dz / length;
    const float heading = std::atan2(-fx, -fz);
    for (int i = 0; i < kCars; ++i) {
        const float across = (i % 2 == 0 ? -20.0f : 20.0f);
        const float back = -30.0f - 60.0f * static_cast<float>(i / 2);
        const float start[3] = {route[0].x - fz * across + fx * back, route[0].y,
                                route[0].z + fx * across + fz * back};
        cars[i].Reset(i, i % 11, nullptr, i == 0 ? kDriverLocal : kDriverReplay, start, heading);
    }
    for (int i = 1; i < kCars; ++i) cars[0].AddRival(&cars[i]);
}

void BM_EightCarPhysicsStep(benchmark::State& state) {
    const int course = static_cast<int>(state.range(0));
    g_gameState.course = course;
    g_gameState.playerRacer = 0;
    g_gameState.scene = kSceneRace;
    ResetCamera();
    static CCarState cars[kCars];
    PlaceOnGrid(cars, course);
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (CCarState& car : cars) {
            car.throttle = 1;
            car.steeringInput = 0.02f * std::sin(static_cast<float>(step) * 0.01f + car.carId);
            car.Step();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(cars[0].position);
        if (++step == kStepsPerRun) {
            step = 0;
            PlaceOnGrid(cars, course);
        }
    }
    state.counters["percent_of_16ms_step"] =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) / 0.016 * 100.0 : 0.0;
}
BENCHMARK(BM_EightCarPhysicsStep)->DenseRange(0, 10);

}  // namespace

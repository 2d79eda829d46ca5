// Ground and wall queries on the largest course, per call and as one fixed step's worth
// for eight cars (8 ground and 4 wall queries each) against the 16 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "race/course/course_queries.h"

namespace {

int LargestCourse() {
    int largest = 0;
    uint32_t most = 0;
    for (int c = 0; c < kCourseCount; ++c) {
        uint32_t faces = 0;
        for (uint32_t s = 0; s < g_courseCollision[c].mainSetCount; ++s)
            faces += g_courseCollision[c].mainSets[s].faceCount;
        if (faces > most) {
            most = faces;
            largest = c;
        }
    }
    return largest;
}

struct Probe {
    float point[3];
    float from[2], to[2];  // a wheel's move towards the nearer wall, crossing it
};

// Points along the route, swept across the road, and wheel moves that end beyond a wall.
std::vector<Probe> Probes(int course) {
    const CourseCollisionRow& row = g_courseCollision[course];
    std::vector<Probe> probes;
    for (uint32_t i = 0; i < row.routePointCount; ++i) {
        const RoutePoint& p = row.routePoints[i];
        const RoutePoint& q = row.routePoints[(i + 1) % row.routePointCount];
        const float length = std::hypot(q.x - p.x, q.z - p.z);
        const float ax = -(q.z - p.z) / length, az = (q.x - p.x) / length;
        const float offset = float(int(i % 9) - 4) * 20.0f;
        Probe probe{{p.x + ax * offset, p.y, p.z + az * offset},
                    {p.x + ax * offset, p.z + az * offset},
                    {p.x + ax * 400.0f, p.z + az * 400.0f}};
        probes.push_back(probe);
    }
    return probes;
}

void BM_GetGroundHeight(benchmark::State& state) {
    const int course = LargestCourse();
    const std::vector<Probe> probes = Probes(course);
    size_t i = 0;
    for (auto _ : state) {
        float height, normal[3];
        benchmark::DoNotOptimize(
            GetGroundHeight(course, probes[i].point, &height, normal));
        benchmark::DoNotOptimize(height);
        i = (i + 1) % probes.size();
    }
    state.SetLabel("course " + std::to_string(course));
}
BENCHMARK(BM_GetGroundHeight);

void BM_HitWall(benchmark::State& state) {
    const int course = LargestCourse();
    const std::vector<Probe> probes = Probes(course);
    size_t i = 0;
    for (auto _ : state) {
        float crossing[2], direction[2];
        benchmark::DoNotOptimize(HitWall(course, probes[i].from, probes[i].to, crossing, direction));
        i = (i + 1) % probes.size();
    }
    state.SetLabel("course " + std::to_string(course));
}
BENCHMARK(BM_HitWall);

// One fixed step: eight cars, each 8 ground queries (main then fallback when off the road)
// and 4 wall queries; the counter is the part of the 16 ms step they take.
void BM_EightCarStep(benchmark::State& state) {
    const int course = LargestCourse();
    const std::vector<Probe> probes = Probes(course);
    size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int car = 0; car < 8; ++car) {
            const Probe& probe = probes[(next + size_t(car) * 37) % probes.size()];
            for (int wheel = 0; wheel < 8; ++wheel) {
                float height, normal[3];
                if (GetGroundHeight(course, probe.point, &height, normal) != kGroundFound)
                    GetFallbackGroundHeight(course, probe.point, &height, normal);
                benchmark::DoNotOptimize(height);
            }
            for (int wheel = 0; wheel < 4; ++wheel) {
                float crossing[2], direction[2];
                benchmark::DoNotOptimize(
                    HitWall(course, probe.from, probe.to, crossing, direction));
            }
        }
        next = (next + 1) % probes.size();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["percent_of_16ms_step"] =
        state.iterations() ? seconds / double(state.iterations()) / 0.016 * 100.0 : 0.0;
}
BENCHMARK(BM_EightCarStep);

}  // namespace

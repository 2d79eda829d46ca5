// The race sounds of a car: per-machine effect ids and the boost sound schedule.
#pragma once

#include <cstdint>

struct MachineSounds {
    int32_t gearShift;
    int32_t boostFormStart;
    int32_t secondStageStart[2];  // 0 plays nothing
    int32_t formReturn;           // also the transform sound
};

// Types 0 to 10; the rows beyond have no sounds (null).
const MachineSounds* MachineSoundsOf(int32_t type);

constexpr int kMaxBoostSoundsPerStep = 4;

// The effects due at boost counter c and second-stage counter s; returns their count.
int BoostSoundsAt(int32_t type, int32_t c, int32_t s, int32_t secondStageThreshold,
                  int32_t out[kMaxBoostSoundsPerStep]);

constexpr int32_t kWallHitSounds[5] = {60, 61, 64, 65, 66};
constexpr int32_t kCarHitSounds[3] = {62, 63, 67};
constexpr int32_t kBoostEndSound = 112;
constexpr int32_t kBoostThrustSound = 55;
constexpr int32_t kSquealSound = 73;

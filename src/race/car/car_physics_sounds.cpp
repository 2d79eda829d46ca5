// The car's race sounds: tyre squeal, the loop sounds of engine, tyres and surface, and the
// per-machine effect ids the step plays.
#include "race/car/car_physics_sounds.h"

#include <algorithm>
#include <cmath>

#include "app/game_state.h"
#include "race/car/car_state.h"
#include "race/course/course_collision.h"
#include "sound/sound_manager.h"

namespace {

constexpr MachineSounds kMachineSounds[11] = {
    {39, 52, {0, 53}, 45}, {42, 54, {0, 0}, 51}, {39, 52, {47, 53}, 48}, {42, 0, {0, 0}, 0},
    {42, 53, {0, 0}, 45},  {39, 52, {0, 0}, 45}, {42, 54, {0, 0}, 51},  {39, 53, {0, 0}, 45},
    {39, 52, {0, 0}, 45},  {39, 52, {0, 0}, 48}, {39, 52, {0, 0}, 45},
};

// Loop-sound rows the car drives.
constexpr int kSkidLoops[2] = {0, 1};
constexpr int kCorneringLoops[2] = {2, 3};
constexpr int kRumbleLoop = 5;
constexpr int kSpecialSurfaceLoop = 6;
// Has to cover each loop row UpdateSounds sets by number. The engine is not among them, as its
// loop group is started by machine type.
constexpr int kStartedLoops[] = {0, 1, 2, 3, 5, 6};

constexpr float kRouteKindTunnelA = 2.0f;
constexpr float kRouteKindTunnelB = 2.1f;

constexpr int32_t kSquealSteps = 20;

// Clamps before the cast, so the fraction is cut off and the result stays within 0 to 127.
int ClampSoundValue(double value) { return static_cast<int>(std::clamp(value, 0.0, 127.0)); }

}  // namespace

const MachineSounds* MachineSoundsOf(int32_t type) {
    return type >= 0 && type < 11 ? &kMachineSounds[type] : nullptr;
}

// The counters are compared for equality, so each effect falls due on a single step. Call it once
// per step: a skipped counter value loses its sound, and a repeated one plays it twice.
int BoostSoundsAt(int32_t type, int32_t c, int32_t s, int32_t secondStageThreshold,
                  int32_t out[kMaxBoostSoundsPerStep]) {
    int count = 0;
    auto add = [&](bool when, int32_t id) {
        // Effects beyond the array's capacity are dropped rather than written past its end.
        if (when && count < kMaxBoostSoundsPerStep) out[count++] = id;
    };
    switch (type) {
        case 0: case 2:
            // Due 20 steps before the boost counter reaches the second-stage threshold, provided
            // that stage has not begun. A threshold of 100 gives c == 80.
            add(c == secondStageThreshold - 20 && s == 0, 36);
            add(c == 20, 56);
            add(c == 22, 57);
            add(c == 40, 55);
            add(s == 3, 57);
            add(s == 5, 59);
            add(s == 10, 55);
            add(s == 12, 58);
            break;
        case 1: case 6:
            add(c == 40, 55);
            break;
        case 3:
            add(c == 2, 44);
            add(c == 20, 56);
            add(c == 22, 57);
            add(c == 40 || c == 160 || c == 280, 55);
            break;
        case 4: case 5: case 7: case 8: case 9: case 10:
            add(c == 20, 56);
            add(c == 22, 57);
            add(c == 40 || c == 160 || c == 280, 55);
            break;
        default:
            break;
    }
    return count;
}

// Filters both the 0 entries of the sound table and cars other than the player's, so callers need
// not test either.
void CCarState::PlayCarEffect(int32_t id) const {
    if (id != 0 && PlaysSounds()) PlayEffect(id);
}

void CCarState::UpdateSquealSound() {
    // Latched before the countdown, so the step that brings the timer to 0 still stays quiet. With
    // a hold of 20 the next squeal can come on the 21st call at the earliest.
    const bool squealing = squealTimer > 0;
    // The wall and car contact timers run down here too, ahead of any early return, so this needs
    // to be called every step.
    if (wallSoundTimer > 0) --wallSoundTimer;
    if (carSoundTimer > 0) --carSoundTimer;
    if (squealTimer > 0) --squealTimer;
    if (squealing || !HasSectionTable()) return;
    const float kind = SectionKind();
    const int course = g_gameState.course;
    if (std::fabs(attitude.z - previousAttitude.z) > 0.01f && kind != kRouteKindNoSqueal &&
        kind != kRouteKindBanked && kind != kRouteKindSteepBank && course != 3 && course != 8 &&
        speed * 3.6 > 100) {
        PlayCarEffect(kSquealSound);
        squealTimer = kSquealSteps;
    }
}

void CCarState::StartSounds() {
    // Cleared for every car, also the silent ones, because UpdateSounds advances these values
    // before it asks whether the car is heard.
    engineSoundValue = skidSoundValue = corneringSoundValue = 0;
    specialSurfaceSoundValue = rumbleSoundValue = 0;
    wallSoundTimer = carSoundTimer = squealTimer = 0;
    if (!PlaysSounds()) return;
    for (int loop : kStartedLoops) StartLoopSound(loop);
    StartLoopSoundGroup(machineType);
}

void CCarState::UpdateSounds() {
    const MachineSpec& s = Spec();
    // The scale reaches 1 at 1000 rpm below the maximum. Both slopes meet at 44.8 for half scale,
    // and the steeper upper one arrives at 128, which the clamp cuts to 127.
    const double engine = (rpm - s.idleRpm) / (s.maximumRpm - s.idleRpm - 1000.0);
    engineSoundValue = ClampSoundValue(engine < 0.5 ? engine * 89.6 : (engine - 0.5) * 166.4 + 44.8);

    if (brake > 0 && speed > 10) {
        // Rises quickly, then slowly: 10 steps to reach 40 and 87 more to reach 127. Releasing the
        // brake or slowing to 10 m/s silences it at once.
        skidSoundValue += skidSoundValue < 40 ? 4 : 1;
    } else {
        skidSoundValue = 0;
    }
    skidSoundValue = std::clamp(skidSoundValue, 0, 127);

    corneringSoundValue =
        ClampSoundValue(std::fabs((rearCorneringDrag + frontCorneringDrag) * s.soundFactor * speed));

    const float kind = SectionKind();
    int rumbleOutput = 0;
    if (HasSectionTable()) {
        int onFallback = 0;
        for (int32_t onMain : wheelOnMainSurface) onFallback += onMain == 0 ? 1 : 0;
        if (kind == kRouteKindNoRumble || kind == kRouteKindStart || onFallback == 0) {
            rumbleSoundValue = std::max(0, rumbleSoundValue - 8);
        } else {
            // Each wheel off the main surface adds 4, so four wheels reach 127 in 8 steps, while
            // the fade back by 8 takes 16.
            rumbleSoundValue = std::min(127, rumbleSoundValue + 4 * onFallback);
        }
        // Scaling only the output keeps the stored level while the car stands still. Full strength
        // comes at about 8.3 m/s.
        rumbleOutput = static_cast<int>(rumbleSoundValue * std::clamp(speed * 0.12, 0.0, 1.0));
    }

    // An exact float comparison: the section table must hold the very same float as the constant.
    if (kind == kRouteKindTunnelA || kind == kRouteKindTunnelB) {
        specialSurfaceSoundValue = std::min(127, specialSurfaceSoundValue + 8);
    } else {
        specialSurfaceSoundValue = std::max(0, specialSurfaceSoundValue - 8);
    }
    const int specialOutput =
        static_cast<int>(specialSurfaceSoundValue * std::clamp(speed * 0.012, 0.0, 1.0));

    if (!PlaysSounds()) return;
    SetLoopSoundGroupValue(machineType, engineSoundValue);
    for (int loop : kSkidLoops) SetLoopSoundValue(loop, skidSoundValue);
    for (int loop : kCorneringLoops) SetLoopSoundValue(loop, corneringSoundValue);
    if (HasSectionTable()) SetLoopSoundValue(kRumbleLoop, rumbleOutput);
    SetLoopSoundValue(kSpecialSurfaceLoop, specialOutput);
}

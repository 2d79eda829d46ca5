// A car's effects: backfire flashes and sparks, booster exhaust and tyre smoke.
#include "race/car/car_physics_effects.h"

#include <algorithm>
#include <cmath>

#include "app/game_random.h"
#include "app/game_state.h"
#include "base/vector_math.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/effects/particle_pools.h"
#include "race/effects/spark_trails.h"

namespace {

constexpr int32_t kBackfireSounds[5] = {105, 106, 108, 109, 110};
constexpr float kTwoPi = 6.28318530717959f;

using namespace platform::gfx;

float UniformDraw() { return static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax); }

bool IsChaseView(int mode) { return mode == 3 || mode == 4; }

// Roll acts first, then pitch, then yaw: the car's drawn attitude.
Matrix DrawRotation(const Vector3& angles) {
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(angles.z), MatrixRotationX(angles.x)),
                          MatrixRotationY(angles.y));
}

}  // namespace

// Camera modes matter only for the player's car; another car gives 32 sparks, or 16 at level 2,
// from whichever view.
int BackfireSparkCount(bool playersCar, int cameraMode, int sparkLevel) {
    const bool half = sparkLevel == 2;
    if (playersCar && cameraMode == 5) return 0;
    if (playersCar && IsChaseView(cameraMode)) return half ? 8 : 16;
    return half ? 16 : 32;
}

double TyreSmokeValue(const CCarState& car) {
    // The product is cut off at 127 and scaled to 1, so the 0.5 limit in UpdateEffects stands for
    // a raw value of 63.5.
    const double drag = (car.frontCorneringDrag + car.rearCorneringDrag) * car.Spec().soundFactor * car.speed;
    return std::clamp(std::fabs(drag), 0.0, 127.0) * (1.0 / 127.0);
}

void CCarState::Backfire() {
    const MachineSpec& s = Spec();
    const Vector3 pipe = {s.sparkPoints[GameRand() % 2][0], s.sparkPoints[GameRand() % 2][1],
                          s.sparkPoints[GameRand() % 2][2]};
    const float size = 0.4f + UniformDraw() * 0.1f;
    // The left factor acts first: the pipe's offset is turned by the car's yaw, with up to 0.2
    // radians of random extra, and only then moved to the car's place. The other order would swing
    // the flash around the world's origin.
    const Matrix flash = MatrixMultiply(
        MatrixMultiply(MatrixTranslation(pipe.x, pipe.y, pipe.z),
                       MatrixRotationY(attitude.y + UniformDraw() * 0.2f)),
        MatrixTranslation(position.x, position.y, position.z));
    g_flashParticles.EmitFlash(flash, size);

    const CEffectOptionEx& effects = GetEffectOptionEx();
    if (g_optionData != nullptr && g_optionData->HasEffect(kEffectSparks) && effects.spark != 1) {
        const bool playersCar = carId == g_gameState.playerRacer;
        const int mode = GetCameraMode();
        const int count = BackfireSparkCount(playersCar, mode, effects.spark);
        const Matrix rotation = DrawRotation(drawAngles);
        // The sparks start from where the car stood before this step's move, and the step's
        // movement is added to their velocity below, so that they travel along with the car.
        const Matrix base = MatrixMultiply(
            MatrixMultiply(MatrixTranslation(0, 0, 10), rotation),
            MatrixTranslation(previousPosition.x, previousPosition.y, previousPosition.z));
        const Vector3 moved = {position.x - previousPosition.x, position.y - previousPosition.y,
                               position.z - previousPosition.z};
        for (int i = 0; i < count; ++i) {
            const float* point = s.sparkPoints[GameRand() % 2];
            const Vector3 start = Vec3TransformPoint({point[0], point[1], point[2]}, base);
            // A sideways speed of 2 to 3 turned by a random angle about the car's long axis
            // spreads the sparks in a ring, which the car's drawn attitude then tilts.
            const Vector3 spread = {2 + UniformDraw(), 0, 0.5f};
            const Matrix turn = MatrixMultiply(MatrixRotationZ(kTwoPi * UniformDraw()), rotation);
            Vector3 velocity = Vec3TransformPoint(spread, turn);
            // Flattened before the car's own movement is added, so its climb or fall still carries
            // over in full.
            if (playersCar && IsChaseView(mode)) velocity.y *= 0.1f;
            velocity = {velocity.x + moved.x, velocity.y + moved.y, velocity.z + moved.z};
            if (g_sparkTrails != nullptr) g_sparkTrails->Emit(start, velocity);
        }
    }
    PlayCarEffect(kBackfireSounds[GameRand() % 5]);
}

void CCarState::UpdateEffects(bool allWheels) {
    if (!flameFlag) return;
    const int performance = g_optionData != nullptr ? g_optionData->GetPerformanceLevel() : 0;

    // Above a speed of about 33.3 a backfire comes by chance 1 step in 120, and beyond that on
    // about 2 of 3 downshifts and 1 of 3 upshifts. The draws stand before the shift flags, so
    // reordering the tests would change how many numbers are taken from the generator.
    if (speed * 3.6 > 120 &&
        (GameRand() % 120 == 0 || (GameRand() % 3 != 0 && shiftDownEvent) ||
         (GameRand() % 3 == 0 && shiftUpEvent))) {
        Backfire();
    }

    // The exhaust starts on the boost's 21st counted step. In the second stage each emitter gives
    // three particles instead of one, the last with a larger argument of 4.
    if (performance <= 1 && boostCounter > 20) {
        const int32_t emitters = std::clamp(Spec().emitterCount, 0, 4);
        for (int i = 0; i < emitters; ++i) {
            g_boostParticles.EmitBoost(&emitterMatrices[i], 1.0f);
            if (secondStageCounter > 0) {
                g_boostParticles.EmitBoost(&emitterMatrices[i], 1.0f);
                g_boostParticles.EmitBoost(&emitterMatrices[i], 4.0f);
            }
        }
    }

    const int smokeLevel = GetEffectOptionEx().smoke;
    // Placed after the backfire and the exhaust, so for the local car this view leaves out only
    // the tyre smoke.
    if (driverKind == kDriverLocal && GetCameraMode() == 5) return;
    if (performance != 0 || smokeLevel == 1) return;
    if (TyreSmokeValue(*this) <= 0.5) return;
    // The step's movement is turned back by the yaw, because the wheel particles are given it in
    // the car's own frame.
    const Vector3 inCarFrame = Vec3RotateAboutY(stepVector, -attitude.y);
    const int wheels = allWheels ? 4 : 1;
    for (int i = 0; i < wheels; ++i) {
        g_wheelParticles.EmitWheel(&cornerMatrices[i], inCarFrame);
        if (smokeLevel != 2) g_wheelParticles.EmitWheel(&cornerMatrices[i], inCarFrame);
    }
}

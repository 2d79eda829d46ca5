// What the drawing reads: wheel and suspension animation, the attitude over the ground and the
// detail level the car is drawn at.
#include <algorithm>
#include <cmath>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "render/draw_queues.h"

namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr float kPi = 3.14159265358979f;

// Limits on the eye-to-car distance. A distance exactly on a limit still gets the better level,
// because StepDetailLevel tests with greater-than.
struct DetailDistances {
    float hidden, lowDetail, reflection;
};
constexpr DetailDistances kViewDistances = {5000, 1000, 250};
constexpr DetailDistances kMirrorDistances = {2500, 500, 150};

bool IsReplayScene(int32_t scene) {
    return scene == kSceneReplayPlayback || scene == kSceneSeriesEnding ||
           scene == kSceneSavedReplayPlayback;
}

}  // namespace

void CCarState::StepAnimation() {
    const MachineSpec& s = Spec();
    // The turn per step saturates at 1.3 rad, reached at 65 m/s. Since that is well under a full
    // turn, the single correction below is enough to hold the angle within two pi either way.
    const float spin = std::clamp(static_cast<float>(speed * 0.02), -1.3f, 1.3f);
    wheelSpinAngle -= spin;
    if (wheelSpinAngle > kTwoPi) wheelSpinAngle -= kTwoPi;
    if (wheelSpinAngle < -kTwoPi) wheelSpinAngle += kTwoPi;

    // Full throttle gains 0.015 a step against a 1% loss, which alone would settle near 1.485, so
    // the cap decides: the value tops out at 1.3 and leaves the decay as 1.287.
    rideHeightValue = std::min(rideHeightValue + throttle * 0.015f, 1.3f);
    suspensionSwingAngle += rideHeightValue;
    if (suspensionSwingAngle > 10) suspensionSwingAngle -= 10;
    rideHeightValue *= 0.99f;
    if (brake > 0) rideHeightValue *= 1.99f - brake;

    const bool inForms = form >= 1 && form <= 3;
    const float target = steeringApplied * (inForms ? 0.5f : 1.3f);
    // The drawn wheels turn at most 0.045 rad per step, so a target of 0.2 from straight ahead
    // takes five steps. The lock is applied last because the 1.3 factor can push the target beyond
    // it.
    steeringAngle += std::clamp(target - steeringAngle, -0.045f, 0.045f);
    const float lock = SteeringLockRadians(s, form);
    steeringAngle = std::clamp(steeringAngle, -lock, lock);
}

// With any wheel off the ground the last attitude stands, while the drawn angles keep easing
// towards it.
void CCarState::StepAttitude() {
    const MachineSpec& s = Spec();
    if (AllWheelsOnGround()) {
        // Saved before the new angles overwrite it, since UpdateSquealSound measures the roll
        // change between the two.
        previousAttitude = attitude;
        const float* w0 = s.wheelPoints[0];
        const float* w1 = s.wheelPoints[1];
        const float* w2 = s.wheelPoints[2];
        const float* w3 = s.wheelPoints[3];
        const float* h = wheelHeights;
        // Wheels 0 and 1 form the front axle. A front pair 0.2 higher over an axle spacing of 2
        // gives a pitch of about 0.1 rad.
        attitude.x = std::atan2((h[0] + h[1]) / 2 - (h[2] + h[3]) / 2, w2[1] - w0[1]);
        attitude.z = std::atan2((h[0] + h[2]) / 2 - (h[1] + h[3]) / 2, (w0[0] + w2[0]) / 2 - (w1[0] + w3[0]) / 2);
        frontAxlePoint = {(wheelOffsets[0].x + wheelOffsets[1].x) / 2,
                          (wheelOffsets[0].y + wheelOffsets[1].y) / 2,
                          (wheelOffsets[0].z + wheelOffsets[1].z) / 2};
        // The front axle point is an offset from the car, so looking at it from the origin yields
        // a pure rotation without translation.
        orientation = platform::gfx::MatrixLookAtRH({0, 0, 0}, frontAxlePoint, {0, 1, 0});
        lateralSlope = (h[1] - h[0]) / (w1[0] - w0[0]);
    }
    // Each step closes 30% of the gap: a jump of 1 leaves 0.7, then 0.49.
    drawAngles.x += (attitude.x - drawAngles.x) * 0.3f;
    drawAngles.y = attitude.y;
    drawAngles.z += (attitude.z - drawAngles.z) * 0.3f;
}

void CCarState::StepDetailLevel() {
    const Vector3 eye = GetCameraEye();
    const float dx = eye.x - position.x, dy = eye.y - position.y, dz = eye.z - position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    mirrorFlag = 0;
    if (distance < 30 || driverKind == kDriverLocal || driverKind == kDriverReplay) {
        drawMode = kDrawFull;
        reflectionFlag = shadowFlag = flameFlag = wheelFlag = 1;
        return;
    }
    const Vector3 inView = platform::gfx::Vec3TransformPoint(position, GetViewMatrix());
    // Only the sideways angle off the view axis counts, height is ignored. A field of view value
    // of 45 gives a limit of about 0.835 rad to each side.
    const float angle = std::atan2(inView.x, -inView.z);
    const float halfAngle = g_viewFovDegrees * kPi / 180.0f + 0.05f;
    if (angle > halfAngle || angle < -halfAngle) {
        if (!IsMirrorVisible()) {
            drawMode = kDrawHidden;
            reflectionFlag = shadowFlag = flameFlag = wheelFlag = 0;
            return;
        }
        mirrorFlag = 1;
    }
    // A car seen only in the mirror drops detail sooner: at distance 800 it is low detail there
    // but full in the main view.
    const DetailDistances& limits = mirrorFlag ? kMirrorDistances : kViewDistances;
    reflectionFlag = shadowFlag = flameFlag = wheelFlag = 0;
    if (distance > limits.hidden) {
        drawMode = kDrawHidden;
        return;
    }
    if (distance > limits.lowDetail) {
        drawMode = kDrawLowDetail;
        flameFlag = 1;
    } else {
        drawMode = kDrawFull;
        flameFlag = shadowFlag = wheelFlag = 1;
        reflectionFlag = distance <= limits.reflection ? 1 : 0;
    }
    // Reached only by cars not hidden above, so a replay raises low detail to full but does not
    // bring back a car beyond the hidden limit.
    if (IsReplayScene(g_gameState.scene)) {
        drawMode = kDrawFull;
        reflectionFlag = shadowFlag = flameFlag = wheelFlag = 1;
    }
}

/*
 * Queues the wheels of one car with the discs, shafts and suspension boxes beside them. DrawWheels
 * walks the four wheel points, front pair first, and picks parts and offsets by machine type and
 * form; DrawRow places each part and turns it by the car's steering and spin angles.
 */
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/machine/machine_parts.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

namespace {

constexpr float kTyreCentreY = 2.3f;
// 20 degrees in radians.
constexpr float kToeAngle = 0.34906585f;
// Type 0's two front axles straddle the front wheel point.
constexpr float kType0AxleOffset = 3.7f;
constexpr float kGlowingBrake = 0.5f;
constexpr float kFrontDriverTuck = 1.5f;

enum RowKind { kFixed, kSpinning, kSteeredSpinning, kSteered, kToedIn, kToedOut };

void DrawRow(const CCarState& car, RowKind kind, float x, float y, float z, MeshId mesh) {
    PushMatrix();
    TranslateMatrix(x, y, z);
    switch (kind) {
    case kFixed:
        break;
    case kSpinning:
        RotateMatrixY(0);
        RotateMatrixX(car.wheelSpinAngle);
        break;
    case kSteeredSpinning:
        // Steering comes before spin so that the wheel rolls about its already steered axle;
        // swapped, the steering axis would tumble with the wheel.
        RotateMatrixY(car.steeringAngle);
        RotateMatrixX(car.wheelSpinAngle);
        break;
    case kSteered:
        RotateMatrixY(car.steeringAngle);
        break;
    case kToedIn:
    case kToedOut:
        RotateMatrixY(kind == kToedIn ? -kToeAngle : kToeAngle);
        RotateMatrixX(car.wheelSpinAngle);
        break;
    }
    // The tyre meshes carry their hub on +x: the left-hand wheels turn it outward.
    if (x < 0) RotateMatrixY(3.14159265f);
    QueueMesh(mesh);
    PopMatrix();
}

}  // namespace

void DrawWheels(CCarState& car, float lift) {
    const MachineMeshes* meshes = MeshesOfMachine(car.machineType);
    // Also guards the spec lookup below, which uses the type as an index unchecked.
    if (meshes == nullptr) return;
    const int32_t type = car.machineType;
    const MachineSpec& spec = g_machineSpecs[type];
    const float y = kTyreCentreY + lift;
    const MeshId disc = car.brake > kGlowingBrake ? meshes->discGlow : meshes->disc;
    const bool arms = type != 2 || car.armsVisible;
    const int32_t form = SafeForm(car.form);
    // Types 1 and 6 draw their tyres from a second row set, pulled in under the body, in
    // forms 1 to 3.
    const float tuck = (type == 1 || type == 6) && form != 0 ? kFrontDriverTuck : 0;
    for (int w = 0; w < 4; ++w) {
        const float z = spec.wheelPoints[w][1];
        // The tuck moves both sides toward the centre line: with 1.5, a wheel at -10 goes to -8.5
        // and one at 10 to 8.5.
        const float x = spec.wheelPoints[w][0] + (spec.wheelPoints[w][0] < 0 ? tuck : -tuck);
        const bool front = w < 2;
        // The sign that leads from this wheel toward the car's middle, so one positive offset
        // serves both sides.
        const float inward = x < 0 ? 1.0f : -1.0f;
        if (type == 0 && front) {
            // Each front wheel point carries two full sets, 3.7 before and behind it, and no disc.
            for (float dz : {-kType0AxleOffset, kType0AxleOffset}) {
                DrawRow(car, kSpinning, x + inward * 2.5f, y, z + dz, meshes->shaft);
                DrawRow(car, kFixed, x + inward * 3.5f, y, z + dz, meshes->suspensionBox);
                DrawRow(car, kSteeredSpinning, x, y, z + dz, meshes->tyreFront);
            }
            continue;
        }
        if (type == 8 && front) {
            // Form 1 tucks the front tyres in, form 0 toes them out.
            if (form == 1)
                DrawRow(car, kSpinning, x + inward * 1.0f, y, z, meshes->tyreTucked);
            else
                DrawRow(car, x > 0 ? kToedOut : kToedIn, x, y, z, meshes->tyreToed);
            // The front discs follow the steering although the tyres beside them do not.
            DrawRow(car, kSteeredSpinning, x + inward * 1.2f, y, z, disc);
            continue;
        }
        if (arms && (type == 0 || type == 2 || type == 4 || type == 7)) {
            DrawRow(car, front ? kSteered : kFixed, x + inward * 3.0f, y, z, meshes->suspensionBox);
            DrawRow(car, kSpinning, x + inward * 2.5f, y, z, meshes->shaft);
        }
        DrawRow(car, kSteeredSpinning, x + inward * 1.4f, y, z, disc);
        DrawRow(car, front ? kSteeredSpinning : kSpinning, x, y, z,
                front ? meshes->tyreFront : meshes->tyreRear);
    }
}

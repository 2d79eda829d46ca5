#include "options/option_data.h"
#include "packs/startup_loader.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/machine/machine_parts.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

namespace {

constexpr float kBrakeLightValue = 0.5f;
constexpr float kBrakeLightThreshold = 0.1f;
// Type 2's arms fold away over the in-betweens into form 1 from 0 and in its boost body.
constexpr int kType2ArmsHiddenTable = 1;

bool AnimationPacksLoaded() {
    return g_startupLoader != nullptr && g_optionData != nullptr &&
           g_optionData->GetTransformAnimationActive();
}

const FramesTable* FramesFor(const MachineMeshes& meshes, int32_t form, int32_t previous) {
    for (int32_t i = 0; i < meshes.frameTableCount; ++i) {
        const FramesTable& table = meshes.frameTables[i];
        if (table.toForm == form && (table.fromForm == kAnyForm || table.fromForm == previous))
            return &table;
    }
    return nullptr;
}

void Tilt(const CCarState& car, const MachineSpec& spec) {
    RotateMatrixZ(float(car.lateralBalance - 0.5) * spec.bodyRollFactor);
    RotateMatrixX(float(car.longitudinalBalance - 0.5) * spec.bodyPitchFactor);
}

bool WheelsBeforeTilt(int32_t type) {
    return type == 1 || type == 6 || type == 3 || type == 8;
}

// The shadow pack's own layer comes before the road's, and a shadow drawn there writes its
// depth first, so the road never fills in under it and it shows the bare back buffer: shadows
// go on the unlit layer drawn after the road instead, as the car showcase draws them.
void QueueShadow(MeshId shadow) { QueueMeshInLayer(shadow, kLayerForcedUnlit); }

}  // namespace

int32_t SafeForm(int32_t form) {
    return form >= 0 && form <= 3 ? form : 0;
}

int32_t FormChangeFrame(int32_t length, int32_t remaining) {
    const int32_t step = length / kFormChangeFrames;
    if (step <= 0) return 0;
    const int32_t frame = (length - remaining) / step;
    return frame < 0 ? 0 : frame > kFormChangeFrames - 1 ? kFormChangeFrames - 1 : frame;
}

MeshId ChooseBodyMesh(const CCarState& car, const MachineMeshes& meshes) {
    const int32_t form = SafeForm(car.form);
    const MeshId still = meshes.bodies[form];
    if (car.formChangeRemaining == 0 || !AnimationPacksLoaded()) return still;
    const FramesTable* table = FramesFor(meshes, form, SafeForm(car.previousForm));
    if (table == nullptr) return still;
    const MeshId frame = table->frames[FormChangeFrame(car.formChangeLength, car.formChangeRemaining)];
    // An in-between whose pack is not loaded would show no body at all.
    return LookupModel(frame) != nullptr ? frame : still;
}

void DrawMachineBody(CCarState& car) {
    const MachineMeshes* meshes = MeshesOfMachine(car.machineType);
    if (meshes == nullptr) return;
    const int32_t type = car.machineType;
    const MachineSpec& spec = g_machineSpecs[type];
    const int32_t form = SafeForm(car.form);
    const MeshId body = ChooseBodyMesh(car, *meshes);
    const bool animating = body != meshes->bodies[form];
    const bool twoPiece = type == 4 || type == 7;
    float lift = 0;
    if (twoPiece) {
        lift = 0.5f - (car.rideHeightValue - 0.1f) * 1.5f;
        lift = lift < 0 ? 0 : lift > 0.5f ? 0.5f : lift;
    }

    PushMatrix();
    if (WheelsBeforeTilt(type) && car.wheelFlag) DrawWheels(car, 0);
    if (twoPiece) TranslateMatrix(0, lift, 0);
    PushMatrix();
    Tilt(car, spec);
    QueueMesh(body);
    if (car.reflectionFlag) QueueMesh(meshes->reflections[form]);
    if (type == 5 || type == 9 || type == 10) QueueMesh(meshes->extra);
    if (type == 8) {
        QueueMesh(meshes->extra);
        // The boost overlay rides on the nine boost in-betweens.
        const FramesTable* boost = FramesFor(*meshes, 2, 1);
        for (int32_t k = 1; boost != nullptr && k <= 9; ++k)
            if (body == boost->frames[k]) QueueMesh(meshes->boostOverlay);
    }
    if (type == 10 && car.brake > kBrakeLightThreshold) {
        QueueMesh(kBrakeLightMesh);
        QueueLitMesh(kBrakeLightMesh, kBrakeLightValue);
    }
    PopMatrix();
    if (twoPiece && form == 0 && !animating) {
        PushMatrix();
        TranslateMatrix(0, 5, -1);
        RotateMatrixZ(float(car.lateralBalance - 0.5) * spec.bodyRollFactor * 8 + car.steeringAngle);
        RotateMatrixX(float(car.longitudinalBalance - 0.5) * spec.bodyPitchFactor);
        QueueMesh(meshes->extra);
        if (car.reflectionFlag) QueueMesh(meshes->extraReflection);
        PopMatrix();
    }
    PopMatrix();
    if (type == 2) {
        car.armsVisible = 1;
        const FramesTable* folding = &meshes->frameTables[kType2ArmsHiddenTable];
        for (int32_t k = 1; k <= 9; ++k)
            if (body == folding->frames[k]) car.armsVisible = 0;
        if (body == meshes->bodies[2]) car.armsVisible = 0;
    }
    if (!WheelsBeforeTilt(type) && car.wheelFlag) DrawWheels(car, lift);
}

void DrawMachineShadow(const CCarState& car) {
    const MachineMeshes* meshes = MeshesOfMachine(car.machineType);
    if (meshes == nullptr) return;
    const MeshId shadow = meshes->shadows[SafeForm(car.form)];
    if (shadow != 0) QueueShadow(shadow);
    if (car.machineType != 0) return;
    // Type 0's four front tyres cast their own shadows, turned with the steering.
    const MachineSpec& spec = g_machineSpecs[0];
    for (int i = 0; i < 4; ++i) {
        PushMatrix();
        TranslateMatrix(spec.wheelPoints[i / 2][0], 0, spec.wheelPoints[i / 2][1] + (i % 2 ? 3.7f : -3.7f));
        RotateMatrixY(car.steeringAngle);
        QueueShadow(kType0TyreShadows[i]);
        PopMatrix();
    }
}

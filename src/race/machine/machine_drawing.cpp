/*
 * Draws whole machines, in the race and in a pit-bay preview, on top of the shared matrix stack.
 * DrawMachine places the car, stores the matrices of its emitter and corner points, moves its name
 * label, then queues body, shadow and flames; hidden and low-detail cars leave early. Both entry
 * points finish by setting a reflection matrix from the car's position and angles, after their own
 * pushes are popped. Labels persist between frames, so each path that shows none has to move them
 * off the screen.
 */
#include "race/machine/machine_drawing.h"

#include <cstring>

#include "fonts/font_groups.h"
#include "options/option_data.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/machine/machine_flames.h"
#include "race/machine/machine_parts.h"
#include "render/draw_queues.h"
#include "render/layer_states.h"
#include "render/matrix_stack.h"

uint8_t g_showNameTags = 1;

namespace {

constexpr float kOffScreenX = 0, kOffScreenY = -48;
constexpr float kNameTagHeight = 14;
constexpr int kPitPack = 1;
constexpr MeshId kPitCommonMeshes[] = {MakeMeshId(kPitPack, 12), MakeMeshId(kPitPack, 1)};
constexpr int kDriverFigurePack = 83, kFirstDriverFigure = 6;

// Type 0's bay is member 0; types 1..10 follow from member 2, past a common mesh.
MeshId PitBayOf(int32_t type) {
    // Type 3 gets member 4. Types without bodies share type 0's bay.
    return MakeMeshId(kPitPack, type >= 1 && type < kMachineTypesWithBodies ? type + 1 : 0);
}

// A type's driver, who stands in its bay once it has won a series; types 11..14 have none.
struct DriverFigure {
    float point[3];
    MeshId mesh;
};

DriverFigure DriverFigureOf(int32_t type) {
    // Mesh 0 means no figure, and DrawMachinePreview tests for it before placing one.
    if (type < 0 || type >= kMachineTypesWithBodies) return {{0, 0, 0}, 0};
    return {{-26, 0, 6}, MakeMeshId(kDriverFigurePack, kFirstDriverFigure + type)};
}

void MoveLabel(CFontGroupManager* manager, int32_t handle, float x, float y) {
    if (manager != nullptr && handle >= 0) manager->MoveString(handle, x, y);
}

void HideLabels(const CCarState& car) {
    MoveLabel(g_fontGroups, car.nameLabelHandles[0], kOffScreenX, kOffScreenY);
    MoveLabel(g_mirrorFontGroups, car.nameLabelHandles[1], kOffScreenX, kOffScreenY);
}

void StoreTop(CCarState::Matrix* out) {
    // A raw byte copy, which relies on CCarState::Matrix having the same layout as the stack's
    // matrix.
    std::memcpy(out, GetTopMatrix(), sizeof *out);
}

void PlaceCar(const CCarState& car) {
    // The order matters. Scaling comes before the 1.0 lift, so a car at scale 0.5 is lifted by
    // 0.5, and the rotation comes last so that the body turns about its own raised origin.
    TranslateMatrix(car.position.x, car.position.y, car.position.z);
    if (car.drawScale != 1.0f) ScaleMatrixUniform(car.drawScale);
    TranslateMatrix(0, 1.0f, car.weightTransferShift);
    RotateMatrixYXZ({car.drawAngles.x, car.drawAngles.y, car.drawAngles.z});
}

// A point behind the eye projects past the far depth (and mirrored): only 0 < depth < 1 shows.
bool OnScreen(const Vector3f& projected) {
    return projected.z > 0 && projected.z < 1;
}

}  // namespace

void ToggleNameTags() {
    g_showNameTags = !g_showNameTags;
}

void PlaceNameTags(CCarState& car, bool show) {
    if (car.nameLabelHandles[0] == -1) return;
    if (!show || !g_showNameTags) {
        HideLabels(car);
        return;
    }
    // Expects the car's placement on top of the stack; the label point is 14 above the car in the
    // car's own space.
    PushMatrix();
    TranslateMatrix(0, kNameTagHeight, 0);
    // A depth of -1 fails OnScreen, so the label is hidden when no mirror projection takes place.
    Vector3f projected = {0, 0, -1};
    if (car.mirrorFlag) {
        // A car has one label for the main view and one for the mirror. The one not in use is
        // moved away, or it would stay at its last position.
        MoveLabel(g_fontGroups, car.nameLabelHandles[0], kOffScreenX, kOffScreenY);
        // Without the screen effects there is no mirror, and nothing projected into it.
        if (IsMirrorDrawn()) ProjectToExScreen(&projected, *GetTopMatrix());
        if (OnScreen(projected))
            MoveLabel(g_mirrorFontGroups, car.nameLabelHandles[1], projected.x, projected.y);
        else
            MoveLabel(g_mirrorFontGroups, car.nameLabelHandles[1], kOffScreenX, kOffScreenY);
    } else {
        MoveLabel(g_mirrorFontGroups, car.nameLabelHandles[1], kOffScreenX, kOffScreenY);
        ProjectToScreen(&projected, *GetTopMatrix());
        if (OnScreen(projected))
            MoveLabel(g_fontGroups, car.nameLabelHandles[0], projected.x, projected.y);
        else
            MoveLabel(g_fontGroups, car.nameLabelHandles[0], kOffScreenX, kOffScreenY);
    }
    PopMatrix();
}

void SetMachineReflectionMatrix(const CCarState& car) {
    PushMatrix();
    // Starts from identity so that neither the camera nor the caller's placement enters the
    // reflection. The position is scaled down, 500 units becoming 1.0, so reflections slide slowly
    // as the car moves.
    LoadIdentityMatrix();
    TranslateMatrix(car.position.x * 0.002f, car.position.y * 0.002f, car.position.z * 0.002f);
    RotateMatrixZYX({car.drawAngles.x, car.drawAngles.y, car.drawAngles.z});
    // Copied by value before the pop, which takes this matrix off the stack.
    const Matrix4 reflection = *GetTopMatrix();
    PopMatrix();
    SetViewMatrix(reflection);
}

void DrawMachine(CCarState& car) {
    // The type comes from replays and peers: one outside 0..14 draws nothing.
    const bool known = car.machineType >= 0 && car.machineType < kMachineTypeCount;
    if (car.drawMode == kDrawHidden || !known) {
        if (car.nameLabelHandles[0] != -1) HideLabels(car);
        return;
    }
    PushMatrix();
    PlaceCar(car);
    if (car.drawMode == kDrawLowDetail) {
        QueueMesh(FarModelOf(car.machineType));
        // Low detail returns before the emitter and corner matrices are stored and before the
        // reflection matrix is set, so those keep their earlier values.
        PlaceNameTags(car, true);
        PopMatrix();
        return;
    }
    const MachineSpec& spec = g_machineSpecs[car.machineType];
    // At most four emitters are stored, even if the spec names more.
    for (int i = 0; i < spec.emitterCount && i < 4; ++i) {
        PushMatrix();
        TranslateMatrix(spec.emitterPoints[i][0], spec.emitterPoints[i][1],
                        spec.emitterPoints[i][2] + 1.0f);
        StoreTop(&car.emitterMatrices[i]);
        PopMatrix();
    }
    for (int i = 0; i < 4; ++i) {
        PushMatrix();
        TranslateMatrix(spec.cornerPoints[i][0], spec.cornerPoints[i][1], spec.cornerPoints[i][2]);
        StoreTop(&car.cornerMatrices[i]);
        PopMatrix();
    }
    PlaceNameTags(car, true);
    if (MeshesOfMachine(car.machineType) != nullptr) {
        DrawMachineBody(car);
        if (car.shadowFlag) DrawMachineShadow(car);
        if (car.flameFlag) DrawMachineFlames(car);
    }
    PopMatrix();
    SetMachineReflectionMatrix(car);
}

void DrawMachinePreview(CCarState& car) {
    if (car.machineType < 0 || car.machineType >= kMachineTypeCount) return;
    PushMatrix();
    TranslateMatrix(car.position.x, car.position.y, car.position.z);
    // The inner push keeps the bay's 0.1 drop and the driver's offset away from the machine drawn
    // afterwards.
    PushMatrix();
    TranslateMatrix(0, -0.1f, 0);
    QueueMesh(PitBayOf(car.machineType));
    for (const MeshId mesh : kPitCommonMeshes) QueueMesh(mesh);
    const DriverFigure figure = DriverFigureOf(car.machineType);
    if (g_optionData != nullptr && g_optionData->IsCourseCleared(car.machineType) &&
        figure.mesh != 0) {
        TranslateMatrix(figure.point[0], figure.point[1], figure.point[2]);
        QueueMesh(figure.mesh);
    }
    PopMatrix();
    // The model's origin rides 1.0 above the ground its wheels stand on.
    TranslateMatrix(0, 1.0f, 0);
    RotateMatrixZYX({car.drawAngles.x, car.drawAngles.y, car.drawAngles.z});
    // Unlike DrawMachine, the preview ignores drawMode and shadowFlag and draws neither flames nor
    // a name label.
    if (MeshesOfMachine(car.machineType) != nullptr) {
        DrawMachineBody(car);
        DrawMachineShadow(car);
    }
    PopMatrix();
    SetMachineReflectionMatrix(car);
}

#include "race/car/machine_drawing.h"

#include <cstdint>

#include "packs/model_manager.h"
#include "race/car/car_state.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

uint8_t g_showNameTags = 1;

namespace {

// Every machine shows as the type-0 body of its form until each type has its own drawer.
constexpr int kBodyPack = 100;
constexpr int kBodyMemberOfForm[4] = {2, 1, 0, 3};
constexpr float kModelLift = 1.0f;  // the model origin sits this far above the ground

}  // namespace

void DrawMachine(CCarState& car) {
    if (car.drawMode == kDrawHidden) return;
    const int form = car.form >= 0 && car.form < 4 ? car.form : 0;
    LoadIdentityMatrix();
    TranslateMatrix(car.position.x, car.position.y + kModelLift, car.position.z);
    RotateMatrixY(car.drawAngles.y);
    RotateMatrixX(car.drawAngles.x);
    RotateMatrixZ(car.drawAngles.z);
    QueueMesh(MakeMeshId(kBodyPack, kBodyMemberOfForm[form]));
}

void ToggleNameTags() { g_showNameTags ^= 1; }

/*
 * Serves the select screens with shared steps: wrapping list positions, drawing the growing title
 * and the background, picking name pictures, and preparing the light and the model packs. It keeps
 * no state of its own; the light goes into g_effectColors, and callers hold the counters, colours
 * and lists they pass in.
 */
#include "frontend/select/carousel.h"

#include <algorithm>

#include "app/game_state.h"
#include "base/vector_math.h"
#include "packs/model_manager.h"
#include "race/car/machine_specs.h"
#include "race/course/course_lights.h"
#include "race/machine/machine_tables.h"
#include "render/effect_setup.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kPitPack = 1;
constexpr int kRestoredPacks[] = {3,  5,  6,  8,  9,  11, 12, 14, 15, 17,
                                  18, 31, 21, 23, 24, 26, 30, 32, 118, 119};
constexpr int kNamePicture[kMachineTypeCount] = {0, 5, 1, 7, 9, 11, 6, 10, 8, 3, 2, 0, 0, 0, 0};

}  // namespace

int32_t WrapIndex(int32_t index, int32_t count) {
    if (count <= 0) return 0;
    const int32_t wrapped = index % count;
    // The remainder takes the sign of index, so a step back from the front needs count added: -1 %
    // 5 is -1, which becomes 4.
    return wrapped < 0 ? wrapped + count : wrapped;
}

void DrawIntroLetters(const IntroLetter* letters, int count, int32_t counter, float left) {
    const float x = float(g_screenWidth) / 2 - left, y = float(g_screenHeight) / 2 - 21;
    for (int k = 0; k < count; ++k) {
        const IntroLetter& letter = letters[k];
        if (counter <= letter.start) continue;
        // A letter that starts at 8 is drawn at 0.1 for counter 9 and reaches 1.0 at 18.
        const float s = std::min(0.1f * float(counter - letter.start), 1.0f);
        QueueSprite(MakeTextureHandle(2, letter.member), x + letter.offset, y - 12 * s, 1, s, 0, 0,
                    0, 0xFFFFFFFF);
    }
}

void DrawSelectBackground(TextureHandle left, TextureHandle strip, uint32_t colour) {
    QueueSprite(left, 0, 0, 1, 1, 0, 0, 0, colour);
    QueueSprite(strip, 512, 0, 1, 1, 0, 0, 0, colour);
    if (g_screenWidth <= 640) return;
    // Five strips of 128 starting at 640 reach x = 1280.
    for (int i = 0; i < 5; ++i) QueueSprite(strip, 640.0f + 128.0f * i, 0, 1, 1, 0, 0, 0, colour);
}

TextureHandle MachineNamePicture(int32_t machine) {
    return MakeTextureHandle(2, IsValidMachineType(machine) ? kNamePicture[machine] : 0);
}

void SetMachineSceneLight() {
    const CourseLightSet& lights = g_courseLights[0].a;
    for (int light = 0; light < 3; ++light)
        g_effectColors[light] = {lights.colors[light][0], lights.colors[light][1],
                                 lights.colors[light][2], 1};
    Vector3f direction = {0.577f, -0.577f, 0.577f};
    Vec3Normalize(direction);
    g_effectColors[3] = {direction.x, direction.y, direction.z, 0};
}

void PrepareMachinePacks(const int32_t* machines, int32_t count) {
    if (!IsModelPackLoaded(kPitPack)) LoadModelPack(kPitPack);
    // Only the first count entries are loaded, so callers must put the machines they show in
    // front.
    for (int32_t i = 0; i < count; ++i) LoadMachineMeshes(machines[i]);
    for (const int pack : kRestoredPacks) RestoreModelPack(pack);
}

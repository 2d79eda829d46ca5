/*
 * Releases the race's model packs and loads the menu textures for menu scenes, and wraps menu
 * positions.
 */
#include "frontend/menu_resources.h"

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "race/scene/race_packs.h"

namespace {

void UnloadIfLoaded(int pack) {
    if (IsModelPackLoaded(pack)) UnloadModelPack(pack);
}

}  // namespace

void UnloadRaceModelPacks() {
    for (const auto& packs : kCoursePacks) {
        UnloadIfLoaded(packs[0]);
        UnloadIfLoaded(packs[1]);
    }
    for (int pack : kInstrumentPacks) UnloadIfLoaded(pack);
}

void PrepareMenuResources() {
    UnloadRaceModelPacks();
    LoadMenuResources();
}

// With a range of 0 to 8, -1 becomes 8 and 9 becomes 0. A larger overshoot also lands on the end,
// so 12 gives 0, not 3.
void WrapIndex(int32_t* value, int32_t low, int32_t high) {
    if (*value < 0 || *value > high) {
        if (*value < low)
            *value = high;
        else if (*value > high)
            *value = low;
    }
}

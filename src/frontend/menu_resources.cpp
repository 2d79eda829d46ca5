#include "frontend/menu_resources.h"

#include "app/game_state.h"
#include "packs/model_manager.h"

namespace {

// Two of the race's packs of each course 0..11, and the instrument pack of each machine type.
constexpr int kCoursePacksA[12] = {62, 50, 54, 58, 66, 70, 74, 78, 89, 85, 93, 97};
constexpr int kCoursePacksB[12] = {61, 49, 53, 57, 65, 69, 73, 77, 88, 84, 92, 96};
constexpr int kMachinePacks[15] = {4, 7, 10, 13, 16, 19, 7, 16, 10, 31, 10, 61, 49, 53, 57};

void UnloadIfLoaded(int pack) {
    if (IsModelPackLoaded(pack)) UnloadModelPack(pack);
}

}  // namespace

void PrepareMenuResources() {
    for (int course = 0; course < 12; ++course) {
        UnloadIfLoaded(kCoursePacksA[course]);
        UnloadIfLoaded(kCoursePacksB[course]);
    }
    for (int pack : kMachinePacks) UnloadIfLoaded(pack);
    LoadMenuResources();
}

void WrapIndex(int32_t* value, int32_t low, int32_t high) {
    if (*value < 0 || *value > high) {
        if (*value < low)
            *value = high;
        else if (*value > high)
            *value = low;
    }
}

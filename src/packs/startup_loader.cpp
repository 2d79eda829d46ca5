/*
 * Loads the machine model packs in order and draws the loading screen after each of two stages. A
 * pack that fails ends the run at once.
 */
#include "packs/startup_loader.h"

#include "options/effect_options.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "sprites/sprite_queue.h"

CStartupLoader* g_startupLoader = nullptr;

namespace {
constexpr int kMachineBodyPack = 100;
constexpr int kMachineReflectionPack = 5;
constexpr int kMachineInBetweenPack = 101;
constexpr int kAnimationOff = 1;
}  // namespace

bool CStartupLoader::OpenArchives(int& dots, int& lit) {
    // The stored flag and the extended setting must both allow the animation.
    const bool animate = g_optionRecord.HasEffect(kEffectTransformAnimation) &&
                         GetEffectOptionEx().modification != kAnimationOff;
    g_optionRecord.SetTransformAnimationActive(animate);
    for (int pack : {kMachineBodyPack, kMachineReflectionPack})
        if (!LoadModelPack(pack)) return false;
    DrawLoadingScreen(dots, lit);
    ++lit;
    // Without the animation this pack is skipped, but its dot still advances.
    if (animate && !LoadModelPack(kMachineInBetweenPack)) return false;
    DrawLoadingScreen(dots, lit);
    ++lit;
    return true;
}

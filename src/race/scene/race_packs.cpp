/*
 * Holds the tables that give each course and machine type its model packs, and loads or restores a
 * machine's packs through them. Types outside the table are ignored, and kNoPack entries are
 * skipped.
 */
#include "race/scene/race_packs.h"

#include "options/option_data.h"
#include "packs/model_manager.h"

const int kCoursePacks[kRaceCourseCount][4] = {
    {62, 61, 63, 64}, {50, 49, 51, 52}, {54, 53, 55, 56}, {58, 57, 59, 60},
    {66, 65, 67, 68}, {70, 69, 71, 72}, {74, 73, 75, 76}, {78, 77, 79, 80},
    {89, 88, 90, 91}, {85, 84, 86, 87}, {93, 92, 94, 95}, {97, 96, 98, 99},
};

const int kInstrumentPacks[kRaceMachineCount] = {4,  7,  10, 13, 16, 19, 7, 16,
                                                 10, 31, 10, 61, 49, 53, 57};

namespace {

// A pack may serve several types: types 1 and 6 both use reflection pack 8.
struct MachinePacks {
    int body, reflection, inBetween;
};

// Types 11..14 have no body of their own: they race as the single-mesh model.
constexpr MachinePacks kMachinePacks[kRaceMachineCount] = {
    {100, 5, 101},         {102, 8, 103},         {104, 11, 105},        {12, 14, kNoPack},
    {106, 17, 107},        {108, 20, 109},        {110, 8, 111},         {112, 26, 113},
    {116, 35, 117},        {114, 32, 115},        {118, 119, kNoPack},   {kNoPack, kNoPack, kNoPack},
    {kNoPack, kNoPack, kNoPack}, {kNoPack, kNoPack, kNoPack}, {kNoPack, kNoPack, kNoPack},
};

const MachinePacks* PacksOf(int32_t type) {
    return type >= 0 && type < kRaceMachineCount ? &kMachinePacks[type] : nullptr;
}

void LoadIfMissing(int pack) {
    // The loaded check keeps a pack shared by two machines on the grid from being loaded twice.
    if (pack != kNoPack && !IsModelPackLoaded(pack)) LoadModelPack(pack);
}

}  // namespace

void LoadMachinePacks(int32_t type) {
    const MachinePacks* packs = PacksOf(type);
    if (!packs) return;
    LoadIfMissing(packs->body);
    LoadIfMissing(packs->reflection);
    // The in-between pack is wanted only while the transform animation is on; without option data
    // it counts as off.
    if (g_optionData && g_optionData->GetTransformAnimationActive()) LoadIfMissing(packs->inBetween);
}

void RestoreMachinePacks(int32_t type) {
    const MachinePacks* packs = PacksOf(type);
    if (!packs) return;
    if (packs->body != kNoPack) RestoreModelPack(packs->body);
    if (packs->reflection != kNoPack) RestoreModelPack(packs->reflection);
}

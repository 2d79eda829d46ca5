/*
 * Looks up a machine type's meshes and loads the model packs they live in, refusing types outside
 * the table.
 */
#include "race/machine/machine_tables.h"

#include "options/option_data.h"

const MachineMeshes* MeshesOfMachine(int32_t type) {
    if (type < 0 || type >= kMachineTypesWithBodies) return nullptr;
    return &kMachineMeshes[type];
}

MeshId FarModelOf(int32_t type) {
    if (type < 0 || type > 14) return 0;
    return type < kMachineTypesWithBodies ? kMachineMeshes[type].farModel : kMachineMeshes[0].farModel;
}

bool LoadMachineMeshes(int32_t type) {
    const MachineMeshes* meshes = MeshesOfMachine(type);
    if (meshes == nullptr) return false;
    const bool animated = g_optionData != nullptr && g_optionData->GetTransformAnimationActive();
    // One mesh stands for its whole pack, since the pack number is the id's top byte. Entries of 0
    // are skipped, and packs loaded before a failure stay loaded.
    const MeshId packs[] = {meshes->bodies[0], meshes->reflections[0],
                            type == 10 ? kBrakeLightMesh : 0,
                            animated && meshes->frameTableCount > 0 ? meshes->frameTables[0].frames[1] : 0};
    for (MeshId id : packs) {
        if (id == 0) continue;
        const int pack = int(id >> 24);
        if (!IsModelPackLoaded(pack) && !LoadModelPack(pack)) return false;
    }
    return true;
}

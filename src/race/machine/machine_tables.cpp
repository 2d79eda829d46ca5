#include "race/machine/machine_tables.h"

#include "options/option_data.h"

// Laid out as the content builder writes the machine packs (content/machines/machine_packs.cpp).
namespace {

const MachineMeshes kMachineMeshes[kMachineTypesWithBodies] = {
    // type 0
    {{MakeMeshId(100, 2), MakeMeshId(100, 1), MakeMeshId(100, 0), MakeMeshId(100, 3)},
     {MakeMeshId(5, 0), MakeMeshId(5, 1), MakeMeshId(5, 2), MakeMeshId(5, 3)},
     {MakeMeshId(82, 10), MakeMeshId(82, 9), MakeMeshId(82, 8), MakeMeshId(82, 15)},
     MakeMeshId(81, 0),
     MakeMeshId(100, 4), MakeMeshId(100, 5), MakeMeshId(100, 6), MakeMeshId(100, 7), MakeMeshId(100, 8), MakeMeshId(100, 9),
     0, 0, 0,
     0, 0,
     6,
     {{0, kAnyForm, {MakeMeshId(100, 1), MakeMeshId(101, 0), MakeMeshId(101, 1), MakeMeshId(101, 2), MakeMeshId(101, 3), MakeMeshId(101, 4), MakeMeshId(101, 5), MakeMeshId(101, 6), MakeMeshId(101, 7), MakeMeshId(101, 8), MakeMeshId(100, 2), MakeMeshId(100, 2)}},
      {1, 0, {MakeMeshId(100, 2), MakeMeshId(101, 9), MakeMeshId(101, 10), MakeMeshId(101, 11), MakeMeshId(101, 12), MakeMeshId(101, 13), MakeMeshId(101, 14), MakeMeshId(101, 15), MakeMeshId(101, 16), MakeMeshId(101, 17), MakeMeshId(100, 1), MakeMeshId(100, 1)}},
      {1, 2, {MakeMeshId(100, 0), MakeMeshId(101, 18), MakeMeshId(101, 19), MakeMeshId(101, 20), MakeMeshId(101, 21), MakeMeshId(101, 22), MakeMeshId(101, 23), MakeMeshId(101, 24), MakeMeshId(101, 25), MakeMeshId(101, 26), MakeMeshId(100, 1), MakeMeshId(100, 1)}},
      {1, 3, {MakeMeshId(100, 3), MakeMeshId(101, 27), MakeMeshId(101, 28), MakeMeshId(101, 29), MakeMeshId(101, 30), MakeMeshId(101, 31), MakeMeshId(101, 32), MakeMeshId(101, 33), MakeMeshId(101, 34), MakeMeshId(101, 35), MakeMeshId(100, 1), MakeMeshId(100, 1)}},
      {2, kAnyForm, {MakeMeshId(100, 1), MakeMeshId(101, 36), MakeMeshId(101, 37), MakeMeshId(101, 38), MakeMeshId(101, 39), MakeMeshId(101, 40), MakeMeshId(101, 41), MakeMeshId(101, 42), MakeMeshId(101, 43), MakeMeshId(101, 44), MakeMeshId(100, 0), MakeMeshId(100, 0)}},
      {3, kAnyForm, {MakeMeshId(100, 0), MakeMeshId(101, 45), MakeMeshId(101, 46), MakeMeshId(101, 47), MakeMeshId(101, 48), MakeMeshId(101, 49), MakeMeshId(101, 50), MakeMeshId(101, 51), MakeMeshId(101, 52), MakeMeshId(101, 53), MakeMeshId(100, 3), MakeMeshId(100, 3)}}}},
    // type 1
    {{MakeMeshId(102, 1), MakeMeshId(102, 0), MakeMeshId(102, 0), MakeMeshId(102, 0)},
     {MakeMeshId(8, 0), MakeMeshId(8, 1), MakeMeshId(8, 2), MakeMeshId(8, 3)},
     {MakeMeshId(82, 17), MakeMeshId(82, 16), MakeMeshId(82, 16), MakeMeshId(82, 16)},
     MakeMeshId(81, 1),
     MakeMeshId(102, 2), MakeMeshId(102, 3), MakeMeshId(102, 4), MakeMeshId(102, 5), MakeMeshId(102, 6), MakeMeshId(102, 7),
     0, 0, 0,
     0, 0,
     3,
     {{1, 0, {MakeMeshId(102, 1), MakeMeshId(103, 0), MakeMeshId(103, 1), MakeMeshId(103, 2), MakeMeshId(103, 3), MakeMeshId(103, 4), MakeMeshId(103, 5), MakeMeshId(103, 6), MakeMeshId(103, 7), MakeMeshId(103, 8), MakeMeshId(102, 0), MakeMeshId(102, 0)}},
      {1, 2, {MakeMeshId(102, 0), MakeMeshId(103, 9), MakeMeshId(103, 10), MakeMeshId(103, 11), MakeMeshId(103, 12), MakeMeshId(103, 13), MakeMeshId(103, 14), MakeMeshId(103, 15), MakeMeshId(103, 16), MakeMeshId(103, 17), MakeMeshId(102, 0), MakeMeshId(102, 0)}},
      {0, kAnyForm, {MakeMeshId(102, 0), MakeMeshId(103, 18), MakeMeshId(103, 19), MakeMeshId(103, 20), MakeMeshId(103, 21), MakeMeshId(103, 22), MakeMeshId(103, 23), MakeMeshId(103, 24), MakeMeshId(103, 25), MakeMeshId(103, 26), MakeMeshId(102, 1), MakeMeshId(102, 1)}}}},
    // type 2
    {{MakeMeshId(104, 2), MakeMeshId(104, 1), MakeMeshId(104, 0), MakeMeshId(104, 3)},
     {MakeMeshId(11, 0), MakeMeshId(11, 1), MakeMeshId(11, 2), MakeMeshId(11, 3)},
     {MakeMeshId(82, 20), MakeMeshId(82, 19), MakeMeshId(82, 18), MakeMeshId(82, 21)},
     MakeMeshId(81, 2),
     MakeMeshId(104, 4), MakeMeshId(104, 5), MakeMeshId(104, 6), MakeMeshId(104, 7), MakeMeshId(104, 8), MakeMeshId(104, 9),
     0, 0, 0,
     0, 0,
     6,
     {{0, kAnyForm, {MakeMeshId(104, 1), MakeMeshId(105, 0), MakeMeshId(105, 1), MakeMeshId(105, 2), MakeMeshId(105, 3), MakeMeshId(105, 4), MakeMeshId(105, 5), MakeMeshId(105, 6), MakeMeshId(105, 7), MakeMeshId(105, 8), MakeMeshId(104, 2), MakeMeshId(104, 2)}},
      {1, 0, {MakeMeshId(104, 2), MakeMeshId(105, 9), MakeMeshId(105, 10), MakeMeshId(105, 11), MakeMeshId(105, 12), MakeMeshId(105, 13), MakeMeshId(105, 14), MakeMeshId(105, 15), MakeMeshId(105, 16), MakeMeshId(105, 17), MakeMeshId(104, 1), MakeMeshId(104, 1)}},
      {1, 2, {MakeMeshId(104, 0), MakeMeshId(105, 18), MakeMeshId(105, 19), MakeMeshId(105, 20), MakeMeshId(105, 21), MakeMeshId(105, 22), MakeMeshId(105, 23), MakeMeshId(105, 24), MakeMeshId(105, 25), MakeMeshId(105, 26), MakeMeshId(104, 1), MakeMeshId(104, 1)}},
      {1, 3, {MakeMeshId(104, 3), MakeMeshId(105, 27), MakeMeshId(105, 28), MakeMeshId(105, 29), MakeMeshId(105, 30), MakeMeshId(105, 31), MakeMeshId(105, 32), MakeMeshId(105, 33), MakeMeshId(105, 34), MakeMeshId(105, 35), MakeMeshId(104, 1), MakeMeshId(104, 1)}},
      {2, kAnyForm, {MakeMeshId(104, 1), MakeMeshId(105, 36), MakeMeshId(105, 37), MakeMeshId(105, 38), MakeMeshId(105, 39), MakeMeshId(105, 40), MakeMeshId(105, 41), MakeMeshId(105, 42), MakeMeshId(105, 43), MakeMeshId(105, 44), MakeMeshId(104, 0), MakeMeshId(104, 0)}},
      {3, kAnyForm, {MakeMeshId(104, 0), MakeMeshId(105, 45), MakeMeshId(105, 46), MakeMeshId(105, 47), MakeMeshId(105, 48), MakeMeshId(105, 49), MakeMeshId(105, 50), MakeMeshId(105, 51), MakeMeshId(105, 52), MakeMeshId(105, 53), MakeMeshId(104, 3), MakeMeshId(104, 3)}}}},
    // type 3
    {{MakeMeshId(12, 0), MakeMeshId(12, 0), MakeMeshId(12, 0), MakeMeshId(12, 0)},
     {MakeMeshId(14, 0), MakeMeshId(14, 0), MakeMeshId(14, 0), MakeMeshId(14, 0)},
     {MakeMeshId(82, 22), MakeMeshId(82, 22), MakeMeshId(82, 22), MakeMeshId(82, 22)},
     MakeMeshId(81, 3),
     MakeMeshId(12, 1), MakeMeshId(12, 2), MakeMeshId(12, 3), MakeMeshId(12, 4), MakeMeshId(12, 5), MakeMeshId(12, 6),
     0, 0, 0,
     0, 0,
     0,
     {}},
    // type 4
    {{MakeMeshId(106, 1), MakeMeshId(106, 1), MakeMeshId(106, 2), MakeMeshId(106, 2)},
     {MakeMeshId(17, 0), MakeMeshId(17, 1), MakeMeshId(17, 2), MakeMeshId(17, 3)},
     {MakeMeshId(82, 23), 0, MakeMeshId(82, 24), 0},
     MakeMeshId(81, 4),
     MakeMeshId(106, 3), MakeMeshId(106, 4), MakeMeshId(106, 5), MakeMeshId(106, 6), MakeMeshId(106, 7), MakeMeshId(106, 8),
     MakeMeshId(106, 0), MakeMeshId(17, 4), 0,
     0, 0,
     2,
     {{2, kAnyForm, {MakeMeshId(106, 1), MakeMeshId(107, 0), MakeMeshId(107, 1), MakeMeshId(107, 2), MakeMeshId(107, 3), MakeMeshId(107, 4), MakeMeshId(107, 5), MakeMeshId(107, 6), MakeMeshId(107, 7), MakeMeshId(107, 8), MakeMeshId(106, 2), MakeMeshId(106, 2)}},
      {0, kAnyForm, {MakeMeshId(106, 2), MakeMeshId(107, 9), MakeMeshId(107, 10), MakeMeshId(107, 11), MakeMeshId(107, 12), MakeMeshId(107, 13), MakeMeshId(107, 14), MakeMeshId(107, 15), MakeMeshId(107, 16), MakeMeshId(107, 17), MakeMeshId(106, 1), MakeMeshId(106, 1)}}}},
    // type 5
    {{MakeMeshId(108, 1), MakeMeshId(108, 1), MakeMeshId(108, 0), MakeMeshId(108, 0)},
     {MakeMeshId(20, 0), MakeMeshId(20, 1), MakeMeshId(20, 2), MakeMeshId(20, 3)},
     {MakeMeshId(82, 25), MakeMeshId(82, 25), MakeMeshId(82, 25), MakeMeshId(82, 25)},
     MakeMeshId(81, 5),
     MakeMeshId(108, 3), MakeMeshId(108, 4), MakeMeshId(108, 5), MakeMeshId(108, 6), MakeMeshId(108, 7), MakeMeshId(108, 8),
     MakeMeshId(108, 2), 0, 0,
     0, 0,
     2,
     {{2, kAnyForm, {MakeMeshId(108, 1), MakeMeshId(109, 0), MakeMeshId(109, 1), MakeMeshId(109, 2), MakeMeshId(109, 3), MakeMeshId(109, 4), MakeMeshId(109, 5), MakeMeshId(109, 6), MakeMeshId(109, 7), MakeMeshId(109, 8), MakeMeshId(108, 0), MakeMeshId(108, 0)}},
      {0, kAnyForm, {MakeMeshId(108, 0), MakeMeshId(109, 9), MakeMeshId(109, 10), MakeMeshId(109, 11), MakeMeshId(109, 12), MakeMeshId(109, 13), MakeMeshId(109, 14), MakeMeshId(109, 15), MakeMeshId(109, 16), MakeMeshId(109, 17), MakeMeshId(108, 1), MakeMeshId(108, 1)}}}},
    // type 6
    {{MakeMeshId(110, 1), MakeMeshId(110, 0), MakeMeshId(110, 0), MakeMeshId(110, 0)},
     {MakeMeshId(8, 4), MakeMeshId(8, 5), MakeMeshId(8, 6), MakeMeshId(8, 7)},
     {MakeMeshId(82, 27), MakeMeshId(82, 26), MakeMeshId(82, 26), MakeMeshId(82, 26)},
     MakeMeshId(81, 6),
     MakeMeshId(110, 2), MakeMeshId(110, 3), MakeMeshId(110, 4), MakeMeshId(110, 5), MakeMeshId(110, 6), MakeMeshId(110, 7),
     0, 0, 0,
     0, 0,
     3,
     {{1, 0, {MakeMeshId(110, 1), MakeMeshId(111, 0), MakeMeshId(111, 1), MakeMeshId(111, 2), MakeMeshId(111, 3), MakeMeshId(111, 4), MakeMeshId(111, 5), MakeMeshId(111, 6), MakeMeshId(111, 7), MakeMeshId(111, 8), MakeMeshId(110, 0), MakeMeshId(110, 0)}},
      {1, 2, {MakeMeshId(110, 0), MakeMeshId(111, 9), MakeMeshId(111, 10), MakeMeshId(111, 11), MakeMeshId(111, 12), MakeMeshId(111, 13), MakeMeshId(111, 14), MakeMeshId(111, 15), MakeMeshId(111, 16), MakeMeshId(111, 17), MakeMeshId(110, 0), MakeMeshId(110, 0)}},
      {0, kAnyForm, {MakeMeshId(110, 0), MakeMeshId(111, 18), MakeMeshId(111, 19), MakeMeshId(111, 20), MakeMeshId(111, 21), MakeMeshId(111, 22), MakeMeshId(111, 23), MakeMeshId(111, 24), MakeMeshId(111, 25), MakeMeshId(111, 26), MakeMeshId(110, 1), MakeMeshId(110, 1)}}}},
    // type 7
    {{MakeMeshId(112, 7), MakeMeshId(112, 7), MakeMeshId(112, 8), MakeMeshId(112, 8)},
     {MakeMeshId(26, 0), MakeMeshId(26, 1), MakeMeshId(26, 2), MakeMeshId(26, 3)},
     {MakeMeshId(82, 23), 0, MakeMeshId(82, 24), 0},
     MakeMeshId(81, 7),
     MakeMeshId(112, 0), MakeMeshId(112, 1), MakeMeshId(112, 2), MakeMeshId(112, 3), MakeMeshId(112, 4), MakeMeshId(112, 5),
     MakeMeshId(112, 6), MakeMeshId(26, 4), 0,
     0, 0,
     2,
     {{2, kAnyForm, {MakeMeshId(112, 7), MakeMeshId(113, 0), MakeMeshId(113, 1), MakeMeshId(113, 2), MakeMeshId(113, 3), MakeMeshId(113, 4), MakeMeshId(113, 5), MakeMeshId(113, 6), MakeMeshId(113, 7), MakeMeshId(113, 8), MakeMeshId(112, 8), MakeMeshId(112, 8)}},
      {0, kAnyForm, {MakeMeshId(112, 8), MakeMeshId(113, 9), MakeMeshId(113, 10), MakeMeshId(113, 11), MakeMeshId(113, 12), MakeMeshId(113, 13), MakeMeshId(113, 14), MakeMeshId(113, 15), MakeMeshId(113, 16), MakeMeshId(113, 17), MakeMeshId(112, 7), MakeMeshId(112, 7)}}}},
    // type 8
    {{MakeMeshId(116, 3), MakeMeshId(116, 0), MakeMeshId(116, 12), MakeMeshId(116, 12)},
     {MakeMeshId(35, 0), MakeMeshId(35, 1), MakeMeshId(35, 2), MakeMeshId(35, 3)},
     {MakeMeshId(82, 34), MakeMeshId(82, 33), MakeMeshId(82, 32), MakeMeshId(82, 32)},
     MakeMeshId(81, 8),
     MakeMeshId(116, 4), MakeMeshId(116, 5), MakeMeshId(116, 6), MakeMeshId(116, 7), MakeMeshId(116, 8), MakeMeshId(116, 9),
     MakeMeshId(116, 2), 0, MakeMeshId(116, 1),
     MakeMeshId(116, 10), MakeMeshId(116, 11),
     4,
     {{1, 0, {MakeMeshId(116, 3), MakeMeshId(117, 0), MakeMeshId(117, 1), MakeMeshId(117, 2), MakeMeshId(117, 3), MakeMeshId(117, 4), MakeMeshId(117, 5), MakeMeshId(117, 6), MakeMeshId(117, 7), MakeMeshId(117, 8), MakeMeshId(116, 0), MakeMeshId(116, 0)}},
      {1, 2, {MakeMeshId(116, 12), MakeMeshId(117, 9), MakeMeshId(117, 10), MakeMeshId(117, 11), MakeMeshId(117, 12), MakeMeshId(117, 13), MakeMeshId(117, 14), MakeMeshId(117, 15), MakeMeshId(117, 16), MakeMeshId(117, 17), MakeMeshId(116, 0), MakeMeshId(116, 0)}},
      {0, kAnyForm, {MakeMeshId(116, 0), MakeMeshId(117, 18), MakeMeshId(117, 19), MakeMeshId(117, 20), MakeMeshId(117, 21), MakeMeshId(117, 22), MakeMeshId(117, 23), MakeMeshId(117, 24), MakeMeshId(117, 25), MakeMeshId(117, 26), MakeMeshId(116, 3), MakeMeshId(116, 3)}},
      {2, kAnyForm, {MakeMeshId(116, 0), MakeMeshId(117, 27), MakeMeshId(117, 28), MakeMeshId(117, 29), MakeMeshId(117, 30), MakeMeshId(117, 31), MakeMeshId(117, 32), MakeMeshId(117, 33), MakeMeshId(117, 34), MakeMeshId(117, 35), MakeMeshId(116, 12), MakeMeshId(116, 12)}}}},
    // type 9
    {{MakeMeshId(114, 0), MakeMeshId(114, 6), MakeMeshId(114, 6), MakeMeshId(114, 6)},
     {MakeMeshId(32, 0), MakeMeshId(32, 1), MakeMeshId(32, 2), MakeMeshId(32, 3)},
     {MakeMeshId(82, 30), MakeMeshId(82, 31), MakeMeshId(82, 31), MakeMeshId(82, 31)},
     MakeMeshId(81, 9),
     MakeMeshId(114, 2), MakeMeshId(114, 3), MakeMeshId(114, 4), MakeMeshId(114, 5), MakeMeshId(114, 7), MakeMeshId(114, 8),
     MakeMeshId(114, 1), 0, 0,
     0, 0,
     2,
     {{2, kAnyForm, {MakeMeshId(114, 0), MakeMeshId(115, 0), MakeMeshId(115, 1), MakeMeshId(115, 2), MakeMeshId(115, 3), MakeMeshId(115, 4), MakeMeshId(115, 5), MakeMeshId(115, 6), MakeMeshId(115, 7), MakeMeshId(115, 8), MakeMeshId(114, 6), MakeMeshId(114, 6)}},
      {0, kAnyForm, {MakeMeshId(114, 6), MakeMeshId(115, 9), MakeMeshId(115, 10), MakeMeshId(115, 11), MakeMeshId(115, 12), MakeMeshId(115, 13), MakeMeshId(115, 14), MakeMeshId(115, 15), MakeMeshId(115, 16), MakeMeshId(115, 17), MakeMeshId(114, 0), MakeMeshId(114, 0)}}}},
    // type 10
    {{MakeMeshId(118, 0), MakeMeshId(118, 0), MakeMeshId(118, 0), MakeMeshId(118, 0)},
     {MakeMeshId(119, 0), MakeMeshId(119, 0), MakeMeshId(119, 0), MakeMeshId(119, 0)},
     {MakeMeshId(121, 0), MakeMeshId(121, 0), MakeMeshId(121, 0), MakeMeshId(121, 0)},
     MakeMeshId(120, 0),
     MakeMeshId(118, 1), MakeMeshId(118, 2), MakeMeshId(118, 3), MakeMeshId(118, 4), MakeMeshId(118, 6), MakeMeshId(118, 7),
     MakeMeshId(118, 5), 0, 0,
     0, 0,
     0,
     {}},
};

}  // namespace

const MeshId kType0TyreShadows[4] = {MakeMeshId(82, 11), MakeMeshId(82, 12), MakeMeshId(82, 13),
                                     MakeMeshId(82, 14)};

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

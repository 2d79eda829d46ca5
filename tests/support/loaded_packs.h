// Every loaded pack unloaded, so that the next test in the process loads its own: a pack keeps
// the textures and meshes it made on the device it was loaded on.
#pragma once

#include "packs/model_manager.h"
#include "packs/texture_manager.h"

namespace testing_support {

inline void UnloadEveryPack() {
    for (int id = 0; id < g_mdlManager.SlotCount(); ++id) g_mdlManager.DeleteSlot(id);
    for (int id = 0; id < g_texManager.SlotCount(); ++id) g_texManager.DeleteSlot(id);
}

}  // namespace testing_support

// The four operations of every scene, by scene id.
#pragma once

#include "app/game_state.h"

struct SceneOps {
    void (*init)();
    void (*update)();
    void (*exit)();
    void (*draw)();
};

extern const SceneOps g_sceneTable[kSceneCount];

// The classic look's host-address entry: the race host's four numbers typed field by field,
// stored in the options before the join screen.
#pragma once

#include <cstdint>

#include "frontend/widgets/sprite_menu.h"
#include "net/host_address.h"

struct CClassicAddressScene {
    CSpriteMenu menu;  // item 0 the address, item 1 back
    int32_t choice;
    uint32_t fadeColour;
    int32_t field;  // 0..3
    int32_t numbers[kHostAddressNumbers];
};

extern CClassicAddressScene g_classicAddressScene;

void ClassicAddressSceneInit();
void ClassicAddressSceneUpdate();
void ClassicAddressSceneDraw();

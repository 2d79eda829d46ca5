// The network menus of both looks: host a race, join one by its host's address, the lobby
// (wheel look only) and the way back to the main menu.
#pragma once

#include "frontend/classic_menus.h"
#include "frontend/wheel_menus.h"

class CClassicNetMenuScene : public CClassicMenuScene {};
class CNetMenuScene : public CWheelMenuScene {};

extern CClassicNetMenuScene g_classicNetMenuScene;
extern CNetMenuScene g_netMenuScene;

void ClassicNetMenuSceneInit();
void ClassicNetMenuSceneExit();
void NetMenuSceneInit();
void NetMenuSceneExit();

// The model viewer: one machine turning in front of a fixed camera, driven by the player's
// controls so its gears, boost and forms can be watched, with keys for the three lights.
#pragma once

#include <cstdint>

class CCarState;

void ViewerSceneInit();
void ViewerSceneUpdate();
void ViewerSceneExit();
void ViewerSceneDraw();

// The viewed car and the steps since the scene began.
CCarState& ViewerCar();
int32_t ViewerStepCount();

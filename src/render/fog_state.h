// The fog the race's course presets set, applied once per frame with a distance allowance.
#pragma once

#include <cstdint>

extern uint8_t g_fogEnabled;
extern uint32_t g_fogColor;  // ARGB
extern float g_fogStart;     // world units
extern float g_fogEnd;

// The renderer's starting fog: off, white, 4000 to 10000; also on the device.
void ResetFog();
// This frame's fog: start and end pushed out as the camera pulls back from its target.
void ApplyFog();
// The layers' fog switches: off for one layer, then back to the course's fog.
void FogOff();
void FogRestore();

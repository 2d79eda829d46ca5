// The race scene's draw: the machines, cockpit, scenery, minimap, HUD and the page of the
// race phase, in that order (RaceSceneDraw, declared with the scene).
#pragma once

#include <cstdint>

// Which racers the race draws as machines this frame.
bool IsRacerDrawn(int32_t racer);

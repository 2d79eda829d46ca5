// The booster flames of the machines that have nozzles, or the points of their booster
// smoke trails; called with the car placed on the top of the matrix stack.
#pragma once

class CCarState;

// True when this car's boosters leave smoke trails instead of their main flame.
bool CarriesBoosterTrails(const CCarState& car);
// The ring flame's scale: 2 as the boost passes the threshold, down to 0 over 30 steps.
float RingFlameScale(int boostCounter, int threshold);
// Types without flames (1, 6, 10 and above) draw nothing.
void DrawMachineFlames(CCarState& car);

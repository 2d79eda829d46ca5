// The cockpit's instruments: gear lamps, rev bar and meters drawn over the cockpit view.
#pragma once

class CCarState;

// Lights the gear lamps for the car's gear at the start of a race.
void InitGearLamps(const CCarState& car);
// Queues the instruments of the car's machine type over the cockpit view.
void DrawCockpit(CCarState& car);

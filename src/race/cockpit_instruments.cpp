#include "race/cockpit_instruments.h"

// The instruments and their packs are not built yet: the lamps have nothing to light.
void InitGearLamps(const CCarState&) {}
void DrawCockpit(CCarState&) {}

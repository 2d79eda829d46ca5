// Machine drawing (stand-in: queues nothing yet).
#pragma once

class CCarState;

void DrawMachine(CCarState& car);
// Shows or hides the names over the machines.
void ToggleNameTags();

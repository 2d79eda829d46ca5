#include "race/car/machine_drawing.h"

void DrawMachine(CCarState&) {}

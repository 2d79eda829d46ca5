/*
 * Defines the shared gamma control pointer, initially null; Init simply reports success.
 */
#include "gamma_control.h"

CGammaControl* g_gammaControl = nullptr;

bool CGammaControl::Init() { return true; }

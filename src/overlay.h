// Overlay routines (stand-in).
#pragma once

// Draws value's digits ending left of x.
void DrawNumber(float x, float y, int value);

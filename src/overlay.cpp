/*
 * Supplies a DrawNumber that ignores its arguments and draws nothing.
 */
#include "overlay.h"

void DrawNumber(float, float, int) {}

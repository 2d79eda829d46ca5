// Renderer set-up and shutdown (stand-in: nothing is drawn yet).
#pragma once

#include "platform/window/window.h"

// Negative on failure.
int InitRender(platform::WindowHandle window);
void ShutdownRender();
// The screen effects follow the options' glare and motion-blur flags.
void ApplyEffectOptions();
// The screen effects take "LIGHT POWER" as their glare level.
void ApplyLightPower();

// The renderer's set-up and shutdown: the device, its fixed states and default light, the
// effect, and the two option hooks that the screen effects follow.
#pragma once

#include "platform/window/window.h"

// 0 on success, negative after its own message box.
int InitRender(platform::WindowHandle window);
void ShutdownRender();

// The screen effects follow the glare and motion-blur flags (the EFFECT option changed).
void ApplyEffectOptions();
// The screen effects' glare level follows LIGHT POWER.
void ApplyLightPower();

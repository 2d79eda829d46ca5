// The renderer's set-up and shutdown: the device, its fixed states and default light, the
// effect, the smoke trails, and the two option hooks that the screen effects follow.
#pragma once

#include "platform/gfx/device.h"
#include "platform/window/window.h"

extern platform::gfx::Device* g_d3dDevice;

// 0 on success; kFail after its own message box (or none, when the desktop mode cannot be
// read). Writes "render_err.txt" on every exit.
int InitRender(platform::WindowHandle window);
// Back to the desktop, then everything released; safe after a failed or no set-up.
void ShutdownRender();

void InitRenderStates();
// Light 0 as the screen effects expect it, and as the plain renderer does.
void SetDefaultLightEx();
void SetDefaultLight();
// The chosen mode's depth-stencil format.
platform::gfx::Format GetDepthFormat();

// The screen effects follow the glare and motion-blur flags (the EFFECT option changed).
void ApplyEffectOptions();
// The screen effects' glare level follows LIGHT POWER.
void ApplyLightPower();

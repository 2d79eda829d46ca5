#include "render/renderer.h"

int InitRender(platform::WindowHandle) { return 0; }
void ShutdownRender() {}
void ApplyEffectOptions() {}
void ApplyLightPower() {}

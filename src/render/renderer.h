// Renderer set-up and shutdown (stand-in: nothing is drawn yet).
#pragma once

#include "platform/window/window.h"

// Negative on failure.
int InitRender(platform::WindowHandle window);
void ShutdownRender();

// Where the rear-view mirror sits: its target is 0.6 × 0.18 of the screen, drawn centred
// near the top.
#pragma once

#include "platform/gfx/gfx_types.h"

// The on-screen viewport of the mirror for a screen of width × height.
platform::gfx::Viewport MirrorScreenViewport(int width, int height);
// The mirror camera's projection: 20° vertical, aspect 10:3.
platform::gfx::Matrix MirrorProjectionMatrix();

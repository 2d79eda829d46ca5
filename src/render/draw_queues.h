// The draw queues and the frame's rendering (stand-in).
#pragma once

// Draws the queues and presents; negative on failure.
int RenderFrame();
// True when the rear-view mirror is shown this frame.
bool IsMirrorVisible();

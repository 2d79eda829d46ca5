#include "render/frame_render.h"

#include "render/draw_queues.h"

int RenderFrame() {
    ClearDrawQueues();
    return 0;
}

bool IsMirrorVisible() { return false; }

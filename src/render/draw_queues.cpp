#include "render/draw_queues.h"

int RenderFrame() { return 0; }

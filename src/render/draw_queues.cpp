#include "render/draw_queues.h"

int RenderFrame() { return 0; }
bool IsMirrorVisible() { return false; }

/*
 * Each show call must balance a hide call; the count changes even before SDL video is up.
 */
#include "platform/window/cursor.h"

#include <SDL.h>

namespace platform {

namespace {
int g_displayCount = 0;
}

int ShowCursor(bool show) {
    g_displayCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_displayCount;
}

}  // namespace platform

// For the other platform modules: SDL events that are not window messages reach them here.
#pragma once

#include <SDL.h>

namespace platform {

struct Window;
using EventHook = void (*)(const SDL_Event& event, void* user);

void AddEventHook(EventHook hook, void* user);
void RemoveEventHook(EventHook hook, void* user);

SDL_Window* SdlWindowOf(Window* window);

}  // namespace platform

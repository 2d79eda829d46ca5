// Textures made from the program's own bitmap resources.
#pragma once

#include "platform/gfx/device.h"

namespace platform::gfx {

// The named resource (a 256-colour bitmap) as an opaque managed texture of its size;
// kErrInvalidCall when there is no such resource or it is not such a bitmap.
HResult CreateTextureFromResource(Device* device, const char* name, Texture** texture);

}  // namespace platform::gfx

// The program's icon resources: icon files whose images are PNG, as the content builder
// writes them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/x/texture.h"

namespace platform {

// The PNG images of an icon file in the order of its directory; images stored any other way
// are left out. A damaged file gives no images.
std::vector<TextureLevel> DecodeIcon(std::span<const uint8_t> file);

}  // namespace platform

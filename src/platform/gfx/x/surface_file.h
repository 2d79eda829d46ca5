// Saving a colour surface (the back buffer, a render target) as a PNG file.
#pragma once

#include "platform/gfx/resources.h"

namespace platform::gfx {

// Opaque RGB, rows top first; kFail when the surface cannot be read or the file written.
HResult SaveSurfaceToPng(Surface* surface, const char* path);

}  // namespace platform::gfx

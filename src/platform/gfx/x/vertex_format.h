// The vertex formats meshes use: a position, and any of a normal, a diffuse colour
// (0xAARRGGBB) and one texture coordinate pair, laid out as gfx::LayoutOf gives.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace platform {

constexpr uint32_t kMeshFvfSupported =
    gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse | gfx::kFvfTex1;

constexpr bool IsMeshVertexFormat(uint32_t fvf) {
    return (fvf & ~kMeshFvfSupported) == 0 && (fvf & gfx::kFvfXyz) != 0;
}

}  // namespace platform

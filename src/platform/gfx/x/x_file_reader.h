// The .x text mesh reader. Every mesh of the file's frame hierarchy is placed by its
// frames' transforms and merged into one mesh; its vertex format holds normals, texture
// coordinates and vertex colours when any mesh has them. The input is untrusted: any
// malformed, truncated or oversized content gives kXErrInvalidData.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/x/mesh_data.h"

namespace platform {

int ReadXFile(const uint8_t* data, size_t size, MeshData& mesh);

}  // namespace platform

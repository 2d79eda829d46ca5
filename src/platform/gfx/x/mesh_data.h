// A mesh as plain data, as the .x reader makes it: vertices in one vertex format, a
// triangle list and the material of every triangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace platform {

struct XMaterial {
    gfx::Material material;
    std::string textureFilename;  // empty when the material has no texture
};

struct MeshData {
    uint32_t fvf = 0;
    std::vector<uint8_t> vertices;     // vertexCount * stride bytes
    std::vector<uint32_t> indices;     // three per triangle
    std::vector<uint32_t> attributes;  // material index of each triangle
    std::vector<XMaterial> materials;
};

}  // namespace platform

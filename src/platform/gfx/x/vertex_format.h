// Vertex formats as flag sets; a vertex holds its elements in this order: position,
// normal, diffuse colour (0xAARRGGBB), one texture coordinate pair.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kFvfSupported = kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfTex1;

struct VertexLayout {
    size_t stride = 0;
    int normal = -1;  // byte offsets, -1 when absent
    int diffuse = -1;
    int texCoord = -1;
};

// False for a format outside the supported set or without a position.
bool DescribeVertexFormat(uint32_t fvf, VertexLayout& layout);

}  // namespace platform

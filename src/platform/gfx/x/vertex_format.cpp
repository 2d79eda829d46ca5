/*
 * Works out where each element of a vertex lies: position first, then normal, diffuse colour and
 * texture pair, packed without gaps; with all four the offsets are 0, 12, 24 and 28 and the stride
 * 36.
 */
#include "platform/gfx/x/vertex_format.h"

namespace platform {

bool DescribeVertexFormat(uint32_t fvf, VertexLayout& layout) {
    if ((fvf & ~kFvfSupported) != 0 || (fvf & kFvfXyz) == 0) return false;
    layout = {};
    size_t offset = 3 * sizeof(float);
    if (fvf & kFvfNormal) {
        layout.normal = static_cast<int>(offset);
        offset += 3 * sizeof(float);
    }
    if (fvf & kFvfDiffuse) {
        layout.diffuse = static_cast<int>(offset);
        offset += sizeof(uint32_t);
    }
    if (fvf & kFvfTex1) {
        layout.texCoord = static_cast<int>(offset);
        offset += 2 * sizeof(float);
    }
    layout.stride = offset;
    return true;
}

}  // namespace platform

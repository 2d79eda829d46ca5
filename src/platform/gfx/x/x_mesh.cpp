#include "platform/gfx/x/x_mesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_result.h"

namespace platform {

int XMesh::Create(MeshData&& data, uint32_t options, XDevice* device, std::unique_ptr<XMesh>& out) {
    out.reset();
    VertexLayout layout;
    if (!DescribeVertexFormat(data.fvf, layout) || data.vertices.size() % layout.stride != 0 ||
        data.indices.size() != data.attributes.size() * 3 || data.attributes.empty())
        return kXErrInvalidData;
    const size_t vertexCount = data.vertices.size() / layout.stride;
    for (uint32_t index : data.indices)
        if (index >= vertexCount) return kXErrInvalidData;
    if (vertexCount > 0xFFFF) options |= kMesh32Bit;
    std::unique_ptr<XMesh> mesh(new XMesh);
    mesh->fvf_ = data.fvf;
    mesh->options_ = options;
    mesh->stride_ = layout.stride;
    mesh->vertices_ = std::move(data.vertices);
    mesh->indices_ = std::move(data.indices);
    mesh->attributes_ = std::move(data.attributes);
    mesh->BuildRanges();
    const int result = mesh->MakeDeviceBuffers(device);
    if (XFailed(result)) return result;
    out = std::move(mesh);
    return kXOk;
}

int XMesh::MakeDeviceBuffers(XDevice* device) {
    buffers_.reset();
    if (!device || (options_ & kMeshSystemMem)) return kXOk;
    buffers_ = device->CreateMeshBuffers(fvf_, vertices_, indices_, Uses32BitIndices());
    return buffers_ ? kXOk : kXErrDevice;
}

// One range per run of triangles with the same attribute.
void XMesh::BuildRanges() {
    ranges_.clear();
    const uint32_t faces = static_cast<uint32_t>(attributes_.size());
    for (uint32_t face = 0; face < faces;) {
        uint32_t end = face + 1;
        while (end < faces && attributes_[end] == attributes_[face]) ++end;
        const auto first = indices_.begin() + face * 3;
        const auto last = indices_.begin() + end * 3;
        const auto [low, high] = std::minmax_element(first, last);
        ranges_.push_back({attributes_[face], face, end - face, *low, *high - *low + 1});
        face = end;
    }
}

int XMesh::Optimize(uint32_t flags) {
    // Only a mesh in system memory is optimised: device buffers would go stale.
    if (buffers_) return kXErrInvalidCall;
    const size_t faces = attributes_.size();
    if (flags & kMeshOptAttrSort) {
        std::vector<uint32_t> order(faces);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
        std::vector<uint32_t> indices(indices_.size()), attributes(faces);
        for (size_t i = 0; i < faces; ++i) {
            std::copy_n(indices_.begin() + order[i] * 3, 3, indices.begin() + i * 3);
            attributes[i] = attributes_[order[i]];
        }
        indices_ = std::move(indices);
        attributes_ = std::move(attributes);
        BuildRanges();
    }
    if (flags & kMeshOptVertexCache) {
        std::vector<uint32_t> reordered(indices_.size());
        for (const AttributeRange& range : ranges_) {
            uint32_t* source = indices_.data() + range.faceStart * 3;
            meshopt_optimizeVertexCache(reordered.data(), source, range.faceCount * 3,
                                        VertexCount());
            std::copy_n(reordered.data(), range.faceCount * 3, source);
        }
    }
    if (flags & kMeshOptCompact) {
        const size_t vertexCount = VertexCount();
        std::vector<uint32_t> remap(vertexCount);
        const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices_.data(),
                                                             indices_.size(), vertexCount);
        std::vector<uint8_t> vertices(used * stride_);
        meshopt_remapVertexBuffer(vertices.data(), vertices_.data(), vertexCount, stride_,
                                  remap.data());
        meshopt_remapIndexBuffer(indices_.data(), indices_.data(), indices_.size(), remap.data());
        vertices_ = std::move(vertices);
    }
    BuildRanges();
    return kXOk;
}

int XMesh::CloneFvf(uint32_t options, uint32_t fvf, XDevice* device,
                    std::unique_ptr<XMesh>& out) const {
    out.reset();
    VertexLayout from, to;
    DescribeVertexFormat(fvf_, from);
    if (!DescribeVertexFormat(fvf, to)) return kXErrInvalidCall;
    const size_t count = VertexCount();
    if (count > 0xFFFF && !(options & kMesh32Bit)) return kXErrInvalidCall;
    MeshData data;
    data.fvf = fvf;
    data.vertices.assign(count * to.stride, 0);
    const uint32_t white = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* source = vertices_.data() + i * from.stride;
        uint8_t* target = data.vertices.data() + i * to.stride;
        std::memcpy(target, source, 3 * sizeof(float));
        if (to.normal >= 0 && from.normal >= 0)
            std::memcpy(target + to.normal, source + from.normal, 3 * sizeof(float));
        if (to.diffuse >= 0) {
            const void* colour =
                from.diffuse >= 0 ? static_cast<const void*>(source + from.diffuse) : &white;
            std::memcpy(target + to.diffuse, colour, sizeof white);
        }
        if (to.texCoord >= 0 && from.texCoord >= 0)
            std::memcpy(target + to.texCoord, source + from.texCoord, 2 * sizeof(float));
    }
    data.indices = indices_;
    data.attributes = attributes_;
    return Create(std::move(data), options, device, out);
}

int XMesh::DrawSubset(uint32_t attribId) const {
    if (!buffers_) return kXErrInvalidCall;
    for (const AttributeRange& range : ranges_)
        if (range.attribId == attribId) buffers_->DrawRange(range);
    return kXOk;
}

}  // namespace platform

/*
 * Checks mesh data, groups its triangles into ranges by attribute, and optimises, converts or
 * draws the result. Create is the one way in, and CloneFvf ends in it too, so a converted mesh
 * passes the same checks. A mesh either has its vertex, index and attribute arrays on the CPU, or
 * has device buffers and those arrays emptied. Optimize and CloneFvf need the first state,
 * DrawSubset the second. The ranges and counts outlive the arrays, so BuildRanges has to run
 * before the buffers are made and again after a change to the triangles or vertices.
 */
#include "platform/gfx/x/x_mesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_result.h"

namespace platform {

int XMesh::Create(MeshData&& data, uint32_t options, gfx::Device* device,
                  std::unique_ptr<XMesh>& out) {
    // Cleared first, so a failure leaves the caller with null and not with an older mesh.
    out.reset();
    if (!IsMeshVertexFormat(data.fvf)) return kXErrInvalidData;
    const gfx::VertexLayout layout = gfx::LayoutOf(data.fvf);
    // Whole vertices, three indices per triangle and at least one triangle: BuildRanges and
    // Optimize rely on these sizes without checking them again.
    if (data.vertices.size() % size_t(layout.stride) != 0 ||
        data.indices.size() != data.attributes.size() * 3 || data.attributes.empty())
        return kXErrInvalidData;
    const size_t vertexCount = data.vertices.size() / size_t(layout.stride);
    // Optimize uses the indices to look up its remap table, so each must name an existing vertex:
    // with 4 vertices, 3 passes and 4 fails.
    for (uint32_t index : data.indices)
        if (index >= vertexCount) return kXErrInvalidData;
    // With 65535 vertices the highest index is 65534 and 16 bits do. From 65536 vertices on the
    // option is forced, since MakeDeviceBuffers narrows the indices to 16 bits without it.
    if (vertexCount > 0xFFFF) options |= kMesh32Bit;
    std::unique_ptr<XMesh> mesh(new XMesh);
    mesh->fvf_ = data.fvf;
    mesh->options_ = options;
    mesh->stride_ = size_t(layout.stride);
    mesh->vertices_ = std::move(data.vertices);
    mesh->indices_ = std::move(data.indices);
    mesh->attributes_ = std::move(data.attributes);
    // Must come before MakeDeviceBuffers, which empties the arrays this reads.
    mesh->BuildRanges();
    const int result = mesh->MakeDeviceBuffers(device);
    if (XFailed(result)) return result;
    out = std::move(mesh);
    return kXOk;
}

XMesh::~XMesh() {
    ReleaseDeviceBuffers();
}

void XMesh::ReleaseDeviceBuffers() {
    if (vertexBuffer_) vertexBuffer_->Release();
    if (indexBuffer_) indexBuffer_->Release();
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
}

namespace {

// A failed unlock counts as a failed fill, so the caller does not keep a buffer whose contents may
// not have arrived.
bool Fill(gfx::Buffer& buffer, const void* bytes, size_t size) {
    void* target = nullptr;
    if (gfx::Failed(buffer.Lock(0, 0, &target, 0))) return false;
    std::memcpy(target, bytes, size);
    return !gfx::Failed(buffer.Unlock());
}

}  // namespace

// Without a device, or with kMeshSystemMem, this succeeds and leaves the mesh in its CPU state.
// The arrays are emptied only after both fills, so a failure releases the buffers but loses no
// data.
int XMesh::MakeDeviceBuffers(gfx::Device* device) {
    ReleaseDeviceBuffers();
    if (!device || (options_ & kMeshSystemMem)) return kXOk;
    const uint32_t usage = (options_ & kMeshVbWriteOnly) ? uint32_t(gfx::kUsageWriteOnly) : 0u;
    const gfx::Pool pool = (options_ & kMeshManaged) ? gfx::kPoolManaged : gfx::kPoolDefault;
    // Declared outside the block below because indexBytes points into it until the index buffer is
    // filled.
    std::vector<uint16_t> shortIndices;
    const void* indexBytes = indices_.data();
    size_t indexSize = indices_.size() * sizeof(uint32_t);
    if (!Uses32BitIndices()) {
        shortIndices.assign(indices_.begin(), indices_.end());
        indexBytes = shortIndices.data();
        indexSize = shortIndices.size() * sizeof(uint16_t);
    }
    // The chain stops at the first failure, so Fill is reached only when both buffers exist.
    const bool made =
        !gfx::Failed(device->CreateVertexBuffer(uint32_t(vertices_.size()), usage, fvf_, pool,
                                                &vertexBuffer_)) &&
        !gfx::Failed(device->CreateIndexBuffer(
            uint32_t(indexSize), usage, Uses32BitIndices() ? gfx::kFmtIndex32 : gfx::kFmtIndex16,
            pool, &indexBuffer_)) &&
        Fill(*vertexBuffer_, vertices_.data(), vertices_.size()) &&
        Fill(*indexBuffer_, indexBytes, indexSize);
    if (!made) {
        ReleaseDeviceBuffers();
        return kXErrDevice;
    }
    // The buffers hold the data now and the ranges are all a draw reads: a course's meshes
    // would otherwise sit twice in memory through the race.
    std::vector<uint8_t>().swap(vertices_);
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
    std::vector<uint32_t>().swap(indices_);
    std::vector<uint32_t>().swap(attributes_);
    return kXOk;
}

// One range per run of triangles with the same attribute.
void XMesh::BuildRanges() {
    vertexCount_ = vertices_.size() / stride_;
    faceCount_ = attributes_.size();
    ranges_.clear();
    const uint32_t faces = static_cast<uint32_t>(attributes_.size());
    // Attributes 0, 0, 1, 0 give three ranges: faces 0-1, face 2 and face 3. An attribute can thus
    // own several ranges until the triangles are sorted.
    for (uint32_t face = 0; face < faces;) {
        uint32_t end = face + 1;
        while (end < faces && attributes_[end] == attributes_[face]) ++end;
        const auto first = indices_.begin() + face * 3;
        const auto last = indices_.begin() + end * 3;
        const auto [low, high] = std::minmax_element(first, last);
        // The vertex span runs from the lowest to the highest index used: indices 4, 7, 5 give
        // start 4 and count 4, although vertex 6 is not used.
        ranges_.push_back({attributes_[face], face, end - face, *low, *high - *low + 1});
        face = end;
    }
}

int XMesh::Optimize(uint32_t flags) {
    // Only a mesh in system memory is optimised: device buffers would go stale.
    if (vertexBuffer_) return kXErrInvalidCall;
    const size_t faces = attributes_.size();
    if (flags & kMeshOptAttrSort) {
        std::vector<uint32_t> order(faces);
        std::iota(order.begin(), order.end(), 0u);
        // Sorts face numbers, not the triangles themselves; being stable, it keeps the triangles
        // of one attribute in their earlier order.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
        std::vector<uint32_t> indices(indices_.size()), attributes(faces);
        for (size_t i = 0; i < faces; ++i) {
            std::copy_n(indices_.begin() + order[i] * 3, 3, indices.begin() + i * 3);
            attributes[i] = attributes_[order[i]];
        }
        indices_ = std::move(indices);
        attributes_ = std::move(attributes);
        // The vertex cache step works range by range and needs the ranges of the sorted triangles.
        BuildRanges();
    }
    if (flags & kMeshOptVertexCache) {
        std::vector<uint32_t> reordered(indices_.size());
        // Each range is reordered on its own and copied back to its place, so no triangle leaves
        // its attribute's range and attributes_ stays valid.
        for (const AttributeRange& range : ranges_) {
            uint32_t* source = indices_.data() + range.faceStart * 3;
            meshopt_optimizeVertexCache(reordered.data(), source, range.faceCount * 3,
                                        VertexCount());
            std::copy_n(reordered.data(), range.faceCount * 3, source);
        }
    }
    // Runs last, because the order of first use depends on the final order of the triangles.
    if (flags & kMeshOptCompact) {
        const size_t vertexCount = VertexCount();
        std::vector<uint32_t> remap(vertexCount);
        // Only referenced vertices are counted: 10 vertices of which 7 are used leave room for 7.
        const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices_.data(),
                                                             indices_.size(), vertexCount);
        std::vector<uint8_t> vertices(used * stride_);
        meshopt_remapVertexBuffer(vertices.data(), vertices_.data(), vertexCount, stride_,
                                  remap.data());
        meshopt_remapIndexBuffer(indices_.data(), indices_.data(), indices_.size(), remap.data());
        vertices_ = std::move(vertices);
    }
    // Compacting changes the vertex count and each range's vertex span.
    BuildRanges();
    return kXOk;
}

int XMesh::CloneFvf(uint32_t options, uint32_t fvf, gfx::Device* device,
                    std::unique_ptr<XMesh>& out) const {
    out.reset();
    if (vertexBuffer_ || !IsMeshVertexFormat(fvf)) return kXErrInvalidCall;
    const gfx::VertexLayout from = gfx::LayoutOf(fvf_), to = gfx::LayoutOf(fvf);
    const size_t count = VertexCount();
    // Create would switch to 32-bit indices by itself; here the caller has to ask for them.
    if (count > 0xFFFF && !(options & kMesh32Bit)) return kXErrInvalidCall;
    MeshData data;
    data.fvf = fvf;
    // Zero filling gives normals and texture coordinates the source lacks a defined value.
    data.vertices.assign(count * size_t(to.stride), 0);
    const uint32_t white = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* source = vertices_.data() + i * size_t(from.stride);
        uint8_t* target = data.vertices.data() + i * size_t(to.stride);
        std::memcpy(target, source, 3 * sizeof(float));
        if (to.normal >= 0 && from.normal >= 0)
            std::memcpy(target + to.normal, source + from.normal, 3 * sizeof(float));
        if (to.diffuse >= 0) {
            // A source without colours becomes opaque white, which leaves texture colours
            // unchanged when they are multiplied by it.
            const void* colour =
                from.diffuse >= 0 ? static_cast<const void*>(source + from.diffuse) : &white;
            std::memcpy(target + to.diffuse, colour, sizeof white);
        }
        if (to.texCoord[0] >= 0 && from.texCoord[0] >= 0)
            std::memcpy(target + to.texCoord[0], source + from.texCoord[0], 2 * sizeof(float));
    }
    data.indices = indices_;
    data.attributes = attributes_;
    return Create(std::move(data), options, device, out);
}

// An attribute without triangles draws nothing and still gives kXOk.
int XMesh::DrawSubset(uint32_t attribId) const {
    gfx::Device* device = vertexBuffer_ ? vertexBuffer_->GetDevice() : nullptr;
    if (!device) return kXErrInvalidCall;
    device->SetStreamSource(0, vertexBuffer_, 0, uint32_t(stride_));
    device->SetIndices(indexBuffer_);
    device->SetFVF(fvf_);
    // The loop does not stop at the first match, since an unsorted mesh may have several ranges
    // for the attribute.
    for (const AttributeRange& range : ranges_) {
        if (range.attribId != attribId) continue;
        const gfx::HResult result =
            device->DrawIndexedPrimitive(gfx::kPtTriangleList, 0, range.vertexStart,
                                         range.vertexCount, range.faceStart * 3, range.faceCount);
        // The device's own code is passed on, not kXErrDevice; ranges drawn before it stay drawn.
        if (gfx::Failed(result)) return result;
    }
    return kXOk;
}

}  // namespace platform

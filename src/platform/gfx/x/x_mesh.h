// A mesh with its vertices, triangle list, per-triangle attribute (subset) ids and the
// ranges of triangles that share an attribute. It is optimised and converted on the
// CPU; with a device it holds a vertex and an index buffer instead, from which it draws, and
// keeps only the ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/x/mesh_data.h"

namespace platform {

// Creation and clone options.
constexpr uint32_t kMeshSystemMem = 0x0001;  // CPU only, no device buffers
constexpr uint32_t kMeshManaged = 0x0002;    // buffers in the managed pool, from the CPU copy
constexpr uint32_t kMeshVbWriteOnly = 0x0004;
constexpr uint32_t kMesh32Bit = 0x0008;  // 32-bit indices

// Optimisation flags.
constexpr uint32_t kMeshOptCompact = 0x01;      // drop unused vertices, order by first use
constexpr uint32_t kMeshOptAttrSort = 0x02;     // one contiguous triangle range per attribute
constexpr uint32_t kMeshOptVertexCache = 0x04;  // reorder each range for the vertex cache

struct AttributeRange {
    uint32_t attribId;
    uint32_t faceStart;
    uint32_t faceCount;
    uint32_t vertexStart;
    uint32_t vertexCount;
};

class XMesh {
public:
    // Takes the mesh data of the reader; fails on an inconsistent one.
    static int Create(MeshData&& data, uint32_t options, gfx::Device* device,
                      std::unique_ptr<XMesh>& out);
    ~XMesh();
    XMesh(const XMesh&) = delete;
    XMesh& operator=(const XMesh&) = delete;

    uint32_t Fvf() const { return fvf_; }
    size_t VertexStride() const { return stride_; }
    size_t VertexCount() const { return vertexCount_; }
    size_t FaceCount() const { return faceCount_; }
    bool Uses32BitIndices() const { return (options_ & kMesh32Bit) != 0; }
    uint32_t Options() const { return options_; }
    // The CPU data; empty for a mesh with device buffers, which hold it.
    const std::vector<uint8_t>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<uint32_t>& Attributes() const { return attributes_; }
    const std::vector<AttributeRange>& AttributeTable() const { return ranges_; }
    bool HasDeviceBuffers() const { return vertexBuffer_ != nullptr; }

    // Only for a mesh without device buffers (kXErrInvalidCall otherwise).
    int Optimize(uint32_t flags);
    int CloneFvf(uint32_t options, uint32_t fvf, gfx::Device* device,
                 std::unique_ptr<XMesh>& out) const;
    // Draws every triangle of one attribute on the buffers' device; kXErrInvalidCall
    // without device buffers or once the device is gone.
    int DrawSubset(uint32_t attribId) const;

private:
    XMesh() = default;
    void BuildRanges();
    int MakeDeviceBuffers(gfx::Device* device);
    void ReleaseDeviceBuffers();

    uint32_t fvf_ = 0;
    uint32_t options_ = 0;
    size_t stride_ = 0;
    size_t vertexCount_ = 0;
    size_t faceCount_ = 0;
    std::vector<uint8_t> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<uint32_t> attributes_;
    std::vector<AttributeRange> ranges_;
    gfx::VertexBuffer* vertexBuffer_ = nullptr;
    gfx::IndexBuffer* indexBuffer_ = nullptr;
};

}  // namespace platform

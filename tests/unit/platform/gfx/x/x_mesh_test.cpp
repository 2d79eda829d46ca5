/*
 * Exercises the mesh class from creation through optimising, cloning and drawing, on small
 * triangle strips built in memory. Meshes kept in system memory are compared by the positions of
 * their triangles, because optimising may renumber vertices and reorder faces. A managed clone
 * made with a device keeps its data in device buffers instead, and the drawing test reads the
 * recorded draw calls to see which faces were sent. The order matters: a mesh has to be optimised
 * before it is cloned to the device, since afterwards both optimising and cloning are refused.
 */
#include "platform/gfx/x/x_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_result.h"
#include "support/recorded_device.h"

using namespace platform;
using namespace platform::gfx;

namespace {

using Triangle = std::array<float, 9>;

// Positions only, so that triangles can be compared whatever the vertex order.
MeshData Strip(int triangles, const std::vector<uint32_t>& attributes) {
    MeshData data;
    data.fvf = kFvfXyz | kFvfNormal;
    // Six triangles use vertices 0 to 7, and the ninth vertex is there for compacting to remove.
    const int vertexCount = triangles + 2 + 1;  // one vertex no triangle uses
    for (int v = 0; v < vertexCount; ++v) {
        // Position (v, v % 2, 0) and normal (0, 0, 1), 24 bytes in all. The x value differs for
        // each vertex, so a triangle's positions identify it.
        const float values[6] = {float(v), float(v % 2), 0, 0, 0, 1};
        const auto* bytes = reinterpret_cast<const uint8_t*>(values);
        data.vertices.insert(data.vertices.end(), bytes, bytes + sizeof values);
    }
    for (int t = 0; t < triangles; ++t)
        data.indices.insert(data.indices.end(), {uint32_t(t), uint32_t(t + 1), uint32_t(t + 2)});
    data.attributes = attributes;
    return data;
}

// Gathers each face as its attribute and the positions of its three corners, so two meshes compare
// equal whatever their vertex numbering, face order or vertex format. The corners keep their
// order, so a flipped triangle counts as a change. This reads the CPU copy, and so works only on a
// mesh that still has one.
std::multiset<std::pair<uint32_t, Triangle>> Triangles(const XMesh& mesh) {
    std::multiset<std::pair<uint32_t, Triangle>> out;
    for (size_t f = 0; f < mesh.FaceCount(); ++f) {
        Triangle t;
        for (int c = 0; c < 3; ++c)
            std::memcpy(&t[c * 3],
                        mesh.Vertices().data() + mesh.Indices()[f * 3 + c] * mesh.VertexStride(),
                        12);
        out.insert({mesh.Attributes()[f], t});
    }
    return out;
}

}  // namespace

TEST(XMesh, OptimisingKeepsEveryTriangleAndGivesOneRangePerAttribute) {
    std::unique_ptr<XMesh> mesh;
    ASSERT_EQ(XMesh::Create(Strip(6, {1, 0, 1, 2, 0, 1}), kMeshSystemMem, nullptr, mesh), kXOk);
    const auto before = Triangles(*mesh);
    // No two neighbouring faces share an attribute, so before sorting each of the six faces is a
    // range of its own.
    EXPECT_EQ(mesh->AttributeTable().size(), 6u);
    ASSERT_EQ(mesh->Optimize(kMeshOptCompact | kMeshOptAttrSort | kMeshOptVertexCache), kXOk);
    EXPECT_EQ(Triangles(*mesh), before);
    EXPECT_EQ(mesh->VertexCount(), 8u);  // the unused vertex is gone
    const auto& table = mesh->AttributeTable();
    ASSERT_EQ(table.size(), 3u);
    // The input 1, 0, 1, 2, 0, 1 has two faces of attribute 0, three of 1 and one of 2, so the
    // sorted ranges start at faces 0, 2 and 5.
    const uint32_t expected[3][3] = {{0, 0, 2}, {1, 2, 3}, {2, 5, 1}};  // id, first face, faces
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].attribId, expected[i][0]);
        EXPECT_EQ(table[i].faceStart, expected[i][1]);
        EXPECT_EQ(table[i].faceCount, expected[i][2]);
        for (uint32_t f = table[i].faceStart; f < table[i].faceStart + table[i].faceCount; ++f)
            for (int c = 0; c < 3; ++c) {
                // Each range must also state a span of vertices that covers every index its faces
                // use.
                EXPECT_GE(mesh->Indices()[f * 3 + c], table[i].vertexStart);
                EXPECT_LT(mesh->Indices()[f * 3 + c], table[i].vertexStart + table[i].vertexCount);
            }
    }
}

TEST(XMesh, CloneChangesTheVertexFormatAndKeepsPositions) {
    std::unique_ptr<XMesh> mesh, clone;
    ASSERT_EQ(XMesh::Create(Strip(2, {0, 0}), kMeshSystemMem, nullptr, mesh), kXOk);
    ASSERT_EQ(mesh->CloneFvf(kMeshManaged, kFvfXyz | kFvfDiffuse | kFvfTex1, nullptr, clone), kXOk);
    EXPECT_EQ(clone->Fvf(), kFvfXyz | kFvfDiffuse | kFvfTex1);
    // Position 12 bytes, colour 4 and texture coordinates 8. The normal is dropped, and the new
    // fields are read below at offsets 12 and 16.
    EXPECT_EQ(clone->VertexStride(), 24u);
    EXPECT_EQ(Triangles(*clone), Triangles(*mesh));
    uint32_t colour;
    float uv[2];
    std::memcpy(&colour, clone->Vertices().data() + 12, 4);
    std::memcpy(uv, clone->Vertices().data() + 16, 8);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(uv[0], 0.0f);
    // A format without a position is refused.
    EXPECT_EQ(mesh->CloneFvf(kMeshManaged, kFvfNormal, nullptr, clone), kXErrInvalidCall);
}

TEST(XMesh, DrawsEachRangeOfASubsetFromItsDeviceBuffers) {
    RecordedDevice device;
    std::unique_ptr<XMesh> mesh, clone;
    ASSERT_EQ(XMesh::Create(Strip(4, {3, 3, 5, 3}), kMeshSystemMem, device.Get(), mesh), kXOk);
    // Passing a device is not enough: a system-memory mesh gets no buffers and so cannot be drawn.
    EXPECT_FALSE(mesh->HasDeviceBuffers());
    EXPECT_EQ(mesh->DrawSubset(3), kXErrInvalidCall);
    ASSERT_EQ(mesh->CloneFvf(kMeshManaged, kFvfXyz | kFvfNormal, device.Get(), clone), kXOk);
    EXPECT_TRUE(clone->HasDeviceBuffers());
    EXPECT_EQ(clone->Optimize(kMeshOptAttrSort), kXErrInvalidCall);
    // The buffers hold the data: the CPU copy is gone, the counts stay, and a clone, which
    // would read it, is refused.
    EXPECT_TRUE(clone->Vertices().empty());
    EXPECT_TRUE(clone->Indices().empty());
    EXPECT_TRUE(clone->Attributes().empty());
    EXPECT_EQ(clone->VertexCount(), mesh->VertexCount());
    EXPECT_EQ(clone->FaceCount(), mesh->FaceCount());
    std::unique_ptr<XMesh> again;
    EXPECT_EQ(clone->CloneFvf(kMeshManaged, kFvfXyz, device.Get(), again), kXErrInvalidCall);
    // Starts the record afresh, so the draws counted below come from the subset calls alone.
    device->ClearLog();
    device->BeginScene();
    ASSERT_EQ(clone->DrawSubset(3), kXOk);
    const auto& draws = device->Draws();
    // Attributes 3, 3, 5, 3 were never sorted, so subset 3 lies in two separate runs and takes one
    // draw for each.
    ASSERT_EQ(draws.size(), 2u);  // faces 0..1 and face 3
    EXPECT_TRUE(draws[0].indexed);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[1].primitiveCount, 1u);
    EXPECT_EQ(draws[0].state.fvf, kFvfXyz | kFvfNormal);
    EXPECT_EQ(draws[0].state.streamStride, 24u);
    // An attribute that no face has is not an error: the call succeeds and the count of draws
    // stays at two.
    EXPECT_EQ(clone->DrawSubset(9), kXOk);
    EXPECT_EQ(device->Draws().size(), 2u);
    device->EndScene();
}

TEST(XMesh, InconsistentDataIsRefused) {
    std::unique_ptr<XMesh> mesh;
    MeshData badIndex = Strip(2, {0, 0});
    // This is the second triangle's middle corner. Two triangles come with five vertices, so the
    // highest valid index is 4.
    badIndex.indices[4] = 99;
    EXPECT_EQ(XMesh::Create(std::move(badIndex), kMeshSystemMem, nullptr, mesh), kXErrInvalidData);
    MeshData shortAttributes = Strip(2, {0});
    EXPECT_EQ(XMesh::Create(std::move(shortAttributes), kMeshSystemMem, nullptr, mesh),
              kXErrInvalidData);
    // Neither refusal may leave a half-built mesh behind in the caller's pointer.
    EXPECT_EQ(mesh, nullptr);
}

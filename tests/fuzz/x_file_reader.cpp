// The .x reader over any bytes, then the optimisation and vertex-format change that
// loading a mesh applies.
#include "platform/gfx/x/x_file_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_mesh.h"
#include "platform/gfx/x/x_result.h"

// Each stage runs only if the one before succeeded: input refused by the parser or by mesh
// creation returns 0 at once, so the later steps see only meshes built from accepted data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::MeshData mesh;
    if (platform::XFailed(platform::ReadXFile(data, size, mesh))) return 0;
    std::unique_ptr<platform::XMesh> loaded, clone;
    if (platform::XFailed(
            platform::XMesh::Create(std::move(mesh), platform::kMeshSystemMem, nullptr, loaded)))
        return 0;
    loaded->Optimize(platform::kMeshOptCompact | platform::kMeshOptAttrSort |
                     platform::kMeshOptVertexCache);
    // Asks for position and diffuse colour only, whatever vertex layout the file gave.
    loaded->CloneFvf(platform::kMeshManaged | platform::kMesh32Bit,
                     platform::gfx::kFvfXyz | platform::gfx::kFvfDiffuse, nullptr, clone);
    return 0;
}

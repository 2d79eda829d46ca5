// The minimap's racer markers: flat bright discs in the world's xz plane, drawn under the
// map's own matrix (so at a half or a quarter of their size) over the course outline.
#include "model/mesh_builder.h"
#include "packs/pack_set.h"

namespace content {
namespace {

constexpr int kMarkerPack = 123;

Bytes Marker(float radius, uint32_t centre, uint32_t rim) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddDiscY(mesh, {0, 0, 0}, radius, radius, 12, material, centre, rim);
    return mesh.ToX(kWithColours);
}

}  // namespace

void AddMinimapMarkers(PackSet& packs) {
    ModelPackContent& markers = packs.model[kMarkerPack];
    markers.Set(0, "PLAYER", Marker(1300, Argb(255, 255, 250, 120), Argb(255, 255, 200, 0)));
    markers.Set(1, "RIVAL", Marker(1400, Argb(255, 120, 220, 255), Argb(255, 0, 150, 255)));
    markers.Set(2, "REMOTE", Marker(1400, Argb(255, 255, 140, 200), Argb(255, 255, 40, 120)));
}

}  // namespace content

// Machine shadows: soft dark ellipses in the ground plane, 0.1 above the road.
#include "model/mesh_builder.h"
#include "packs/pack_set.h"

namespace content {
namespace {

constexpr int kShadowPack = 82;
constexpr int kType10ShadowPack = 121;
constexpr float kShadowHeight = -0.9f;

Bytes Shadow(float halfWidth, float halfLength) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({0, 0, 0, 1, 0, 0, 0, ""});
    AddDiscY(mesh, {0, kShadowHeight, 0}, halfWidth, halfLength, 24, material, Argb(160, 0, 0, 0),
             Argb(0, 0, 0, 0));
    return mesh.ToX(kWithColours);
}

}  // namespace

void AddShadowPacks(PackSet& packs) {
    ModelPackContent& shadows = packs.model[kShadowPack];
    for (int m = 0; m < 35; ++m) shadows.Set(m, NumberedName("SHADOW", m), Shadow(17, 32));
    // Type 0 by form (members 10, 9, 8, 15 for forms 0..3) and its four tyre shadows.
    shadows.Set(10, "SHADOW10", Shadow(16, 33));
    shadows.Set(9, "SHADOW9", Shadow(18, 33));
    shadows.Set(8, "SHADOW8", Shadow(17, 34));
    shadows.Set(15, "SHADOW15", Shadow(18, 35));
    for (int m = 11; m <= 14; ++m) shadows.Set(m, NumberedName("SHADOW", m), Shadow(2.5f, 3.8f));
    packs.model[kType10ShadowPack].Set(0, "SHADOW0", Shadow(19, 36));
}

}  // namespace content

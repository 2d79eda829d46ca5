// Machine shadows: soft dark ellipses in the ground plane, 0.1 above the road, each over the
// footprint of its machine's body in that form.
#include <algorithm>
#include <vector>

#include "machines/machine_designs.h"
#include "machines/machine_packs.h"
#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "paint/canvas.h"
#include "paint/picture_files.h"
#include "race/car/machine_specs.h"

namespace content {
namespace {

constexpr int kShadowPack = 82;
constexpr int kType10ShadowPack = 121;
constexpr int kShadowTextures = 40;
constexpr float kShadowHeight = -0.9f;

// The race draws shadows with their alpha taken from the texture alone, so the softness is
// in a radial alpha texture; the vertices stay opaque black.
Bytes Shadow(float halfWidth, float halfLength, float centreZ) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({0, 0, 0, 1, 0, 0, 0, "SHADOW.png"});
    AddDiscY(mesh, {0, kShadowHeight, centreZ}, halfWidth, halfLength, 24, material,
             Argb(255, 0, 0, 0), Argb(255, 0, 0, 0));
    return mesh.ToX(kWithColours | kWithTexCoords);
}

// Large enough that the race's point sampling shows no steps in the fade at its drawn size.
Bytes ShadowTexture() {
    Canvas canvas(256, 256);
    canvas.FillAll(RadialGlow(128, 128, 128, 128, Colour8(0, 0, 0, 176), Falloff::kSmooth));
    return EncodePng(canvas);
}

// The ellipse that covers the body, pods, wings and tyres of a type in a form.
Bytes Footprint(int type, int form) {
    const MachineDesign d = DesignOf(type, form);
    const MachineSpec& spec = g_machineSpecs[type];
    const float wheels = std::max(spec.wheelPoints[0][0] + FrontTyreWidth(type) / 2,
                                  spec.wheelPoints[2][0] + RearTyreWidth(type) / 2);
    const float halfWidth =
        std::max({d.hullHalfWidth, d.podX + d.podHalfWidth, d.wingHalfSpan, wheels});
    // An ellipse through the corners of the body's rectangle would spill far past its
    // sides; a little over its half sizes reads as the body's shadow.
    return Shadow(halfWidth * 1.1f, (d.tailZ - d.noseZ) * 0.55f, (d.noseZ + d.tailZ) / 2);
}

}  // namespace

int ShadowPack(int type) { return type == 10 ? kType10ShadowPack : kShadowPack; }

int ShadowMember(int type, int form) {
    static constexpr int kMembers[kMachineTypesWithMeshes][4] = {
        {10, 9, 8, 15},   {17, 16, 16, 16}, {20, 19, 18, 21}, {22, 22, 22, 22},
        {23, -1, 24, -1}, {25, 25, 25, 25}, {27, 26, 26, 26}, {23, -1, 24, -1},
        {34, 33, 32, 32}, {30, 31, 31, 31}, {0, 0, 0, 0},
    };
    return kMembers[type][form];
}

void AddShadowPacks(PackSet& packs) {
    packs.texture[kShadowTextures].name = "MDL82";
    packs.texture[kShadowTextures].Set(0, "SHADOW", ShadowTexture());
    packs.model[kShadowPack].texturePack = kShadowTextures;
    packs.model[kType10ShadowPack].texturePack = kShadowTextures;
    ModelPackContent& shadows = packs.model[kShadowPack];
    // Members no machine draws keep a generic shadow of type 0's size.
    for (int m = 0; m < 35; ++m) shadows.Set(m, NumberedName("SHADOW", m), Footprint(0, 0));
    // Each member shaped as the first type and form that names it.
    std::vector<bool> shaped(35, false);
    for (int type = 0; type < kMachineTypesWithMeshes; ++type) {
        ModelPackContent& pack = packs.model[ShadowPack(type)];
        for (int form = 0; form < 4; ++form) {
            const int m = ShadowMember(type, form);
            if (m < 0 || (type != 10 && shaped[size_t(m)])) continue;
            if (type != 10) shaped[size_t(m)] = true;
            pack.Set(m, NumberedName("SHADOW", m), Footprint(type, form));
            if (type == 10) break;
        }
    }
    // Type 0's four front tyre shadows, each on its own origin.
    for (int m : kType0TyreShadowMembers)
        shadows.Set(m, NumberedName("SHADOW", m), Shadow(FrontTyreWidth(0) * 0.6f, 3.8f, 0));
}

}  // namespace content

// Machine shadows: soft dark ellipses in the ground plane, 0.1 above the road, each over the
// footprint of its machine's body in that form.
#include <algorithm>

#include "machines/machine_designs.h"
#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "race/car/machine_specs.h"

namespace content {
namespace {

constexpr int kShadowPack = 82;
constexpr int kType10ShadowPack = 121;
constexpr float kShadowHeight = -0.9f;

Bytes Shadow(float halfWidth, float halfLength, float centreZ) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({0, 0, 0, 1, 0, 0, 0, ""});
    AddDiscY(mesh, {0, kShadowHeight, centreZ}, halfWidth, halfLength, 24, material,
             Argb(160, 0, 0, 0), Argb(0, 0, 0, 0));
    return mesh.ToX(kWithColours);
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

void AddShadowPacks(PackSet& packs) {
    ModelPackContent& shadows = packs.model[kShadowPack];
    // Members no machine draws keep a generic shadow of type 0's size.
    for (int m = 0; m < 35; ++m) shadows.Set(m, NumberedName("SHADOW", m), Footprint(0, 0));
    struct Member {
        int member, type, form;
    };
    constexpr Member kMembers[] = {
        {10, 0, 0}, {9, 0, 1},  {8, 0, 2},  {15, 0, 3}, {17, 1, 0}, {16, 1, 1}, {20, 2, 0},
        {19, 2, 1}, {18, 2, 2}, {21, 2, 3}, {22, 3, 0}, {23, 4, 0}, {24, 4, 2}, {25, 5, 0},
        {27, 6, 0}, {26, 6, 1}, {34, 8, 0}, {33, 8, 1}, {32, 8, 2}, {30, 9, 0}, {31, 9, 1},
    };
    for (const Member& m : kMembers)
        shadows.Set(m.member, NumberedName("SHADOW", m.member), Footprint(m.type, m.form));
    // Type 0's four front tyre shadows, each on its own origin.
    for (int m = 11; m <= 14; ++m)
        shadows.Set(m, NumberedName("SHADOW", m), Shadow(FrontTyreWidth(0) * 0.6f, 3.8f, 0));
    packs.model[kType10ShadowPack].Set(0, "SHADOW0", Footprint(10, 0));
}

}  // namespace content

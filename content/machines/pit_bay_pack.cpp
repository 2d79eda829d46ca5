// Model pack 1: a pit bay per team for the machine select (floor, back wall and dividers in
// the team's colours, bays 100 apart so they join into one garage row), the light bar and
// tool racks every bay shares, and the showcase's pools of light under each machine.
#include "machines/machine_designs.h"
#include "model/mesh_builder.h"
#include "packs/pack_set.h"

namespace content {
namespace {

constexpr int kPitPack = 1;
constexpr float kHalfWidth = 49, kFront = 48, kBack = -46, kWallHeight = 44;

uint32_t Shade(uint32_t colour, float factor) {
    auto channel = [&](int shift) {
        const float v = float((colour >> shift) & 0xFF) * factor;
        return uint8_t(v > 255 ? 255 : v);
    };
    return Argb(255, channel(16), channel(8), channel(0));
}

Bytes PitBay(const Livery& livery) {
    MeshBuilder mesh;
    const int m = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    const uint32_t floor = Argb(255, 46, 48, 54);
    // Floor with a team-coloured apron line and a parking box under the machine.
    AddQuad(mesh, {-kHalfWidth, 0, kFront}, {2 * kHalfWidth, 0, 0}, {0, 0, kBack - kFront},
            {m, floor});
    AddQuad(mesh, {-kHalfWidth, 0.05f, kFront - 2}, {2 * kHalfWidth, 0, 0}, {0, 0, -2},
            {m, livery.main});
    for (const float x : {-20.0f, 19.0f})
        AddQuad(mesh, {x, 0.05f, 26}, {1, 0, 0}, {0, 0, -56}, {m, livery.second});
    AddQuad(mesh, {-20, 0.05f, -29}, {40, 0, 0}, {0, 0, -1}, {m, livery.second});
    // Back wall: the team colour below, a darker upper panel, a stripe between.
    AddQuad(mesh, {-kHalfWidth, 0, kBack}, {2 * kHalfWidth, 0, 0}, {0, 22, 0},
            {m, Shade(livery.main, 0.8f)});
    AddQuad(mesh, {-kHalfWidth, 22, kBack}, {2 * kHalfWidth, 0, 0}, {0, 3, 0},
            {m, livery.accent});
    AddQuad(mesh, {-kHalfWidth, 25, kBack}, {2 * kHalfWidth, 0, 0}, {0, kWallHeight - 25, 0},
            {m, Shade(livery.main, 0.35f)});
    // Team board on the wall.
    AddBox(mesh, {-24, 28, kBack}, {24, 38, kBack + 1}, {m, livery.second});
    AddBox(mesh, {-22, 30, kBack + 1}, {22, 36, kBack + 1.4f}, {m, livery.main});
    // Dividers between the bays, low enough to see the neighbours past them.
    for (const float x : {-kHalfWidth, kHalfWidth - 1})
        AddBox(mesh, {x, 0, kBack}, {x + 1, 12, -10}, {m, Argb(255, 90, 94, 102)});
    return mesh.ToX(kWithColours);
}

Bytes LightBar() {
    MeshBuilder mesh;
    const int m = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddBox(mesh, {-40, 40, -34}, {40, 42, -30}, {m, Argb(255, 60, 62, 70)});
    AddQuad(mesh, {-38, 39.9f, -30.5f}, {76, 0, 0}, {0, 0, -3}, {m, Argb(255, 250, 250, 235)});
    return mesh.ToX(kWithColours);
}

Bytes ToolRack() {
    MeshBuilder mesh;
    const int m = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    const uint32_t frame = Argb(255, 150, 30, 30), steel = Argb(255, 170, 174, 182);
    AddBox(mesh, {30, 0, -45}, {44, 16, -38}, {m, frame});
    for (int drawer = 0; drawer < 4; ++drawer) {
        const float y = 1.5f + 3.5f * float(drawer);
        AddBox(mesh, {31, y, -38}, {43, y + 2.8f, -37.6f}, {m, Shade(frame, 1.25f)});
        AddBox(mesh, {35, y + 1.1f, -37.6f}, {39, y + 1.7f, -37.2f}, {m, steel});
    }
    // A stack of spare tyres on the other side.
    for (int tyre = 0; tyre < 3; ++tyre)
        AddBox(mesh, {-44, 3.2f * float(tyre), -44}, {-36, 3.2f * float(tyre) + 3, -36},
               {m, Argb(255, 26, 26, 28)});
    return mesh.ToX(kWithColours);
}

// The turntable's light on the floor, a soft pool larger than the machine, so that its own
// shadow reads on a lit floor.
Bytes FloorSpot(float halfWidth, float halfLength) {
    MeshBuilder mesh;
    const int m = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddDiscY(mesh, {0, 0, 0}, halfWidth, halfLength, 32, m, Argb(255, 96, 106, 128),
             Argb(0, 0, 0, 0));
    return mesh.ToX(kWithColours);
}

}  // namespace

void AddPitBayPack(PackSet& packs) {
    ModelPackContent& pack = packs.model[kPitPack];
    pack.Set(0, "BAY0", PitBay(LiveryOf(0)));
    pack.Set(1, "TOOLRACK", ToolRack());
    for (int type = 1; type < kMachineTypesWithMeshes; ++type)
        pack.Set(type + 1, NumberedName("BAY", type), PitBay(LiveryOf(type)));
    pack.Set(12, "LIGHTBAR", LightBar());
    struct Spot {
        float halfWidth, halfLength;
    };
    // 13: machines 2, 8, 10, 11; 14: 3; 15: 1, 6; 16: 0, 5, 12..14; 17: 4, 7; 18: 9.
    constexpr Spot kSpots[6] = {{34, 46}, {36, 50}, {32, 44}, {33, 45}, {31, 43}, {35, 48}};
    for (int i = 0; i < 6; ++i)
        pack.Set(13 + i, NumberedName("SPOT", 13 + i),
                 FloorSpot(kSpots[i].halfWidth, kSpots[i].halfLength));
}

}  // namespace content

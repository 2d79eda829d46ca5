// The airships over courses 4, 5 and 6, the fly-over craft of course 3 with its two
// lamps, and a standing driver figure per machine type.
#include "model/mesh_builder.h"
#include "packs/pack_set.h"

namespace content {
namespace {

// ScenerySource in course_scenery.cpp writes this pack's number, and members 3, 4 and 5, as plain
// numbers into the fly-over's records. Changing the number here or the order of the members below
// means changing that text too.
constexpr int kCourseObjectPack = 83;

// Nose along +z: the gondola sits forward, the fins at the tail.
Bytes Airship(uint32_t hull, uint32_t trim) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddEllipsoid(mesh, {0, 0, 0}, {170, 160, 600}, 24, 12, {material, hull});
    AddBox(mesh, {-40, -200, 120}, {40, -140, 330}, {material, trim});
    AddBox(mesh, {-6, -280, -600}, {6, 280, -430}, {material, trim});
    AddBox(mesh, {-280, -6, -600}, {280, 6, -430}, {material, trim});
    return mesh.ToX(kWithNormals | kWithColours);
}

// Nose along -x, top +y.
Bytes FlyOverCraft() {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddEllipsoid(mesh, {0, 0, 0}, {110, 22, 26}, 16, 8, {material, Argb(255, 200, 205, 215)});
    AddTaperedBox(mesh, {-20, -3, -90}, {40, 3, 90}, 0, 20, 20,
                  {material, Argb(255, 90, 100, 120)});
    AddBox(mesh, {80, 0, -3}, {110, 45, 3}, {material, Argb(255, 180, 40, 40)});
    return mesh.ToX(kWithNormals | kWithColours);
}

// The offset along z is built into the mesh, so a lamp drawn with the craft's own transform lands
// beside the hull. At -4 with radius 6 it spans -10 to 2 in height and cuts through the wing's
// underside at -3.
Bytes Lamp(uint32_t colour, float z) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddEllipsoid(mesh, {10, -4, z}, {6, 6, 6}, 10, 6, {material, colour});
    return mesh.ToX(kWithNormals | kWithColours);
}

// About 18 units tall, feet at the origin, facing +z.
Bytes Driver(uint32_t suit) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    // Leg and arm are mirrored by the sign. The arm reaches in to 3.4 - 0.7 = 2.7 and the torso
    // out to 2.8, so they overlap by 0.1 and show no gap.
    for (float side : {-1.0f, 1.0f}) {
        AddBox(mesh, {side * 1.6f - 0.9f, 0, -0.9f}, {side * 1.6f + 0.9f, 8, 0.9f},
               {material, suit});
        AddBox(mesh, {side * 3.4f - 0.7f, 7.5f, -0.7f}, {side * 3.4f + 0.7f, 13.5f, 0.7f},
               {material, suit});
    }
    AddBox(mesh, {-2.8f, 8, -1.3f}, {2.8f, 14, 1.3f}, {material, suit});
    AddEllipsoid(mesh, {0, 16, 0}, {1.9f, 2.1f, 2.0f}, 12, 8, {material, Argb(255, 235, 235, 240)});
    // The front face at 2.1 stands 0.1 proud of the head, whose radius along z is 2.0.
    AddBox(mesh, {-1.5f, 15.6f, 1.4f}, {1.5f, 16.8f, 2.1f}, {material, Argb(255, 30, 40, 60)});
    return mesh.ToX(kWithNormals | kWithColours);
}

}  // namespace

// Member numbers are fixed by the Set calls: airships 0 to 2, craft 3, lamps 4 and 5, drivers from
// 6.
void AddCourseObjectPack(PackSet& packs) {
    ModelPackContent& objects = packs.model[kCourseObjectPack];
    objects.Set(0, "AIRSHIP_A", Airship(Argb(255, 205, 210, 220), Argb(255, 200, 60, 40)));
    objects.Set(1, "AIRSHIP_B", Airship(Argb(255, 220, 200, 150), Argb(255, 40, 70, 160)));
    objects.Set(2, "AIRSHIP_C", Airship(Argb(255, 170, 200, 190), Argb(255, 230, 180, 40)));
    objects.Set(3, "FLYOVER", FlyOverCraft());
    objects.Set(4, "FLYOVER_LAMP1", Lamp(Argb(255, 255, 60, 40), -40));
    objects.Set(5, "FLYOVER_LAMP2", Lamp(Argb(255, 60, 255, 90), 40));
    // The loop below reads types 0 to 10, filling members 6 to 16, so its bound and this array's
    // length must change together.
    const uint32_t suits[11] = {
        Argb(255, 30, 70, 190),  Argb(255, 200, 40, 40),  Argb(255, 240, 160, 20),
        Argb(255, 40, 160, 70),  Argb(255, 120, 60, 180), Argb(255, 230, 230, 230),
        Argb(255, 20, 160, 180), Argb(255, 180, 100, 40), Argb(255, 60, 60, 70),
        Argb(255, 220, 80, 150), Argb(255, 140, 150, 40)};
    for (int type = 0; type <= 10; ++type)
        objects.Set(6 + type, NumberedName("DRIVER", type), Driver(suits[type]));
}

}  // namespace content

// The machines' shapes as plain numbers: one design per type and form, blended for the
// form-change in-betweens, and the builders that turn a design into meshes.
#pragma once

#include <cstdint>

#include "model/mesh_builder.h"

namespace content {

// Every field is a float so that two designs blend field by field.
struct MachineDesign {
    // Main hull, nose (-z) to tail (+z); y is model space (ground at -1).
    float noseZ, tailZ, noseY, noseHalfWidth, noseHalfHeight;
    float hullHalfWidth, hullBottom, hullTop, tailHalfWidth, tailTop, widestAt;
    float hullLowShape, hullHighShape;
    // Cockpit bubble.
    float canopyZ, canopyLength, canopyHalfWidth, canopyHeight;
    // Side pods, mirrored.
    float podX, podHalfWidth, podHalfHeight, podY, podFrontZ, podRearZ;
    // Rear and front wings, end plates and pylons.
    float wingZ, wingY, wingHalfSpan, wingChord, wingPitch, plateHeight;
    float frontWingZ, frontWingY, frontWingHalfSpan, frontWingChord;
    // Tail fins, mirrored, and their outward lean.
    float finX, finZ, finHeight, finLean;
    // Booster nozzles: how far they stand out of the tail, and their radius.
    float nozzleLength, nozzleRadius;
};

constexpr int kMachineTypesWithMeshes = 11;

MachineDesign DesignOf(int type, int form);
MachineDesign Blend(const MachineDesign& a, const MachineDesign& b, float t);

// Team colours: main, second and accent, 0xAARRGGBB.
struct Livery {
    uint32_t main, second, accent;
};
Livery LiveryOf(int type);

// The body in one form: hull, pods, wings, fins, nozzles on the emitter points and pipes on
// the spark points. Paint materials come from the caller so that a reflection hull is the
// same vertices under another material. withGlass adds the cockpit bubble.
struct BodyPaints {
    Paint livery, second, accent, dark, metal, glass, hot;
};
void AddBody(MeshBuilder& mesh, int type, const MachineDesign& design, const BodyPaints& paints,
             bool withGlass, int ringPoints);
void AddCanopy(MeshBuilder& mesh, const MachineDesign& design, Paint glass, int ringPoints);
// Type 4/7's leaning front, from its pivot (0, 5, -1) of model space.
void AddFrontSection(MeshBuilder& mesh, int type, const BodyPaints& paints);
// Type 5's light bar over the nose.
void AddLightBar(MeshBuilder& mesh, const MachineDesign& design, Paint lamp);
// Type 8's centre spine and the vanes it opens while boosting.
void AddCentrePiece(MeshBuilder& mesh, const MachineDesign& design, Paint paint);
void AddBoostVanes(MeshBuilder& mesh, const MachineDesign& design, Paint paint);
// A tyre on its own axle at the origin: tread, sidewalls, rim and hub.
void AddTyre(MeshBuilder& mesh, float radius, float width, Paint rubber, Paint rim, int segments);
// A brake disc with its vent ring on the axle at the origin.
void AddDisc(MeshBuilder& mesh, float radius, Paint face, Paint vents);

// The nozzles the flames use (may reach past the emitter count) and the tyre width of a type.
int NozzleCount(int type);
float FrontTyreWidth(int type);
float RearTyreWidth(int type);

}  // namespace content

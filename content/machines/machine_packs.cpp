// The machines of types 0..10: form bodies, form-change in-betweens, reflection hulls, parts
// on their axles, far models and the team liveries they are painted in.
#include <algorithm>
#include <string>
#include <vector>

#include "machines/machine_designs.h"
#include "machines/machine_packs.h"
#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "race/car/machine_specs.h"

namespace content {
namespace {

// Every type's far model, in either pack, reads its livery from kFarTextures, where type N's
// picture is member N. Type 10's mesh goes to kHaulerFarPack because member 10 of kFarPack holds a
// second copy of type 9.
constexpr int kFarPack = 81;
constexpr int kHaulerFarPack = 120;
constexpr int kFarTextures = 107;
constexpr int kHaulerReflectionPack = 119;
constexpr int kBrakeLightPack = 122;
constexpr int kTyreSegments = 14;

// Radius and centre height belong together: 2.3 - 3.3 = -1, the ground of model space. Change one
// without the other and the far model's wheels float or sink.
constexpr float kTyreRadius = 3.3f;
constexpr float kTyreCentreY = 2.3f;

// Untextured material from 0xAARRGGBB. Each channel is divided by 255, so 150 becomes about 0.59;
// the alpha bits are ignored and opacity is fixed at 1.
MeshMaterial Plain(uint32_t argb, float power, float specular, float emissive = 0) {
    return {((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f, 1,
            power, specular, emissive, ""};
}

// The livery material is plain white and names a texture, because the main colour is painted into
// that picture by LiveryTexture; second and accent are material colours instead. The returned
// indices belong to this mesh and mean nothing in another one.
BodyPaints AddBodyMaterials(MeshBuilder& mesh, int type, const std::string& liveryFile) {
    const Livery livery = LiveryOf(type);
    BodyPaints p;
    p.livery.material = mesh.AddMaterial({1, 1, 1, 1, 28, 0.6f, 0, liveryFile});
    p.second.material = mesh.AddMaterial(Plain(livery.second, 20, 0.4f));
    p.accent.material = mesh.AddMaterial(Plain(livery.accent, 20, 0.4f, 0.15f));
    p.dark.material = mesh.AddMaterial(Plain(Argb(255, 30, 31, 35), 8, 0.15f));
    p.metal.material = mesh.AddMaterial(Plain(Argb(255, 150, 155, 165), 40, 0.8f));
    p.glass.material = mesh.AddMaterial(Plain(Argb(255, 20, 40, 70), 60, 1.0f));
    p.hot.material = mesh.AddMaterial(Plain(Argb(255, 255, 120, 40), 8, 0.2f, 0.8f));
    return p;
}

// Every paint the same environment material: a hull over exactly the body's vertices.
BodyPaints EnvironmentPaints(MeshBuilder& mesh) {
    const int env = mesh.AddMaterial({1, 1, 1, 1, 32, 1, 0, "ENV.png"});
    BodyPaints p;
    p.livery = p.second = p.accent = p.dark = p.metal = p.glass = p.hot = {env};
    return p;
}

Bytes Body(int type, const MachineDesign& design, bool glass) {
    MeshBuilder mesh;
    AddBody(mesh, type, design, AddBodyMaterials(mesh, type, "BODY.png"), glass, 16);
    return mesh.ToX(kWithNormals | kWithTexCoords);
}

// Must stay in step with Body: the same design, glass flag and 16 ring points, otherwise the hull
// no longer shares the body's vertices.
Bytes Reflection(int type, const MachineDesign& design, bool glass) {
    MeshBuilder mesh;
    AddBody(mesh, type, design, EnvironmentPaints(mesh), glass, 16);
    return mesh.ToX(kWithNormals | kWithTexCoords);
}

// Builds one small mesh: shape receives the empty mesh and the type's paints and adds the
// geometry, then the result is serialised. All seven materials are added even if the shape uses
// only one.
template <typename Shape>
Bytes Part(int type, Shape shape) {
    MeshBuilder mesh;
    shape(mesh, AddBodyMaterials(mesh, type, "BODY.png"));
    return mesh.ToX(kWithNormals | kWithTexCoords);
}

// The whole machine as one mesh for the far view: form 0 with 8 ring points instead of 16, the
// glass built in for every type, and the four wheels fixed in place rather than kept as parts.
Bytes Far(int type) {
    MeshBuilder mesh;
    // All far models share one texture pack, so the livery file is named by type here, while the
    // near bodies each find a BODY.png in their own pack.
    const BodyPaints paints = AddBodyMaterials(mesh, type, NumberedName("LIVERY", type) + ".png");
    AddBody(mesh, type, DesignOf(type, 0), paints, true, 8);
    const MachineSpec& spec = g_machineSpecs[type];
    for (int w = 0; w < 4; ++w) {
        // Remembers where this wheel's vertices begin, so that the move below shifts neither the
        // body nor the wheels already placed.
        const size_t first = mesh.VertexCount();
        const float half = (w < 2 ? FrontTyreWidth(type) : RearTyreWidth(type)) / 2;
        // The profile pairs a radius with a distance along the x axis: out from the hub, across
        // the tread and back to the hub, which closes both sides.
        AddLathe(mesh, {0, 0, 0}, {1, 0, 0},
                 {{0, -half, paints.metal}, {kTyreRadius, -half, paints.dark},
                  {kTyreRadius, half, paints.metal}, {0, half, paints.metal}},
                 8);
        // wheelPoints gives x and z only; the height is the same for all four wheels. Entries 0
        // and 1 are the front pair, as the width choice above assumes.
        const Vec3 at = {spec.wheelPoints[w][0], kTyreCentreY, spec.wheelPoints[w][1]};
        for (size_t v = first; v < mesh.VertexCount(); ++v)
            mesh.Vertices()[v].position = mesh.Vertices()[v].position + at;
    }
    return mesh.ToX(kWithNormals | kWithTexCoords);
}

Bytes LiveryTexture(int type) {
    const Livery livery = LiveryOf(type);
    // Rows run around the section (bottom, side, top 64, side, bottom), columns nose to tail.
    Canvas canvas(128, 128, ColourRgb(livery.main));
    // The first and last 14 rows are both the underside, since the section starts and ends at the
    // bottom. They need the same colour or a seam shows there.
    canvas.Fill(Rect(0, 0, 128, 14), Solid(Colour8(28, 29, 33)));
    canvas.Fill(Rect(0, 114, 128, 14), Solid(Colour8(28, 29, 33)));
    // The stripe covers rows 59 to 69, centred on the top at row 64. The accent lines at 55 to 57
    // and 71 to 73 leave two rows of main colour on either side, so any shift must be made to
    // both.
    canvas.Fill(Rect(0, 59, 128, 10), Solid(ColourRgb(livery.second)));
    canvas.Fill(Rect(0, 55, 128, 2), Solid(ColourRgb(livery.accent)));
    canvas.Fill(Rect(0, 71, 128, 2), Solid(ColourRgb(livery.accent)));
    // Side arrows sweeping back, and a roundel on each flank.
    for (int y : {32, 96}) {
        // Arrows start at columns 70, 79 and 88. Their arms are 5 wide at a step of 9, which
        // leaves 4 columns of main colour between them, and the last tip ends at 99.
        for (int k = 0; k < 3; ++k) {
            const float x = 70 + k * 9.0f;
            canvas.Fill(Polygon{{x, float(y - 9)}, {x + 5, float(y - 9)}, {x + 11, float(y)},
                                {x + 5, float(y + 9)}, {x, float(y + 9)}, {x + 6, float(y)}},
                        Solid(ColourRgb(livery.accent)));
        }
        // Painted in layers: disc, ring, then the slanting bar, which would vanish under the disc
        // if drawn first. The disc spans columns 35 to 57 and so stays clear of the arrows.
        canvas.Fill(Ellipse(46, float(y), 11, 11), Solid(ColourRgb(livery.second)));
        canvas.FillShape(Outline(Ellipse(46, float(y), 11, 11), 2),
                         Solid(ColourRgb(livery.accent)));
        canvas.Fill(ThickLine({40, float(y + 6)}, {52, float(y - 6)}, 3),
                    Solid(ColourRgb(livery.main)));
    }
    return EncodePng(canvas);
}

Bytes EnvironmentTexture() {
    // Sky over a dark horizon; alpha sets how strongly the hull reflects it. The hull covers
    // the whole body, so a glaze of about a quarter keeps the livery's colours.
    Canvas canvas(64, 64);
    canvas.Fill(Rect(0, 0, 64, 30),
                VerticalGradient(0, 30, Colour8(120, 170, 235, 60), Colour8(225, 235, 250, 80)));
    // The ground half is weaker than the sky: alpha falls from 50 to 35 of 255 (about 20% to 14%),
    // against 60 to 80 above the horizon.
    canvas.Fill(Rect(0, 30, 64, 34),
                VerticalGradient(30, 64, Colour8(60, 66, 80, 50), Colour8(20, 22, 28, 35)));
    return EncodePng(canvas);
}

// The form whose shape a form's body member carries: the lowest form naming that member, as
// the bodies are built. In-betweens and hulls take the shape the body really shows.
int ShapeForm(const MachinePackLayout& layout, int form) {
    // AddMachinePacks sets the bodies from form 3 down to 0, so the lowest form sharing a member
    // comes last. With type 9's members {0, 6, 6, 6}, forms 2 and 3 both give 1.
    for (int f = 0; f < form; ++f)
        if (layout.bodyMember[f] == layout.bodyMember[form]) return f;
    return form;
}

}  // namespace

const MachinePackLayout& MachinePacks(int type) {
    // Rows are indexed by type. A framesPack of -1 goes with a transitionCount of 0. Types 1 and 6
    // share reflection pack 8, using members 0 to 3 and 4 to 7 through their reflectionBase, so
    // neither range may grow.
    static const MachinePackLayout kLayouts[kMachineTypesWithMeshes] = {
        {100, 101, 5, 0, {2, 1, 0, 3}, 5, 6, {{1, 0}, {0, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 3}}, 6},
        {102, 103, 8, 0, {1, 0, 0, 0}, 20, 31, {{0, 1}, {2, 1}, {1, 0}}, 3},
        {104, 105, 11, 0, {2, 1, 0, 3}, 21, 32, {{1, 0}, {0, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 3}}, 6},
        {12, -1, 14, 0, {0, 0, 0, 0}, 22, 33, {}, 0},
        {106, 107, 17, 0, {1, 1, 2, 2}, 23, 34, {{0, 2}, {2, 0}}, 2},
        {108, 109, 20, 0, {1, 1, 0, 0}, 24, 35, {{0, 2}, {2, 0}}, 2},
        {110, 111, 8, 4, {1, 0, 0, 0}, 25, 31, {{0, 1}, {2, 1}, {1, 0}}, 3},
        {112, 113, 26, 0, {7, 7, 8, 8}, 26, 36, {{0, 2}, {2, 0}}, 2},
        {116, 117, 35, 0, {3, 0, 12, 12}, 27, 37, {{0, 1}, {2, 1}, {1, 0}, {1, 2}}, 4},
        {114, 115, 32, 0, {0, 6, 6, 6}, 28, 38, {{0, 2}, {2, 0}}, 2},
        {118, -1, kHaulerReflectionPack, 0, {0, 0, 0, 0}, 29, 39, {}, 0},
    };
    // No range check: type must be 0 to 10.
    return kLayouts[type];
}

// Works out the numbering from the layout each time instead of storing it, so the code that fills
// a pack and the code that reads it agree as long as both ask here.
MachineMembers MembersOf(int type) {
    const MachinePackLayout& layout = MachinePacks(type);
    MachineMembers m;
    if (type == 9) m.glass = 1;
    if (type == 10) m.glass = 5;
    if (type == 4) m.front = 0;
    if (type == 7) m.front = 6;
    // This member lies in the reflection pack, after the four form hulls at 0 to 3, so it is left
    // out of the used list below.
    if (type == 4 || type == 7) m.frontReflection = 4;
    if (type == 5) m.lightBar = 2;
    if (type == 8) {
        m.boostVanes = 1;
        m.centre = 2;
    }
    std::vector<int> used(std::begin(layout.bodyMember), std::end(layout.bodyMember));
    for (int fixed : {m.glass, m.front, m.lightBar, m.boostVanes, m.centre})
        if (fixed >= 0) used.push_back(fixed);
    // The parts on their axles take the first free members, in this order.
    auto next = [&] {
        // Searches from 0 each time and so fills gaps. Type 8 uses 0, 1, 2, 3 and 12 already; its
        // parts take 4 to 9 and its two extra tyres 10 and 11.
        int member = 0;
        while (std::find(used.begin(), used.end(), member) != used.end()) ++member;
        used.push_back(member);
        return member;
    };
    // The order decides the numbers: inserting or swapping a part renumbers those after it.
    for (int* part : {&m.tyreFront, &m.tyreRear, &m.shaft, &m.suspensionBox, &m.disc, &m.discGlow})
        *part = next();
    if (type == 8) {
        m.tyreTucked = next();
        m.tyreToed = next();
    }
    return m;
}

// Nine in-betweens per transition, frame 0 to 8: transition 2, frame 4 is member 22.
int FramesMember(int transition, int frame) {
    return transition * 9 + frame;
}

// Must name the same types that MembersOf gives a glass member, since their bodies and hulls are
// built without the bubble.
bool HasSeparateGlass(int type) {
    return type == 9 || type == 10;
}

// Fills the packs type by type: bodies and loose parts, then in-betweens, reflection hulls,
// textures and the far model. Layout and member numbers come from MachinePacks and MembersOf, so
// nothing here picks a member for a loose part by hand.
void AddMachinePacks(PackSet& packs) {
    ModelPackContent& far = packs.model[kFarPack];
    far.texturePack = kFarTextures;
    packs.texture[kFarTextures].name = "MDL81";
    for (int type = 0; type < kMachineTypesWithMeshes; ++type) {
        const MachinePackLayout& layout = MachinePacks(type);
        const bool glassInBody = !HasSeparateGlass(type);
        const MachineMembers members = MembersOf(type);
        ModelPackContent& bodies = packs.model[layout.bodyPack];
        bodies.texturePack = layout.bodyTextures;
        auto take = [&](int member, const std::string& name, Bytes bytes) {
            bodies.Set(member, name, std::move(bytes));
        };
        // Each distinct body member, shaped as the lowest form that names it.
        for (int form = 3; form >= 0; --form)
            take(layout.bodyMember[form], NumberedName("BODY_F", form),
                 Body(type, DesignOf(type, form), glassInBody));
        if (HasSeparateGlass(type)) {
            take(members.glass, "GLASS", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                     AddCanopy(mesh, DesignOf(type, 0), p.glass, 12);
                 }));
        }
        if (type == 4 || type == 7)
            take(members.front, "FRONT", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                     AddFrontSection(mesh, type, p);
                 }));
        if (type == 5)
            take(members.lightBar, "LIGHT_BAR", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                     AddLightBar(mesh, DesignOf(type, 0), p.hot);
                 }));
        if (type == 8) {
            take(members.boostVanes, "BOOST_VANES", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                     AddBoostVanes(mesh, DesignOf(type, 2), p.accent);
                 }));
            take(members.centre, "CENTRE", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                     AddCentrePiece(mesh, DesignOf(type, 0), p.second);
                 }));
        }
        take(members.tyreFront, "TYRE_FRONT", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                      AddTyre(mesh, kTyreRadius, FrontTyreWidth(type), p.dark, p.metal, kTyreSegments);
                  }));
        take(members.tyreRear, "TYRE_REAR", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                      AddTyre(mesh, kTyreRadius, RearTyreWidth(type), p.dark, p.metal, kTyreSegments);
                  }));
        take(members.shaft, "SHAFT", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                      AddLathe(mesh, {0, 0, 0}, {1, 0, 0},
                               {{0, -3, p.metal}, {0.6f, -3, p.metal}, {0.6f, 3, p.metal}, {0, 3, p.metal}},
                               8);
                  }));
        take(members.suspensionBox, "SUSPENSION_BOX", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                      AddLoft(mesh,
                              {Section({0, 0, -1.5f}, {1, 0, 0}, {0, 1, 0}, 1, 1, 6, 6, 8),
                               Section({0, 0, 1.5f}, {1, 0, 0}, {0, 1, 0}, 1, 1, 6, 6, 8)},
                              p.dark);
                  }));
        take(members.disc, "DISC", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                      AddDisc(mesh, 2.0f, p.metal, p.dark);
                  }));
        // Same shape and radius as DISC, with the emissive paint on both face and vents, so it can
        // take the disc's place exactly.
        take(members.discGlow, "DISC_GLOW", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                      AddDisc(mesh, 2.0f, p.hot, p.hot);
                  }));

        if (type == 8) {
            // The tucked-in tyres of form 1 and the toed-out ones of form 0.
            take(members.tyreTucked, "TYRE_TUCKED", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                          AddTyre(mesh, kTyreRadius, 3.0f, p.dark, p.accent, kTyreSegments);
                      }));
            take(members.tyreToed, "TYRE_TOED", Part(type, [&](MeshBuilder& mesh, const BodyPaints& p) {
                          AddTyre(mesh, kTyreRadius, 4.8f, p.dark, p.metal, kTyreSegments);
                      }));
        }

        // The test must come before the pack is looked up, because types 3 and 10 have -1 here.
        if (layout.framesPack >= 0) {
            ModelPackContent& frames = packs.model[layout.framesPack];
            frames.texturePack = layout.bodyTextures;
            for (int t = 0; t < layout.transitionCount; ++t)
                for (int k = 0; k < 9; ++k) {
                    // The blend runs from 0.1 to 0.9; the ends are the form bodies themselves.
                    // ShapeForm makes it start and end on the shapes really shown: type 9's 0 to 2
                    // heads for form 1's design, and type 1's 2 to 1 gives nine equal frames.
                    const MachineDesign shape =
                        Blend(DesignOf(type, ShapeForm(layout, layout.transitions[t][0])),
                              DesignOf(type, ShapeForm(layout, layout.transitions[t][1])), float(k + 1) / 10.0f);
                    frames.Set(FramesMember(t, k), NumberedName("MORPH", t) + NumberedName("_", k),
                               Body(type, shape, glassInBody));
                }
        }

        ModelPackContent& reflections = packs.model[layout.reflectionPack];
        reflections.texturePack = layout.reflectionTextures;
        // Types 3 and 10 show one body in every form and need one hull. The others get a hull per
        // form, even where two forms share a body, so a hull is found by reflectionBase + form.
        const int reflectionForms = type == 3 || type == 10 ? 1 : 4;
        for (int form = 0; form < reflectionForms; ++form)
            reflections.Set(layout.reflectionBase + form, NumberedName("REFLECT_T", type) + NumberedName("_F", form),
                            Reflection(type, DesignOf(type, ShapeForm(layout, form)), glassInBody));
        if (type == 4 || type == 7)
            reflections.Set(members.frontReflection, "REFLECT_FRONT", Part(type, [&](MeshBuilder& mesh, const BodyPaints&) {
                                AddFrontSection(mesh, type, EnvironmentPaints(mesh));
                            }));
        packs.texture[layout.reflectionTextures].name = "MDL" + std::to_string(layout.reflectionPack);
        packs.texture[layout.reflectionTextures].Set(0, "ENV", EnvironmentTexture());

        packs.texture[layout.bodyTextures].name = "MDL" + std::to_string(layout.bodyPack);
        packs.texture[layout.bodyTextures].Set(0, "BODY", LiveryTexture(type));
        // The livery is stored twice, here under the name that Far asks for and above as BODY for
        // the near meshes.
        packs.texture[kFarTextures].Set(type, NumberedName("LIVERY", type), LiveryTexture(type));
        if (type == 10) {
            packs.model[kHaulerFarPack].texturePack = kFarTextures;
            packs.model[kHaulerFarPack].Set(0, "FAR10", Far(type));
        } else {
            far.Set(type, NumberedName("FAR", type), Far(type));
        }
    }
    // Type 9's far model stands in for row 10 of the far pack.
    far.Set(10, "FAR10", Far(9));
    packs.model[kBrakeLightPack].Set(0, "BRAKE_LIGHT", [] {
        MeshBuilder mesh;
        const int glow = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
        // Placed from type 10's form 0: each disc sits 2 in from the tail's edge and 0.2 behind
        // it, so it does not lie in the same plane as the tail.
        const MachineDesign d = DesignOf(10, 0);
        for (float side : {-1.0f, 1.0f})
            AddDiscZ(mesh, {side * (d.tailHalfWidth - 2.0f), 4.5f, d.tailZ + 0.2f}, 1.4f, 12, glow,
                     Argb(255, 255, 40, 30), Argb(0, 120, 0, 0));
        // The red and its fade to zero alpha live in the vertex colours, so this mesh is written
        // with colours instead of normals and texture coordinates.
        return mesh.ToX(kWithColours);
    }());
}

}  // namespace content

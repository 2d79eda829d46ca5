// Type 0's machine: the four form bodies, the form-change in-betweens, the reflection
// overlays and the parts, with its team-coloured texture and its environment texture.
// Stand-ins of the right size and orientation until the machines get their own models.
#include <algorithm>

#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"

namespace content {
namespace {

constexpr int kBodyPack = 100;
constexpr int kInBetweenPack = 101;
constexpr int kReflectionPack = 5;
constexpr int kBodyTextures = 5;
constexpr int kReflectionTextures = 6;

// The shape values that differ between the forms; in-betweens blend them.
struct BodyShape {
    float wingHeight, wingHalfWidth, canopyTop, podOuter, noseTaper;
};

// Forms 0 normal, 1 transformed, 2 boost, 3 second-stage boost.
constexpr BodyShape kForms[4] = {
    {11.0f, 15.0f, 10.0f, 13.0f, 10.0f},
    {8.0f, 17.5f, 9.0f, 15.0f, 14.0f},
    {13.0f, 16.0f, 9.5f, 13.5f, 12.0f},
    {14.0f, 17.5f, 9.0f, 14.5f, 15.0f},
};

BodyShape Blend(const BodyShape& a, const BodyShape& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {mix(a.wingHeight, b.wingHeight), mix(a.wingHalfWidth, b.wingHalfWidth),
            mix(a.canopyTop, b.canopyTop), mix(a.podOuter, b.podOuter),
            mix(a.noseTaper, b.noseTaper)};
}

// The hull: every panel a reflection overlay covers, in the same vertices as the body.
void AddHull(MeshBuilder& mesh, const BodyShape& s, Paint paint) {
    AddTaperedBox(mesh, {-10, 0.5f, -33}, {10, 6, 28}, 2.5f, s.noseTaper, 2, paint);
    for (float side : {-1.0f, 1.0f}) {
        const float inner = 10 * side, outer = s.podOuter * side;
        AddBox(mesh, {std::min(inner, outer), 1, -10}, {std::max(inner, outer), 5, 18}, paint);
    }
    AddBox(mesh, {-s.wingHalfWidth, s.wingHeight, 23}, {s.wingHalfWidth, s.wingHeight + 1.5f, 30},
           paint);
    AddBox(mesh, {-15, 0.5f, -33}, {15, 1.6f, -28}, paint);
}

Bytes Body(const BodyShape& s) {
    MeshBuilder mesh;
    const int paint = mesh.AddMaterial({1, 1, 1, 1, 24, 0.5f, 0, "BODY.png"});
    const int dark = mesh.AddMaterial({0.12f, 0.12f, 0.13f, 1, 8, 0.1f, 0, ""});
    const int glass = mesh.AddMaterial({0.1f, 0.2f, 0.35f, 1, 40, 0.8f, 0, ""});
    AddHull(mesh, s, {paint});
    AddTaperedBox(mesh, {-4.5f, 6, -8}, {4.5f, s.canopyTop, 10}, 1.5f, 6, 2, {glass});
    for (float side : {-1.0f, 1.0f})
        AddBox(mesh, {side * 6 - 0.6f, 6, 25}, {side * 6 + 0.6f, s.wingHeight, 27}, {dark});
    // Stand-in wheels on the wheel points; the machine drawing adds the real ones.
    for (float side : {-1.0f, 1.0f}) {
        AddCylinderX(mesh, {side * 15.5f, 2.3f, -24.16f}, 3.3f, 4.5f, 16, {dark});
        AddCylinderX(mesh, {side * 16.4f, 2.3f, 21.03f}, 3.3f, 5.5f, 16, {dark});
    }
    return mesh.ToX(kWithNormals | kWithTexCoords);
}

Bytes ReflectionOverlay(const BodyShape& s) {
    MeshBuilder mesh;
    const int env = mesh.AddMaterial({1, 1, 1, 1, 32, 1, 0, "ENV.png"});
    AddHull(mesh, s, {env});
    return mesh.ToX(kWithNormals | kWithTexCoords);
}

Bytes Part(void (*shape)(MeshBuilder&, Paint)) {
    MeshBuilder mesh;
    const int dark = mesh.AddMaterial({0.15f, 0.15f, 0.16f, 1, 8, 0.2f, 0, ""});
    shape(mesh, {dark});
    return mesh.ToX(kWithNormals);
}

Bytes BodyTexture() {
    // Team colours: white with a deep blue band and an orange pin stripe.
    Canvas canvas(64, 64, Colour8(236, 238, 242));
    canvas.Fill(Rect(0, 20, 64, 18), Solid(Colour8(24, 60, 170)));
    canvas.Fill(Rect(0, 40, 64, 4), Solid(Colour8(245, 130, 20)));
    canvas.FillShape({Rect(0, 0, 64, 1), Rect(0, 63, 64, 1), Rect(0, 0, 1, 64), Rect(63, 0, 1, 64)},
                     Solid(Colour8(180, 184, 192)));
    return EncodePng(canvas);
}

Bytes EnvironmentTexture() {
    // Sky over a dark horizon; alpha sets how strongly the hull reflects it.
    Canvas canvas(64, 64);
    canvas.Fill(Rect(0, 0, 64, 30),
                VerticalGradient(0, 30, Colour8(120, 170, 235, 110), Colour8(225, 235, 250, 140)));
    canvas.Fill(Rect(0, 30, 64, 34),
                VerticalGradient(30, 64, Colour8(60, 66, 80, 90), Colour8(20, 22, 28, 60)));
    return EncodePng(canvas);
}

}  // namespace

void AddMachinePacks(PackSet& packs) {
    ModelPackContent& bodies = packs.model[kBodyPack];
    bodies.texturePack = kBodyTextures;
    // Members 0..3 are forms 2, 1, 0, 3.
    const int formOfMember[4] = {2, 1, 0, 3};
    for (int m = 0; m < 4; ++m)
        bodies.Set(m, NumberedName("BODY_F", formOfMember[m]), Body(kForms[formOfMember[m]]));
    bodies.Set(4, "TYRE_FRONT", Part([](MeshBuilder& mesh, Paint p) {
                   AddCylinderX(mesh, {0, 0, 0}, 3.3f, 4.5f, 16, p);
               }));
    bodies.Set(5, "TYRE_REAR", Part([](MeshBuilder& mesh, Paint p) {
                   AddCylinderX(mesh, {0, 0, 0}, 3.3f, 5.5f, 16, p);
               }));
    bodies.Set(6, "SHAFT", Part([](MeshBuilder& mesh, Paint p) {
                   AddCylinderX(mesh, {0, 0, 0}, 0.6f, 6, 8, p);
               }));
    bodies.Set(7, "SUSPENSION_BOX", Part([](MeshBuilder& mesh, Paint p) {
                   AddBox(mesh, {-1, -1, -1.5f}, {1, 1, 1.5f}, p);
               }));

    // Six transitions of nine in-betweens: (from form, to form).
    const int transitions[6][2] = {{1, 0}, {0, 1}, {2, 1}, {3, 1}, {0, 2}, {2, 3}};
    ModelPackContent& inBetweens = packs.model[kInBetweenPack];
    inBetweens.texturePack = kBodyTextures;
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 9; ++k) {
            const BodyShape shape =
                Blend(kForms[transitions[t][0]], kForms[transitions[t][1]], float(k + 1) / 10.0f);
            inBetweens.Set(t * 9 + k, NumberedName("MORPH", t) + NumberedName("_", k), Body(shape));
        }

    ModelPackContent& reflections = packs.model[kReflectionPack];
    reflections.texturePack = kReflectionTextures;
    for (int form = 0; form < 4; ++form)
        reflections.Set(form, NumberedName("REFLECT_F", form), ReflectionOverlay(kForms[form]));

    packs.texture[kBodyTextures].name = "MDL100";
    packs.texture[kBodyTextures].Set(0, "BODY", BodyTexture());
    packs.texture[kReflectionTextures].name = "MDL5";
    packs.texture[kReflectionTextures].Set(0, "ENV", EnvironmentTexture());
}

}  // namespace content

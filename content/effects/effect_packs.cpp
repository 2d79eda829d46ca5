// Booster flames, ring flames, wheel dust, exhaust puffs and backfire flashes (additive,
// unlit), and their textures with the smoke-trail and mark textures.
#include <cmath>

#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"

namespace content {
namespace {

constexpr int kEffectPack = 48;
constexpr int kEffectTextures = 55;

struct FlameColour {
    uint8_t r, g, b;
};

uint32_t Opaque(FlameColour c, float scale = 1.0f) {
    return Argb(255, uint8_t(c.r * scale), uint8_t(c.g * scale), uint8_t(c.b * scale));
}

// A plume along +z: bright core, transparent tip. A flame drawn from inside its nozzle starts
// with a throat of full width, so that it leaves the nozzle at full width.
Bytes Flame(FlameColour colour, float length, float radius, float throat = 0) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    if (throat > 0)
        AddLathe(mesh, {0, 0, 0}, {0, 0, 1},
                 {{radius * 0.45f, 0, {material, Argb(255, 255, 255, 255)}},
                  {radius, 0, {material, Opaque(colour)}},
                  {radius, throat, {material, Opaque(colour)}}},
                 12);
    AddConeZ(mesh, {0, 0, throat}, radius, length, 12, material, Opaque(colour), Argb(0, 0, 0, 0));
    AddConeZ(mesh, {0, 0, throat}, radius * 0.45f, length * 0.6f, 8, material,
             Argb(255, 255, 255, 255), Argb(0, 0, 0, 0));
    return mesh.ToX(kWithColours);
}

Bytes Ring(FlameColour colour) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    AddTorusZ(mesh, {0, 0, 0}, 4.0f, 0.6f, 24, {material, Opaque(colour)});
    return mesh.ToX(kWithColours);
}

Bytes Billboard(float halfSize, const char* texture, uint32_t colour) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, texture});
    AddBillboard(mesh, {0, 0, 0}, halfSize, {material, colour});
    return mesh.ToX(kWithTexCoords | kWithColours);
}

Bytes SoftSpot(int size, Colour colour) {
    Canvas canvas(size, size);
    const float r = size / 2.0f;
    canvas.FillAll(RadialGlow(r, r, r, r, colour, Falloff::kSmooth));
    return EncodePng(canvas);
}

// Tileable across u (four repeats around the trail's tube); v runs from the trail's old end
// (0) to the nozzle (1), so the streak fades toward v = 0.
Bytes Streak(int waves, float phase) {
    Canvas canvas(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = x / 64.0f, v = y / 63.0f;
            const float ripple = 0.65f + 0.35f * std::sin(6.2831853f * (u * waves + phase));
            canvas.Set(x, y, {1, 1, 1, ripple * v * (0.4f + 0.6f * v)});
        }
    return EncodePng(canvas);
}

// A wider, flatter glow than the puff: the dust's later frames, as the cloud thins out.
Bytes Haze(int size) {
    Canvas canvas(size, size);
    const float r = size / 2.0f;
    canvas.FillAll(RadialGlow(r, r, r, r, {1, 1, 1, 0.7f}, Falloff::kSquared));
    return EncodePng(canvas);
}

Bytes Burst() {
    Canvas canvas(64, 64);
    canvas.FillAll(RadialGlow(32, 32, 30, 30, Colour8(255, 240, 200), Falloff::kSmooth));
    for (int i = 0; i < 64; ++i) {
        canvas.Blend(i, 32, {1, 1, 1, 1}, 1 - std::fabs(i - 32) / 32.0f);
        canvas.Blend(32, i, {1, 1, 1, 1}, 1 - std::fabs(i - 32) / 32.0f);
    }
    return EncodePng(canvas);
}

}  // namespace

void AddEffectPacks(PackSet& packs) {
    ModelPackContent& effects = packs.model[kEffectPack];
    effects.texturePack = kEffectTextures;
    auto set = [&](int member, Bytes bytes) {
        effects.Set(member, NumberedName("FX", member), std::move(bytes));
    };
    // Flame sets of three flicker variants: the main plume (A) and the short wide bursts.
    // Types 0 and 8 draw theirs from 6 units inside the nozzle (7.5 at their scale of 0.85).
    struct FlameSet {
        int first;
        FlameColour colour;
        float length, radius, throat;
    };
    constexpr float kInsideNozzle = 7.5f;
    const FlameSet sets[] = {
        {0, {90, 150, 255}, 15, 2.5f, kInsideNozzle},  {3, {120, 180, 255}, 8, 3.2f, kInsideNozzle},
        {6, {160, 210, 255}, 6, 3.6f, kInsideNozzle},  {9, {255, 140, 40}, 15, 2.5f, 0},
        {12, {255, 170, 60}, 8, 3.2f, 0},              {15, {255, 200, 90}, 6, 3.6f, 0},
        {18, {80, 255, 120}, 15, 2.5f, 0},             {21, {140, 255, 170}, 6, 3.6f, 0},
        {24, {200, 90, 255}, 15, 2.5f, kInsideNozzle}, {27, {220, 150, 255}, 6, 3.6f, kInsideNozzle},
        {30, {255, 60, 50}, 15, 2.5f, 0},              {33, {255, 110, 80}, 8, 3.2f, 0},
    };
    const float flicker[3] = {1.0f, 0.88f, 1.12f};
    for (const FlameSet& s : sets)
        for (int v = 0; v < 3; ++v)
            set(s.first + v, Flame(s.colour, s.length * flicker[v], s.radius, s.throat));
    // Ignition frames of types 3 and 5 (even and odd nozzles) and the steady frames.
    for (int i = 0; i < 16; ++i)
        set(36 + i, Flame({255, 220, 80}, 2.5f + 0.3f * (i % 8), 1.2f + 0.1f * (i % 8)));
    for (int i = 0; i < 5; ++i) set(52 + i, Flame({255, 200, 60}, 5.0f * flicker[i % 3], 1.5f));
    for (int m : {57, 58, 59, 60, 61, 62, 63, 64, 66, 67, 68, 69,
                  70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 95, 96})
        set(m, Billboard(1.0f, "PUFF.png", Argb(255, 80, 80, 80)));
    set(65, Ring({120, 190, 255}));
    // Warm pale dust, softer and fainter frame by frame.
    for (int k = 0; k < 15; ++k) {
        const uint8_t fade = uint8_t(200 - k * 12);
        set(80 + k, Billboard(3.0f + 2.0f * k / 14.0f, k < 7 ? "PUFF.png" : "HAZE.png",
                              Argb(255, fade, uint8_t(fade * 0.9f), uint8_t(fade * 0.75f))));
    }
    // Hot blue-grey exhaust haze, bright enough to read at its small drawn scales.
    set(97, Billboard(36.0f, "PUFF.png", Argb(255, 175, 190, 230)));
    for (int k = 0; k < 10; ++k) {
        const uint8_t fade = uint8_t(255 - k * 22);
        set(98 + k, Billboard(4.0f - 2.0f * k / 9.0f, "FLASH.png",
                              Argb(255, fade, uint8_t(fade * 0.85f), uint8_t(fade * 0.5f))));
    }

    PackContent& textures = packs.texture[kEffectTextures];
    for (int m = 0; m <= 24; ++m)
        textures.Set(m, NumberedName("SPARE", m), SoftSpot(32, {1, 1, 1, 1}));
    textures.Set(0, "PUFF", SoftSpot(64, {1, 1, 1, 1}));
    textures.Set(1, "FLASH", Burst());
    textures.Set(2, "HAZE", Haze(64));
    textures.Set(3, "STREAK_A", Streak(1, 0.0f));
    textures.Set(4, "STREAK_B", Streak(2, 0.25f));
    textures.Set(5, "STREAK_C", Streak(3, 0.5f));
    textures.Set(8, "MARK_A", SoftSpot(32, {1, 1, 1, 1}));
    textures.Set(24, "MARK_B", SoftSpot(32, {1, 1, 1, 1}));
}

}  // namespace content

/*
 * Queues the booster flames of one car, or feeds its smoke trails, from the car's step counters.
 * DrawMachineFlames settles once whether the car carries trails, then hands it to the drawer for
 * its machine type. Types 0, 2, 4, 7 and 8 fill three flame tiers and pass them with their nozzle
 * points to DrawTiers; types 3, 5 and 9 queue their meshes directly. Positions are relative to the
 * car's matrix on top of the stack, and each drawer pops what it pushes.
 */
#include "race/machine/machine_flames.h"

#include <cstdint>

#include "options/option_data.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/effects/smoke_trails.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

namespace {

constexpr int kFlamePack = 48;
constexpr MeshId kRingFlame = MakeMeshId(kFlamePack, 65);
constexpr float kFlameLight = 0.09f;
constexpr int kTiers = 3;

// Flame sets: three variants each, from their first member.
struct FlameSets {
    int a, b, c;
};
constexpr FlameSets kType0Sets = {0, 3, 6};
constexpr FlameSets kType2Sets = {9, 12, 15};
constexpr FlameSets kType4Sets = {18, 18, 21};
constexpr FlameSets kType8Sets = {24, 24, 27};
constexpr int kType9Sets[2] = {30, 33};
constexpr int kIgnitionEven = 36, kIgnitionOdd = 44, kSteady = 52;

// The flicker has its own generator: a frame's drawing must not move the race's sequence,
// which replays depend on, by the number of frames drawn.
uint32_t g_flickerState = 12345;
// The upper 16 bits are taken because the low bits of such a generator repeat in short cycles.
// range must be above 0, as it divides; the result lies in 0 to range - 1.
int Flicker(int range) {
    g_flickerState = g_flickerState * 1103515245u + 12345u;
    return int((g_flickerState >> 16) % uint32_t(range));
}

// Pick(9) gives member 9, 10 or 11. The tier drawers pick before calling DrawTiers, so all nozzles
// of a tier show the same variant in a frame.
MeshId Pick(int firstMember) {
    return MakeMeshId(kFlamePack, firstMember + Flicker(3));
}

struct Tier {
    // 0 leaves the tier undrawn; in tier 2 of a car with trails it also means that the trail has
    // ended.
    MeshId mesh = 0;
    float xy = 1, z = 1;
};

struct Nozzle {
    float x, y, z;
};

Nozzle Point(const MachineSpec& spec, int i, float dz) {
    return {spec.emitterPoints[i][0], spec.emitterPoints[i][1], spec.emitterPoints[i][2] + dz};
}

void QueueGlowing(MeshId mesh) {
    QueueMesh(mesh);
    QueueLitMesh(mesh, kFlameLight);
}

// Draws the tiers at each nozzle; tier 2 of a car with trails becomes a trail point.
// spin[i] is tier i's turn per boost step on the first nozzle (negated on the second).
void DrawTiers(const CCarState& car, const Nozzle* nozzles, int count, const Tier (&tiers)[kTiers],
               float baseScale, const float (&spin)[kTiers], bool alternate, bool trails) {
    PushMatrix();
    for (int i = 0; i < kTiers; ++i)
        for (int n = 0; n < count; ++n) {
            const Tier& tier = tiers[i];
            PushMatrix();
            TranslateMatrix(nozzles[n].x, nozzles[n].y, nozzles[n].z);
            ScaleMatrixUniform(baseScale);
            ScaleMatrix(tier.xy, tier.xy, tier.z);
            // With a spin of -0.02, boost step 50 turns the first nozzle by -1 radian and, if
            // alternate is set, the second by +1: a mirrored pair.
            const float sign = alternate && n % 2 == 1 ? -1.0f : 1.0f;
            RotateMatrixZ(float(car.boostCounter) * spin[i] * sign);
            // With trails, tier 2's mesh is only a signal: present, it adds a trail point; absent,
            // it asks for the slot to be cleared. Tiers 0 and 1 are still drawn as flames.
            if (tier.mesh != 0 && (i != 2 || !trails)) {
                QueueGlowing(tier.mesh);
            } else if (i == 2 && trails && tier.mesh != 0) {
                // The scales above stretch this offset too: base 0.85 and tier length 2 put the
                // point 5 * 2 * 0.85 = 8.5 from the nozzle.
                TranslateMatrix(0, 0, 5);
                GetSmokeManager().AddPoint(car.smokeTrailSlots[n], *GetTopMatrix(), {0, 0, 0},
                                           car.afterglowCounter);
            } else if (i == 2 && trails) {
                GetSmokeManager().RequestClear(car.smokeTrailSlots[n]);
            }
            PopMatrix();
        }
    PopMatrix();
}

void DrawRing(float x, float y, float z, float turn, float scale) {
    PushMatrix();
    TranslateMatrix(x, y, z);
    RotateMatrixZ(turn);
    ScaleMatrixUniform(scale);
    QueueGlowing(kRingFlame);
    PopMatrix();
}

// The main flame's first 30 steps: it widens from nothing while its length falls from 3 to 1.
void GrowMainFlame(Tier& tier, int age) {
    // At age 15 the flame has half its width and length 2. From age 30 the tier keeps the size the
    // caller gave it.
    if (age >= 30) return;
    const float t = float(age) * 0.0333333f;
    tier.xy = t;
    tier.z = 3 - 2 * t;
}

// A short wide burst that narrows and lengthens over 15 steps.
void Burst(Tier& tier, int first, int age) {
    // Age 3 gives width 4 and length 0.2. Past the burst the tier is left alone, so it vanishes
    // unless the caller set a mesh.
    if (age >= 15) return;
    const float t = float(age) * 0.0666667f;
    tier.mesh = Pick(first);
    tier.xy = 5 - 5 * t;
    tier.z = t;
}

void DrawType0Or8(CCarState& car, bool trails) {
    const MachineSpec& spec = g_machineSpecs[car.machineType];
    const bool six = car.machineType == 0;
    const FlameSets& sets = six ? kType0Sets : kType8Sets;
    // Only type 0 has a second stage here; it moves the flames from emitter points 0 and 1 to
    // points 2 and 3.
    const bool second = six && car.secondStageCounter > 0;
    const Nozzle nozzles[2] = {Point(spec, second ? 2 : 0, -6), Point(spec, second ? 3 : 1, -6)};
    float base = 0.85f;
    Tier tiers[kTiers];
    if (!six) tiers[0].xy = tiers[1].xy = tiers[2].xy = 0.5f, tiers[0].z = tiers[1].z = tiers[2].z = 1.5f;
    if (car.boostCounter > 0) {
        if (second) tiers[0].mesh = Pick(sets.c), tiers[1].mesh = Pick(sets.b);
        tiers[2].mesh = Pick(sets.a);
        Burst(tiers[0], sets.c, car.boostCounter);
        GrowMainFlame(tiers[2], car.boostCounter);
        if (second) {
            base = 1.0f;
            // Runs after Burst and GrowMainFlame so that its sizes win. At second-stage step 5 the
            // widths are 2.5, 2 and 0.25, the lengths 0.5, 0.5 and 2.5.
            if (car.secondStageCounter < 10) {
                const float t = float(car.secondStageCounter) * 0.1f;
                tiers[0].xy = 4 - 3 * t;
                tiers[1].xy = 3 - 2 * t;
                tiers[0].z = tiers[1].z = t;
                const float u = float(car.secondStageCounter) * 0.05f;
                tiers[2].xy = u;
                tiers[2].z = 3 - 2 * u;
            }
        }
    } else if (trails && car.afterglowCounter > 0) {
        // Never drawn, as trails is set: the mesh makes DrawTiers go on adding points after the
        // boost until the afterglow runs out.
        tiers[2].mesh = Pick(sets.a);
    }
    DrawTiers(car, nozzles, 2, tiers, base, {-0.02f, 0.02f, -0.02f}, true, trails);
    // The rings fill the gap between passing the threshold and the start of the second stage.
    if (!six || car.secondStageCounter != 0 || car.boostCounter <= spec.secondStageThreshold) return;
    const float ring = RingFlameScale(car.boostCounter, spec.secondStageThreshold);
    DrawRing(-10.3f, 9.52f, 26.0f, float(car.boostCounter) * 0.03f, ring);
    DrawRing(10.3f, 9.52f, 26.0f, float(car.boostCounter) * -0.03f, ring);
}

void DrawType2(CCarState& car, bool trails) {
    const MachineSpec& spec = g_machineSpecs[2];
    const bool second = car.secondStageCounter > 0;
    Nozzle nozzles[4];
    for (int i = 0; i < 4; ++i) nozzles[i] = Point(spec, i, second ? 1.5f : 0);
    Tier tiers[kTiers];
    if (car.boostCounter > 0) {
        if (second) tiers[0].mesh = Pick(kType2Sets.c), tiers[1].mesh = Pick(kType2Sets.b);
        tiers[2].mesh = Pick(kType2Sets.a);
        // The opening ten steps borrow the second stage's two tiers: at step 5 they are 2 and 1.5
        // wide and half as long as normal.
        if (car.boostCounter < 10) {
            const float t = float(car.boostCounter) * 0.1f;
            tiers[0].mesh = Pick(kType2Sets.c), tiers[1].mesh = Pick(kType2Sets.b);
            tiers[0].xy = 3 - 2 * t;
            tiers[1].xy = 2 - t;
            tiers[0].z = tiers[1].z = t;
        }
        GrowMainFlame(tiers[2], car.boostCounter);
        // Placed last so that the second stage's opening sizes replace those of the boost's
        // opening.
        if (second && car.secondStageCounter < 10) {
            const float t = float(car.secondStageCounter) * 0.1f;
            tiers[0].xy = 4 - 3 * t;
            tiers[1].xy = 3 - 2 * t;
            tiers[0].z = tiers[1].z = t;
        }
    } else if (trails && car.afterglowCounter > 0) {
        tiers[2].mesh = Pick(kType2Sets.a);
    }
    DrawTiers(car, nozzles, 4, tiers, second ? 0.65f : 0.45f, {0.02f, 0.02f, -0.02f}, false, trails);
    if (second || car.boostCounter <= spec.secondStageThreshold) return;
    const float ring = 0.8f * RingFlameScale(car.boostCounter, spec.secondStageThreshold);
    for (int i = 0; i < 4; ++i)
        DrawRing(nozzles[i].x, nozzles[i].y, nozzles[i].z + 3,
                 float(car.boostCounter) * (i < 2 ? -0.03f : 0.03f), ring);
}

void DrawType4(CCarState& car, bool trails) {
    const Nozzle nozzle = Point(g_machineSpecs[car.machineType], 0, 3);
    Tier tiers[kTiers];
    if (car.boostCounter > 15) {
        // Nothing burns for the first 15 steps, so boost step 16 is flame age 1. With trails,
        // those steps ask for the slot to be cleared, even during an afterglow.
        const int age = car.boostCounter - 15;
        tiers[0].mesh = Pick(kType4Sets.c);
        tiers[2].mesh = Pick(kType4Sets.a);
        tiers[2].xy = 0.8f;
        Burst(tiers[0], kType4Sets.c, age);
        if (age < 30) {
            const float t = float(age) * 0.0333333f;
            tiers[2].xy = t;
            tiers[2].z = 3 - 2 * t;
        }
    } else if (car.boostCounter == 0 && trails && car.afterglowCounter > 0) {
        tiers[2].mesh = Pick(kType4Sets.a);
    }
    DrawTiers(car, &nozzle, 1, tiers, 1.0f, {-0.02f, 0.02f, -0.02f}, true, trails);
}

// Types 3 and 5: ignition frames, then a steady flicker, one mesh per nozzle.
void DrawIgnitionFlames(CCarState& car, bool trails) {
    const bool five = car.machineType == 5;
    const MachineSpec& spec = g_machineSpecs[car.machineType];
    const int count = five ? 2 : spec.emitterCount;
    // At most four nozzles are drawn, whatever emitterCount says.
    for (int n = 0; n < count && n < 4; ++n) {
        const Nozzle p = Point(spec, n, 0);
        PushMatrix();
        TranslateMatrix(p.x, p.y, p.z);
        if (trails) {
            if (car.boostCounter > 0 || car.afterglowCounter > 0)
                GetSmokeManager().AddPoint(car.smokeTrailSlots[n], *GetTopMatrix(), {0, 0, 0},
                                           car.afterglowCounter);
            else
                GetSmokeManager().RequestClear(car.smokeTrailSlots[n]);
            PopMatrix();
            // The matrix is popped before this skip, or the stack would grow by one per nozzle.
            continue;
        }
        const int counter = car.boostCounter;
        MeshId mesh = 0;
        float xy = 1, z = 1;
        // Eight ignition frames, one per step: step 21 shows member 36 on even nozzles and 44 on
        // odd ones, step 28 members 43 and 51. Before step 21 nothing shows.
        if (counter >= 21 && counter <= 28) {
            mesh = MakeMeshId(kFlamePack, (n % 2 ? kIgnitionOdd : kIgnitionEven) + counter - 21);
            xy = z = five ? 3.5f : 3.0f;
        } else if (counter >= 29) {
            // Stepping by 13 modulo 5 visits all five members in a shuffled order: steps 29 to 33
            // show 54, 52, 55, 53 and 56. It follows the counter, so all nozzles match.
            mesh = MakeMeshId(kFlamePack, kSteady + (counter * 13) % 5);
            if (five) {
                xy = 1.0f, z = 3.0f;
            } else {
                xy = n >= 2 ? 0.65f : 0.4f;
                z = n >= 2 ? 2.8f : 2.0f;
            }
        }
        if (mesh != 0) {
            ScaleMatrix(xy, xy, z);
            const float sign = n % 2 ? -1.0f : 1.0f;
            RotateMatrixZ(float(counter) * 0.03f * sign);
            QueueGlowing(mesh);
        }
        PopMatrix();
    }
}

void DrawType9(const CCarState& car) {
    if (car.boostCounter <= 15) return;
    const MachineSpec& spec = g_machineSpecs[9];
    for (int n = 0; n < 2; ++n) {
        const Nozzle p = Point(spec, n, 0.5f);
        for (int tier = 0; tier < 2; ++tier) {
            PushMatrix();
            TranslateMatrix(p.x, p.y, p.z);
            // The second flame set sits inside the first at 80% of its width.
            if (tier == 1) ScaleMatrix(0.8f, 0.8f, 1);
            QueueGlowing(Pick(kType9Sets[tier]));
            PopMatrix();
        }
    }
}

}  // namespace

bool CarriesBoosterTrails(const CCarState& car) {
    // A disabled smoke manager overrules the option. Otherwise effect target 1 gives every machine
    // trails; any other value, or missing options, leaves them to the local driver and car 0 of a
    // replay.
    if (!GetSmokeManager().IsEnabled()) return false;
    const bool allMachines = g_optionData != nullptr && g_optionData->GetEffectTarget() == 1;
    return allMachines || car.driverKind == kDriverLocal ||
           (car.driverKind == kDriverReplay && car.carId == 0);
}

float RingFlameScale(int boostCounter, int threshold) {
    // 15 steps past the threshold gives 1. The clamp matters after 30 steps, when a negative scale
    // would turn the ring inside out and let it grow again.
    const float scale = 2 - float(boostCounter - threshold) * 0.0666667f;
    return scale > 0 ? scale : 0;
}

void DrawMachineFlames(CCarState& car) {
    const bool trails = CarriesBoosterTrails(car);
    switch (car.machineType) {
    case 0:
    case 8:
        DrawType0Or8(car, trails);
        break;
    case 2:
        DrawType2(car, trails);
        break;
    case 3:
    case 5:
        DrawIgnitionFlames(car, trails);
        break;
    case 4:
    case 7:
        DrawType4(car, trails);
        break;
    case 9:
        DrawType9(car);
        break;
    default:
        break;
    }
}

/*
 * Shapes the racing machines in two steps: a type and form give a MachineDesign, a plain set of
 * measurements, and the Add functions turn that into lofted and lathed surfaces appended to the
 * caller's mesh. DesignOf starts from a common base, applies the type's differences and then the
 * form's; Blend gives the shapes between two designs. HullRing is the one source for the hull's
 * outline, so the canopy, light bar, centre piece and front section ask it for the height or shape
 * they have to meet. The nose points to negative z, y is up, and x runs across.
 */
#include "machines/machine_designs.h"

#include <array>
#include <bit>
#include <cmath>

#include "race/car/machine_specs.h"

namespace content {
namespace {

constexpr Vec3 kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};

// The low open-wheeler every design starts from (type 0 in form 0).
constexpr MachineDesign kBase = {
    .noseZ = -36, .tailZ = 29, .noseY = 2.2f, .noseHalfWidth = 1.0f, .noseHalfHeight = 0.7f,
    .hullHalfWidth = 6.0f, .hullBottom = 0.4f, .hullTop = 6.6f, .tailHalfWidth = 4.2f,
    .tailTop = 5.8f, .widestAt = 0.55f, .hullLowShape = 4.0f, .hullHighShape = 2.4f,
    .canopyZ = -4, .canopyLength = 17, .canopyHalfWidth = 3.0f, .canopyHeight = 3.0f,
    .podX = 10.2f, .podHalfWidth = 3.0f, .podHalfHeight = 2.5f, .podY = 3.6f, .podFrontZ = -13,
    .podRearZ = 17,
    .wingZ = 26, .wingY = 11.5f, .wingHalfSpan = 14, .wingChord = 6, .wingPitch = 0.15f,
    .plateHeight = 4.5f,
    .frontWingZ = -35, .frontWingY = 1.3f, .frontWingHalfSpan = 13, .frontWingChord = 4.5f,
    .finX = 4.5f, .finZ = 18, .finHeight = 3.0f, .finLean = 0.25f,
    .nozzleLength = 2.5f, .nozzleRadius = 1.9f,
};

// Blend sees a design as an array of floats, so each field of MachineDesign has to be a float. The
// assert catches a size that is not a whole number of floats, but not a field of another type with
// the same size.
constexpr size_t kFields = sizeof(MachineDesign) / sizeof(float);
static_assert(sizeof(MachineDesign) == kFields * sizeof(float));
using Fields = std::array<float, kFields>;

// Each case states just what differs from kBase, so a change to the base reaches the types that do
// not set that field. Type 0 and unknown types get the base as it is.
MachineDesign TypeDesign(int type) {
    MachineDesign d = kBase;
    switch (type) {
    case 1:
    case 6:  // slim front-drivers: long needle nose, no nozzles, covered rear
        d.noseZ = -33, d.tailZ = 26, d.hullHalfWidth = 5.0f, d.hullTop = 6.0f, d.tailTop = 5.0f;
        d.tailHalfWidth = 5.5f, d.podX = 8.4f, d.podHalfWidth = 2.6f, d.podHalfHeight = 2.2f;
        d.podFrontZ = -10, d.podRearZ = 14, d.wingY = 10.5f, d.wingHalfSpan = 11, d.wingZ = 23;
        d.frontWingZ = -31, d.frontWingHalfSpan = 12, d.canopyZ = -2, d.nozzleLength = 0;
        // The commas make this one statement, so all three changes hang on the if. With semicolons
        // the last two would apply to type 1 as well.
        if (type == 6) d.finHeight = 4.5f, d.wingPitch = 0.25f, d.canopyHeight = 2.6f;
        break;
    case 2:  // heavy four-nozzle car: broad pods carrying the boosters
        d.noseZ = -37, d.tailZ = 31, d.hullHalfWidth = 7.0f, d.hullTop = 7.2f, d.tailTop = 6.8f;
        d.tailHalfWidth = 5.5f, d.podX = 11.0f, d.podHalfWidth = 3.8f, d.podHalfHeight = 3.2f;
        d.podY = 4.2f, d.podRearZ = 18, d.wingY = 11.6f, d.wingHalfSpan = 15.5f, d.wingZ = 28;
        d.frontWingZ = -36, d.frontWingHalfSpan = 14, d.nozzleRadius = 2.1f;
        break;
    case 3:  // one-shape streamliner: covered wheels, long tail, central fin
        d.noseZ = -37, d.tailZ = 32, d.noseY = 2.4f, d.noseHalfWidth = 2.5f, d.hullHalfWidth = 10.5f;
        d.hullTop = 7.0f, d.tailHalfWidth = 8.0f, d.tailTop = 8.5f, d.widestAt = 0.6f;
        d.hullLowShape = 5, d.hullHighShape = 2.2f, d.canopyZ = -6, d.canopyLength = 20;
        d.podX = 13.0f, d.podHalfWidth = 3.6f, d.podHalfHeight = 3.8f, d.podY = 3.4f;
        d.podFrontZ = -31, d.podRearZ = 28, d.wingY = 11.5f, d.wingHalfSpan = 9, d.wingZ = 29;
        // A front span of 0 makes AddWing draw nothing. The fins are still a mirrored pair, but at
        // 0.6 either side of the middle and without lean they read as one.
        d.wingChord = 5, d.frontWingHalfSpan = 0, d.finX = 0.6f, d.finZ = 22, d.finHeight = 4.2f;
        d.finLean = 0, d.nozzleRadius = 1.7f;
        break;
    case 4:
    case 7:  // light two-piece machines: short, tall tail boom with one nozzle
        d.noseZ = -29, d.tailZ = 22, d.hullHalfWidth = 4.6f, d.hullTop = 7.5f, d.tailHalfWidth = 3.4f;
        d.tailTop = 8.5f, d.widestAt = 0.6f, d.canopyZ = -1, d.canopyLength = 13;
        d.canopyHalfWidth = 2.6f, d.podX = 8.0f, d.podHalfWidth = 2.2f, d.podHalfHeight = 2.0f;
        d.podFrontZ = -8, d.podRearZ = 13, d.wingY = 11.0f, d.wingHalfSpan = 10, d.wingZ = 19;
        d.wingChord = 4.5f, d.frontWingZ = -27, d.frontWingHalfSpan = 10, d.finX = 3.0f;
        d.finZ = 14, d.nozzleRadius = 2.0f;
        // As with type 6, the commas keep the whole list under the if.
        if (type == 7) d.wingHalfSpan = 11.5f, d.finHeight = 4.0f, d.hullTop = 7.0f;
        break;
    case 5:  // two-nozzle racer with a light bar over the nose
        d.noseZ = -34, d.tailZ = 27, d.hullHalfWidth = 6.5f, d.hullTop = 6.4f, d.tailHalfWidth = 5;
        d.podX = 10.0f, d.podHalfWidth = 3.2f, d.podY = 3.8f, d.podRearZ = 16, d.wingY = 11;
        d.wingZ = 24, d.wingHalfSpan = 13.5f, d.frontWingZ = -33, d.frontWingHalfSpan = 12.5f;
        break;
    case 8:  // the transformer: angular, wide pods, short wing
        d.noseZ = -35, d.tailZ = 28, d.hullHalfWidth = 6.4f, d.hullLowShape = 6, d.hullHighShape = 3.5f;
        d.hullTop = 6.8f, d.podX = 10.0f, d.podHalfWidth = 3.4f, d.podHalfHeight = 2.8f;
        d.podRearZ = 17, d.wingY = 11.3f, d.wingZ = 25, d.wingHalfSpan = 12.5f;
        d.frontWingZ = -34, d.frontWingHalfSpan = 12, d.finHeight = 3.8f;
        break;
    case 9:  // canopied many-boost machine: a big bubble, covered body
        d.noseZ = -34, d.tailZ = 28, d.noseY = 2.6f, d.noseHalfWidth = 2.0f, d.hullHalfWidth = 8.5f;
        d.hullTop = 7.0f, d.tailHalfWidth = 6.5f, d.tailTop = 7.0f, d.hullLowShape = 4.5f;
        d.canopyZ = -5, d.canopyLength = 24, d.canopyHalfWidth = 5.0f, d.canopyHeight = 4.2f;
        d.podX = 10.5f, d.podHalfWidth = 2.6f, d.podHalfHeight = 3.0f, d.podFrontZ = -20;
        d.podRearZ = 20, d.wingY = 10.5f, d.wingZ = 25, d.wingHalfSpan = 11, d.wingChord = 4.5f;
        d.frontWingHalfSpan = 0, d.nozzleRadius = 1.6f;
        break;
    case 10:  // two-tonne hauler: tall, boxy, glass all round, no wings
        d.noseZ = -35, d.tailZ = 33, d.noseY = 3.4f, d.noseHalfWidth = 7.0f, d.noseHalfHeight = 2.2f;
        d.hullHalfWidth = 10.0f, d.hullBottom = 1.0f, d.hullTop = 8.4f, d.tailHalfWidth = 9.5f;
        d.tailTop = 8.8f, d.widestAt = 0.45f, d.hullLowShape = 8, d.hullHighShape = 5;
        d.canopyZ = 0, d.canopyLength = 30, d.canopyHalfWidth = 8.0f, d.canopyHeight = 3.8f;
        d.podX = 10.5f, d.podHalfWidth = 2.8f, d.podHalfHeight = 2.6f, d.podY = 4.2f;
        d.podFrontZ = -32, d.podRearZ = 31, d.wingY = 12.2f, d.wingZ = 30, d.wingHalfSpan = 9;
        // Zeros switch parts off in the drawing code: no end plates, no front wing, and no fins,
        // which need a height above 0.5.
        d.wingChord = 3, d.wingPitch = 0, d.plateHeight = 0, d.frontWingHalfSpan = 0;
        d.finHeight = 0, d.nozzleLength = 0;
        break;
    default:
        break;
    }
    return d;
}

}  // namespace

// Mixes field by field: t = 0 gives a and t = 1 gives b, and a t outside that range carries on
// past them. For type 0 halfway from form 0 to form 1, hullTop goes from 6.6 towards 5.8 and
// stands at 6.2.
MachineDesign Blend(const MachineDesign& a, const MachineDesign& b, float t) {
    const Fields fa = std::bit_cast<Fields>(a), fb = std::bit_cast<Fields>(b);
    Fields out;
    for (size_t i = 0; i < kFields; ++i) out[i] = fa[i] + (fb[i] - fa[i]) * t;
    return std::bit_cast<MachineDesign>(out);
}

MachineDesign DesignOf(int type, int form) {
    MachineDesign d = TypeDesign(type);
    // These two have a single shape, so the form is ignored.
    if (type == 3 || type == 10) return d;
    // Form 1 (transformed): low and wide, wing down and back, fins out, nose stretched.
    // Form 2 (boost): wing up and flat, nozzles out; form 3 further still.
    switch (form) {
    case 1:
        d.noseZ -= 3, d.hullTop -= 0.8f, d.podX += 1.6f, d.podHalfHeight -= 0.5f;
        d.wingY -= 2.5f, d.wingZ += 2, d.wingHalfSpan += 2, d.wingPitch += 0.1f;
        // A design without a front wing has to stay without one: adding 2 to the zero span of type
        // 9 would pass AddWing's limit of 1 and make a small wing appear.
        d.frontWingHalfSpan += d.frontWingHalfSpan > 0 ? 2 : 0, d.finLean += 0.5f, d.canopyHeight -= 0.6f;
        break;
    case 2:
        d.wingY += 0.6f, d.wingPitch -= 0.12f, d.plateHeight += 1.0f, d.nozzleLength += 2.5f;
        d.nozzleRadius += 0.3f, d.finHeight += 1.5f, d.finLean -= 0.15f, d.podX += 0.8f;
        break;
    case 3:
        // These steps start from the type's own design, not from form 2. The nozzle length of type
        // 0 is 2.5, then 5.0 in form 2 and 6.5 in form 3.
        d.wingY += 1.0f, d.wingPitch -= 0.2f, d.wingHalfSpan += 1.5f, d.plateHeight += 1.5f;
        d.nozzleLength += 4.0f, d.nozzleRadius += 0.5f, d.finHeight += 2.2f, d.podX += 1.6f;
        d.podHalfHeight -= 0.4f, d.noseZ -= 2;
        break;
    default:
        break;
    }
    // Form 0 pulls the nose back from -29 to -14 and leaves a stub of a front wing.
    // AddFrontSection draws the missing front from form 2, where the nose is still at -29.
    if (type == 4 || type == 7) {
        // The leaning front folds under the hull in form 0 (a front section is drawn there).
        if (form == 0) d.noseZ = -14, d.frontWingHalfSpan = 1.5f, d.frontWingZ = -11, d.frontWingY = 3;
    }
    return d;
}

// The type is used as an index without a check, so it has to lie in 0 to kMachineTypesWithMeshes -
// 1; a new type needs a row here and in NozzleCount.
Livery LiveryOf(int type) {
    static constexpr Livery kLiveries[kMachineTypesWithMeshes] = {
        {Argb(255, 24, 70, 200), Argb(255, 236, 240, 246), Argb(255, 255, 140, 20)},   // blue
        {Argb(255, 200, 24, 30), Argb(255, 246, 240, 236), Argb(255, 30, 30, 34)},     // red
        {Argb(255, 240, 165, 20), Argb(255, 40, 36, 32), Argb(255, 250, 240, 220)},    // amber
        {Argb(255, 30, 160, 70), Argb(255, 235, 245, 235), Argb(255, 250, 220, 40)},   // green
        {Argb(255, 120, 50, 200), Argb(255, 240, 236, 250), Argb(255, 40, 220, 230)},  // violet
        {Argb(255, 240, 242, 246), Argb(255, 30, 40, 60), Argb(255, 230, 30, 40)},     // white
        {Argb(255, 20, 160, 160), Argb(255, 236, 246, 246), Argb(255, 250, 110, 80)},  // teal
        {Argb(255, 190, 105, 50), Argb(255, 40, 30, 26), Argb(255, 250, 220, 160)},    // copper
        {Argb(255, 70, 74, 82), Argb(255, 200, 204, 210), Argb(255, 230, 240, 40)},    // graphite
        {Argb(255, 210, 30, 150), Argb(255, 246, 236, 244), Argb(255, 40, 40, 50)},    // magenta
        {Argb(255, 110, 120, 50), Argb(255, 220, 214, 180), Argb(255, 240, 150, 30)},  // olive
    };
    return kLiveries[type];
}

// AddBody reads this many emitter points from the machine's spec, so the count must not exceed the
// points given there.
int NozzleCount(int type) {
    static constexpr int kNozzles[kMachineTypesWithMeshes] = {4, 0, 4, 3, 1, 2, 0, 1, 2, 2, 0};
    return kNozzles[type];
}

float FrontTyreWidth(int type) {
    return type == 0 ? 3.6f : type == 10 ? 5.5f : type == 4 || type == 7 ? 3.4f : 4.2f;
}

float RearTyreWidth(int type) {
    return type == 10 ? 6.0f : type == 4 || type == 7 ? 4.2f : type == 1 || type == 6 ? 4.6f : 5.8f;
}

namespace {

// An S-curve from 0 to 1 with level ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp
// matters as much as the curve, since callers pass shares below 0 and above 1 and count on the
// ends holding.
float Smooth(float t) {
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3 - 2 * t);
}

// The hull's section at the share t of its length, nose (0) to tail (1).
LoftRing HullRing(const MachineDesign& d, float t, int points) {
    const float z = d.noseZ + (d.tailZ - d.noseZ) * t;
    // rise is complete at widestAt, exactly where fall begins, so the width passes through
    // hullHalfWidth there. In type 0 the half width is 1.0 at the nose, 6.0 at t = 0.55 and 4.2 at
    // the tail. widestAt has to lie strictly between 0 and 1, as both it and 1 - widestAt are
    // divisors.
    const float rise = Smooth(t / d.widestAt), fall = Smooth((t - d.widestAt) / (1 - d.widestAt));
    const float halfWidth = d.noseHalfWidth + (d.hullHalfWidth - d.noseHalfWidth) * rise +
                            (d.tailHalfWidth - d.hullHalfWidth) * fall;
    const float noseBottom = d.noseY - d.noseHalfHeight, noseTop = d.noseY + d.noseHalfHeight;
    // The underside reaches its full depth within the first quarter of the length.
    const float bottom = noseBottom + (d.hullBottom - noseBottom) * Smooth(t * 4);
    // The top is up at 80 % of widestAt, t = 0.44 for type 0, ahead of the width. It is then level
    // until fall begins, so the two terms do not work against each other.
    const float top = noseTop + (d.hullTop - noseTop) * Smooth(t / (d.widestAt * 0.8f)) +
                      (d.tailTop - d.hullTop) * fall;
    return Section({0, (top + bottom) / 2, z}, kX, kY, halfWidth, (top - bottom) / 2,
                   d.hullLowShape, d.hullHighShape, points);
}

// A wing: an aerofoil section swept along x, with its end plates.
void AddWing(MeshBuilder& mesh, float z, float y, float halfSpan, float chord, float pitch,
             float plate, Paint paint, Paint plates, int points) {
    // A span below 1 means no wing, which is how designs leave one out; the end plates go with it.
    if (halfSpan < 1) return;
    // The chord runs along z and a positive pitch lowers its rear edge: with chord 6 and pitch
    // 0.15 the rear edge lies about 0.45 below the middle.
    const Vec3 along = {0, -std::sin(pitch), std::cos(pitch)};
    const Vec3 up = Cross(along, kX) * -1.0f;
    std::vector<LoftRing> rings;
    for (float x : {-halfSpan, -halfSpan * 0.5f, 0.0f, halfSpan * 0.5f, halfSpan})
        rings.push_back(Section({x, y, z}, along, up, chord / 2,
                                chord * 0.09f, 2.0f, 2.6f, points));
    AddLoft(mesh, rings, paint);
    if (plate <= 0) return;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<LoftRing> plateRings;
        // The plates hang mostly below the wing. A height of 4.5 reaches from 3.8 below it to 0.45
        // above, so the total is 95 % of the given height.
        for (float h : {-plate * 0.85f, plate * 0.1f})
            plateRings.push_back(Section({side * (halfSpan + 0.2f), y + h, z}, kZ, kX,
                                         chord * 0.6f, 0.25f, 2.0f, 2.0f, 8));
        AddLoft(mesh, plateRings, plates);
    }
}

}  // namespace

void AddCanopy(MeshBuilder& mesh, const MachineDesign& d, Paint glass, int ringPoints) {
    const float t = (d.canopyZ - d.noseZ) / (d.tailZ - d.noseZ);
    // Point 8 of 16, halfway round, is taken as the top of the ring, so the count and the index
    // below have to change together. AddLightBar and AddCentrePiece rely on the same pair.
    const LoftRing hull = HullRing(d, t, 16);
    float hullTop = hull[8].y;
    std::vector<LoftRing> rings;
    for (float s : {0.0f, 0.15f, 0.4f, 0.7f, 1.0f}) {
        // The sine starts at 0.45, peaks near s = 0.4 and ends at 0, which gives a blunt front and
        // a long taper to the rear.
        const float bulge = std::sin(3.14159265f * (0.15f + 0.85f * s));
        const float z = d.canopyZ - d.canopyLength * 0.5f + d.canopyLength * s;
        // The rings are centred 0.8 below the hull's top, so the lower part is buried and no gap
        // shows. One height serves the whole length, taken at the canopy's middle. At the rear end
        // the ring is 0.8 half high and so comes down to that height.
        rings.push_back(Section({0, hullTop - 0.8f, z}, kX, kY, d.canopyHalfWidth * (0.3f + 0.7f * bulge),
                                0.8f + d.canopyHeight * bulge, 2.0f, 2.2f, ringPoints));
    }
    AddLoft(mesh, rings, glass);
}

void AddBody(MeshBuilder& mesh, int type, const MachineDesign& d, const BodyPaints& paints,
             bool withGlass, int ringPoints) {
    const MachineSpec& spec = g_machineSpecs[type];
    // The ring's point count doubles as the level of detail: from 12 up, the body also gets
    // bridges, pylons, end plates and tail pipes.
    const bool fine = ringPoints >= 12;
    // Hull: stations crowded at the nose and tail where the shape turns.
    std::vector<LoftRing> hull;
    const float fineStations[] = {0, 0.03f, 0.08f, 0.15f, 0.25f, 0.36f, 0.48f,
                                  0.6f, 0.72f, 0.83f, 0.92f, 0.97f, 1.0f};
    const float coarseStations[] = {0, 0.1f, 0.3f, 0.55f, 0.8f, 1.0f};
    if (fine)
        for (float t : fineStations) hull.push_back(HullRing(d, t, ringPoints));
    else
        for (float t : coarseStations) hull.push_back(HullRing(d, t, ringPoints));
    AddLoft(mesh, hull, paints.livery);

    // Side pods, mirrored: an intake at the front, tapering to the rear.
    const int podPoints = fine ? 12 : 6;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<LoftRing> pod;
        for (float s : {0.0f, 0.08f, 0.3f, 0.65f, 0.9f, 1.0f}) {
            // Grows from 0 to 1 over the first 30 % of the pod and loses 45 % over the last 40 %.
            // The half width is thus 55 % at the intake, full at s = 0.3 and about 80 % at the
            // rear.
            const float grow = Smooth(s / 0.3f) * (1 - 0.45f * Smooth((s - 0.6f) / 0.4f));
            const float z = d.podFrontZ + (d.podRearZ - d.podFrontZ) * s;
            const float inner = side * (d.podX - d.podHalfWidth - 1.5f);
            const float x = side * d.podX;
            // While grow is small the ring is pulled towards the hull. In type 0, inner is 5.7 and
            // podX 10.2, so the intake is centred at 7.95 and the pod swings out from there.
            pod.push_back(Section({x + (inner - x) * (1 - grow) * 0.5f, d.podY, z}, kX, kY,
                                  d.podHalfWidth * (0.55f + 0.45f * grow),
                                  d.podHalfHeight * (0.6f + 0.4f * grow), 4.0f, 2.6f, podPoints));
        }
        AddLoft(mesh, pod, paints.livery);
        if (!fine) continue;
        // The bridge from hull to pod.
        std::vector<LoftRing> bridge;
        for (float s : {0.2f, 0.75f}) {
            const float z = d.podFrontZ + (d.podRearZ - d.podFrontZ) * s;
            // Centred at half of podX and just as wide to each side, the bridge reaches from the
            // machine's middle to the pod's middle, so both of its ends are hidden.
            bridge.push_back(Section({side * d.podX * 0.5f, d.podY + 0.4f, z}, kX, kY,
                                     d.podX * 0.5f, d.podHalfHeight * 0.45f, 6.0f, 3.0f, 8));
        }
        AddLoft(mesh, bridge, paints.second);
    }

    AddWing(mesh, d.wingZ, d.wingY, d.wingHalfSpan, d.wingChord, d.wingPitch,
            fine ? d.plateHeight : 0, paints.livery, paints.dark, fine ? 10 : 6);
    // Pylons from the tail up to the rear wing.
    if (d.wingHalfSpan >= 1 && fine)
        for (float side : {-1.0f, 1.0f}) {
            // The foot starts 1.5 below the tail's top so that it stands in the hull, and the
            // upper end meets the wing's own height. Both follow the design, so the pylon
            // stretches when a form raises the wing.
            std::vector<LoftRing> pylon;
            for (float y : {d.tailTop - 1.5f, d.wingY})
                pylon.push_back(Section({side * d.wingHalfSpan * 0.35f, y, d.wingZ - 0.5f}, kZ,
                                        kX, d.wingChord * 0.35f, 0.35f, 2.0f, 2.0f, 8));
            AddLoft(mesh, pylon, paints.dark);
        }
    AddWing(mesh, d.frontWingZ, d.frontWingY, d.frontWingHalfSpan, d.frontWingChord, -0.08f,
            fine ? 1.4f : 0, paints.livery, paints.accent, fine ? 10 : 6);

    // Tail fins, mirrored, leaning out.
    if (d.finHeight > 0.5f)
        for (float side : {-1.0f, 1.0f}) {
            std::vector<LoftRing> fin;
            // finLean is an angle in radians, mirrored by side. In type 0 a fin 3 high with a lean
            // of 0.25 moves about 0.74 outwards and 2.9 up.
            const float lean = side * d.finLean;
            for (float s : {0.0f, 1.0f}) {
                const float h = d.finHeight * s;
                fin.push_back(Section({side * d.finX + std::sin(lean) * h,
                                       d.tailTop - 0.5f + std::cos(lean) * h, d.finZ + 3 * s},
                                      kZ, kX, 4.5f - 2.5f * s, 0.35f, 2.0f, 2.0f, 8));
            }
            AddLoft(mesh, fin, paints.accent);
        }

    // Booster nozzles: a nacelle ending at the emitter point, its bell standing out of it.
    for (int i = 0; i < NozzleCount(type); ++i) {
        // The place comes from the spec and not from the design, so a change of form alters the
        // nozzle's length and radius but leaves its exit where it is.
        const float* p = spec.emitterPoints[i];
        const Vec3 exit = {p[0], p[1], p[2]};
        // The second pair of nozzles on type 0 is a fifth smaller: 1.52 where the first pair has
        // 1.9.
        const float r = d.nozzleRadius * (i >= 2 && type == 0 ? 0.8f : 1.0f);
        const int segments = fine ? 12 : 6;
        std::vector<LoftRing> nacelle;
        for (float s : {-14.0f, -11.0f, -3.0f})
            nacelle.push_back(Section(exit + Vec3{0, -0.4f, s}, kX, kY,
                                      r * (s < -12 ? 0.6f : 1.15f), r * (s < -12 ? 0.8f : 1.4f),
                                      3.0f, 2.2f, segments));
        AddLoft(mesh, nacelle, paints.livery);
        // The nacelle ends 3 before the exit and the bell starts further forward than that, at
        // -3.5 for a length of 2.5, so the two overlap for any length above zero.
        const float back = -3 - d.nozzleLength * 0.2f;
        // The profile runs back along the outside to the lip, steps inwards in the plane of the
        // exit, and goes 2.5 forward again in the hot paint. The last point has radius 0 and
        // closes the bottom of the bell.
        AddLathe(mesh, exit, kZ,
                 {{r * 1.05f, back, paints.metal},
                  {r * 1.0f, -d.nozzleLength * 0.1f, paints.metal},
                  {r * 1.1f, 0, paints.metal},
                  {r * 0.8f, 0, paints.hot},
                  {r * 0.55f, -2.5f, paints.hot},
                  {0, -2.5f, paints.hot}},
                 segments);
    }
    // Tail pipes on the spark points; too small to see on a far model.
    for (const auto& p : spec.sparkPoints) {
        if (!fine) break;
        AddLathe(mesh, {p[0], p[1] + 0.6f, p[2]}, kZ,
                 {{0.55f, -6, paints.metal}, {0.6f, 0, paints.metal}, {0.4f, 0, paints.dark},
                  {0, -0.8f, paints.dark}},
                 fine ? 8 : 4);
    }
    if (withGlass) AddCanopy(mesh, d, paints.glass, fine ? 12 : 6);
}

void AddFrontSection(MeshBuilder& mesh, int type, const BodyPaints& paints) {
    // Form 2 has the nose stretched out. Form 0 of types 4 and 7, on which this part is drawn, has
    // it folded away.
    const MachineDesign d = DesignOf(type, 2);
    const Vec3 pivot = {0, 5, -1};
    // Remembers where this part begins, so that the shift below leaves alone whatever the mesh
    // held before.
    const size_t first = mesh.VertexCount();
    std::vector<LoftRing> nose;
    // Just the front 32 % of the hull. In type 4 that is from -29 to about -12.7, which overlaps
    // the folded nose at -14 and hides the joint.
    for (float t : {0.0f, 0.04f, 0.1f, 0.18f, 0.26f, 0.32f}) nose.push_back(HullRing(d, t, 12));
    AddLoft(mesh, nose, paints.livery);
    AddWing(mesh, d.frontWingZ, d.frontWingY, d.frontWingHalfSpan, d.frontWingChord, -0.08f, 1.6f,
            paints.livery, paints.accent, 10);
    // Moves the pivot to the origin, so that a rotation applied to the mesh turns it about that
    // point. Normals are not changed by a shift.
    for (size_t v = first; v < mesh.VertexCount(); ++v)
        mesh.Vertices()[v].position = mesh.Vertices()[v].position - pivot;
}

void AddLightBar(MeshBuilder& mesh, const MachineDesign& d, Paint lamp) {
    // Stands 2 ahead of the canopy's front edge; for type 5 that is z = -14.5.
    const float z = d.canopyZ - d.canopyLength * 0.5f - 2;
    const float t = (z - d.noseZ) / (d.tailZ - d.noseZ);
    const float y = HullRing(d, t, 16)[8].y + 0.3f;
    std::vector<LoftRing> bar;
    // The outer ends sit about 1.1 lower than the middle, following the rounding of the hull.
    for (float x : {-4.5f, 0.0f, 4.5f}) bar.push_back(Section({x, y - std::fabs(x) * 0.25f, z}, kZ, kY, 0.8f, 0.35f, 2, 2, 8));
    AddLoft(mesh, bar, lamp);
}

void AddCentrePiece(MeshBuilder& mesh, const MachineDesign& d, Paint paint) {
    std::vector<LoftRing> spine;
    for (float s : {0.0f, 0.3f, 0.8f, 1.0f}) {
        const float z = d.canopyZ + d.canopyLength * 0.5f + (d.tailZ - 4 - d.canopyZ) * s * 0.8f;
        const float t = (z - d.noseZ) / (d.tailZ - d.noseZ);
        // The height is looked up anew at each station, so the spine follows the slope of the hull
        // behind the canopy.
        const float y = HullRing(d, t, 16)[8].y;
        spine.push_back(Section({0, y + 0.4f, z}, kX, kY, 1.6f * (1.2f - s * 0.6f), 1.2f * (1 - s * 0.5f), 3, 2.2f, 10));
    }
    AddLoft(mesh, spine, paint);
}

void AddBoostVanes(MeshBuilder& mesh, const MachineDesign& d, Paint paint) {
    for (float side : {-1.0f, 1.0f}) {
        std::vector<LoftRing> vane;
        for (float h : {0.0f, 3.5f})
            vane.push_back(Section({side * (d.podX + h * 0.6f), d.podY + d.podHalfHeight + h * 0.8f,
                                    d.podRearZ - 3 + h * 0.5f},
                                   kZ, kX, 3.5f - h * 0.4f, 0.3f, 2, 2, 8));
        AddLoft(mesh, vane, paint);
    }
}

// The profile goes from the face at negative x over the tread to the one at positive x, and radius
// 0 at both ends closes it. The first face is flat while the other has a rim dished by 0.6. The
// tread needs a width above 1; the narrowest tyre in the functions above is 3.4.
void AddTyre(MeshBuilder& mesh, float radius, float width, Paint rubber, Paint rim,
             int segments) {
    const float w = width / 2, rimRadius = radius * 0.66f;
    AddLathe(mesh, {0, 0, 0}, kX,
             {{0, -w + 0.3f, rim},
              {rimRadius * 0.9f, -w + 0.3f, rubber},
              {radius * 0.92f, -w, rubber},
              {radius, -w + 0.5f, rubber},
              {radius, w - 0.5f, rubber},
              {radius * 0.92f, w, rubber},
              {rimRadius, w - 0.1f, rim},
              {rimRadius * 0.85f, w - 0.6f, rim},
              {radius * 0.22f, w - 0.5f, rim},
              {radius * 0.18f, w - 0.1f, rim},
              {0, w - 0.1f, rim}},
             segments);
}

// The profile stops at 30 % of the radius and not on the axis, so the disc is a ring, one unit
// thick and centred on x = 0 like the tyre.
void AddDisc(MeshBuilder& mesh, float radius, Paint face, Paint vents) {
    AddLathe(mesh, {0, 0, 0}, kX,
             {{radius * 0.3f, -0.5f, face},
              {radius, -0.5f, vents},
              {radius, 0.5f, face},
              {radius * 0.3f, 0.5f, face}},
             16);
}

}  // namespace content

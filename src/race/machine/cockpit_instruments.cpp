/*
 * Builds the instrument panels by queueing meshes and numbers from the car's current state.
 * DrawCockpit picks the panel functions for the machine type; each looks up its mesh tables
 * through Cluster, opens a matrix with PlaceAt or PlaceFlatAt, queues its parts and pops again.
 * The small helpers turn speed, revs and boost counters into clamped segment counts, so that odd
 * car values can't index past a table. Gear lamp colours are separate shared state: InitGearLamps
 * sets them and UpdateGearLamps steps them.
 */
#include "race/machine/cockpit_instruments.h"

#include <algorithm>
#include <cmath>

#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/machine/instrument_tables.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "sprites/color_fade.h"

uint32_t g_gearLampColors[kMaxGears];

namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr uint32_t kDarkLamp = 0x00FFFFFF;

// A type without a cluster falls back to the first table, so a panel function called directly
// still has valid meshes to read.
const InstrumentTables& Cluster(const CCarState& car) {
    const InstrumentTables* tables = InstrumentTablesOf(car.machineType);
    return tables ? *tables : kInstrumentTables[0];
}

MeshId Member(const InstrumentTables& t, int member) { return MakeMeshId(t.pack, member); }

// The cluster hangs in camera space, so it stays put on the screen whatever the camera does.
void PlaceAt(float x, float y, float z) {
    // The push is left open for the caller, who must pop it once the panel is queued. Loading the
    // inverse view replaces the copied top, so nothing the caller had on the stack moves the
    // panel.
    PushMatrix();
    LoadTopMatrix(g_camera.inverseView);
    TranslateMatrix(x, y, z);
}

// Type 9's panels lie flat in their pack and are stood up to face the eye.
void PlaceFlatAt(float x, float y, float z) {
    PlaceAt(x, y, z);
    RotateMatrixX(kHalfPi);
}

void QueueFirst(const MeshId* table, int count) {
    for (int i = 0; i < count; ++i) QueueMesh(table[i]);
}

int SpeedKmh(const CCarState& car) {
    // Metres per second to km/h, cut to a whole number: 27.9 gives 100.44 and shows 100. Reversing
    // shows 0, and the cap keeps the number to three digits.
    const double kmh = std::trunc(car.speed * 3.6);
    return kmh < 0 ? 0 : static_cast<int>(std::min(kmh, 999.0));
}

int Rpm(const CCarState& car) {
    // Converting a non-finite or huge float to int is undefined, so the value is checked and
    // clamped before the cast.
    return std::isfinite(car.rpmDisplay) ? static_cast<int>(std::clamp(car.rpmDisplay, -1e6, 1e6))
                                         : 0;
}

// Segments 0..n, one per 500 rpm: one shows even at rest.
void QueueRevSegments(const InstrumentTables& t, int n) {
    // n is the index of the last lit segment, hence the + 1: 8,400 rpm gives n = 16 and queues 17
    // meshes if the table has that many. A negative n still queues one.
    QueueFirst(t.rev, std::clamp(n, 0, t.revCount - 1) + 1);
}

void QueueRevBar(const CCarState& car, const InstrumentTables& t) {
    QueueRevSegments(t, Rpm(car) / 500);
}

void QueueStockLamps(const CCarState& car, const InstrumentTables& t) {
    QueueFirst(t.stock, std::clamp(car.boostsRemaining, 0, t.stockCount));
}

void QueueGear(const CCarState& car, const InstrumentTables& t) {
    // A gear outside the table queues nothing, where a clamp would show a wrong gear.
    if (car.gear >= 0 && car.gear < t.gearCount) QueueMesh(t.gears[car.gear]);
}

void QueueFormMesh(const CCarState& car, const InstrumentTables& t) {
    const int form = car.form >= 0 && car.form < 4 ? car.form : 0;
    if (t.forms[form] != 0) QueueMesh(t.forms[form]);
}

// A gauge grows to full size over its first 16 steps, the stage gauge over 8.
float GaugeScale(const CCarState& car) { return std::min(1.0f, car.boostCounter * 0.0625f); }
float StageScale(const CCarState& car) { return std::min(1.0f, car.secondStageCounter * 0.125f); }

// Past the second-stage threshold with no second stage running: three steps on, three off.
bool BlinkOn(const CCarState& car) {
    // The phase comes from the counter itself, not from the moment the threshold is passed. With a
    // threshold of 60, steps 61 and 62 are dark (20 is even), 63 to 65 lit and 66 to 68 dark.
    const int threshold = car.Spec().secondStageThreshold;
    return car.secondStageCounter == 0 && car.boostCounter > threshold &&
           (car.boostCounter / 3) % 2 == 1;
}

// The remaining boost as a count of segments: full on the first step.
int RemainingSegments(const CCarState& car, int count) {
    // Multiplying before dividing keeps the fraction. With length 120 and count 24, step 1 gives
    // 24, clamped to 23, and step 60 gives 61 * 24 / 120 = 12. count must be at least 1, or the
    // clamp's bounds would cross.
    const int length = car.Spec().boostLength;
    if (length <= 0) return 0;
    return std::clamp((length - car.boostCounter + 1) * count / length, 0, count - 1);
}

// The second stage's own bar, counted down over the machine's pull-back.
int StageSegments(const CCarState& car, const InstrumentTables& t) {
    const MachineSpec& s = car.Spec();
    // The pull-back is shared out evenly over the segments. With a pull-back of 40 and 4 segments
    // a step is 10, so 35 steps left give 34 / 10 = 3 and 10 left give 0. A step of 0 has to
    // return early because it is the divisor below.
    const int step = t.stageCount > 0 ? s.secondStagePullBack / t.stageCount : 0;
    if (step <= 0) return 0;
    return std::clamp((s.boostLength - car.boostCounter - 1) / step, 0, t.stageCount - 1);
}

int NonNegative(int value) { return value < 0 ? 0 : value; }

// The vertical gauges of types 3, 4 and 5 at the left of the screen.
int QueueLeftGauge(const CCarState& car, const InstrumentTables& t) {
    PlaceAt(-25, -4, -60);
    ScaleMatrixUniform(GaugeScale(car));
    QueueMesh(Member(t, 0));
    const int segments = RemainingSegments(car, t.gaugeCount);
    QueueFirst(t.gauge, segments);
    PopMatrix();
    // DrawCockpit3B and DrawCockpit4B show half of this count as a number; DrawCockpit5C ignores
    // it.
    return segments;
}

void StepGearLamps(const CCarState& car, int step) {
    // The spec's gear count is clamped to the array's size, as in InitGearLamps. If car.gear is
    // outside the range, every lamp steps down.
    const int gears = std::clamp(car.Spec().gearCount, 0, kMaxGears);
    for (int i = 0; i < gears; ++i) StepColorAlpha(g_gearLampColors[i], i == car.gear ? step : -step);
}

}  // namespace

const InstrumentTables* InstrumentTablesOf(int32_t machineType) {
    // Indexed by machine type, giving a position in kInstrumentTables. Types 6, 7, 8 and 10 borrow
    // the clusters of types 1, 4, 2 and 2, and type 9 has the last one.
    constexpr int kClusterOfType[11] = {0, 1, 2, 3, 4, 5, 1, 4, 2, 6, 2};
    if (machineType < 0 || machineType > 10) return nullptr;
    return &kInstrumentTables[kClusterOfType[machineType]];
}

void InitGearLamps(const CCarState& car) {
    const int gears = std::clamp(car.Spec().gearCount, 0, kMaxGears);
    for (int i = 0; i < gears; ++i) g_gearLampColors[i] = kDarkLamp;
}

void UpdateGearLamps(const CCarState& car) { StepGearLamps(car, 16); }

void DrawCockpit0A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(19, -22, -55);
    QueueMesh(Member(t, 64));
    QueueGear(car, t);
    PopMatrix();
}

void DrawCockpit0B(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-32, -24, -60);
    QueueMesh(Member(t, 79));
    DrawGlyphNumberA(-24.9f, -19.9f, -58, SpeedKmh(car));
    QueueRevBar(car, t);
    QueueMesh(Member(t, 80));
    QueueMesh(Member(t, 72));
    QueueMesh(Member(t, car.form != 0 ? 71 : 73));
    QueueMesh(Member(t, 60));
    QueueStockLamps(car, t);
    PopMatrix();
}

void DrawCockpit0C(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    const MachineSpec& s = car.Spec();
    // Boost steps per gauge segment. It divides everything below, so a threshold smaller than the
    // segment count draws no gauge at all.
    const int step = s.secondStageThreshold / t.gaugeCount;
    if (car.boostCounter == 0 || step <= 0) return;
    const int c = car.boostCounter;
    PlaceAt(-25, -4, -60);
    if (car.secondStageCounter == 0) {
        // Counts down to the second-stage threshold, not to the end of the boost. With a threshold
        // of 120 and 24 segments, step is 5 and boost step 20 gives 99 / 5 = 19 segments.
        const int segments = std::clamp((s.secondStageThreshold - c - 1) / step, 0, t.gaugeCount - 1);
        const int number = NonNegative((s.secondStagePullBack + car.boostLength - c - 1) / step / 3);
        ScaleMatrixUniform(GaugeScale(car));
        QueueMesh(Member(t, 35));
        QueueFirst(t.gauge, segments);
        DrawGlyphNumberA(-45, -8, -104, number);
        // Past the threshold the count above is 0, so the blink switches the whole gauge between
        // empty and full.
        if (BlinkOn(car)) QueueFirst(t.gauge, t.gaugeCount);
    } else {
        const float s2 = StageScale(car);
        const int number = NonNegative((car.boostLength - c - 1) / step / 3);
        QueueMesh(Member(t, 35));
        // Comes after the frame mesh, which stays at full size while the stage bar grows inside
        // the panel.
        ScaleMatrixUniform(s2);
        QueueMesh(Member(t, 74));
        QueueFirst(t.stage, StageSegments(car, t));
        // The number flies in from the distance as the scale grows: z is -382.5 on stage step 1
        // (scale 0.125) and settles at -120 from step 8.
        DrawGlyphNumberA(-55.3f, -9.6f, -120 - (1 - s2) * 300, number);
    }
    PopMatrix();
}

void DrawCockpit1A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-29, -22, -55);
    QueueMesh(Member(t, 40));
    QueueRevBar(car, t);
    QueueMesh(Member(t, car.form != 0 ? 38 : 39));
    DrawGlyphNumber(-23.5f, -20.4f, -55, 2.0f, t.digits, SpeedKmh(car));
    PopMatrix();
}

void DrawCockpit1B(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(22, -24, -60);
    QueueMesh(Member(t, 0));
    QueueStockLamps(car, t);
    if (car.boostCounter > 0) QueueFirst(t.gauge, RemainingSegments(car, t.gaugeCount));
    PopMatrix();
}

void DrawCockpit2A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-27, -20, -50);
    QueueMesh(Member(t, 17));
    QueueRevBar(car, t);
    QueueFormMesh(car, t);
    TranslateMatrix(19.2f, 8.1f, 20);
    for (int i = 0; i < std::clamp(car.boostsRemaining, 0, 99); ++i) {
        // The shifts add up, so each boost icon stands 0.7 to the right of the one before. The
        // final PopMatrix undoes the whole row.
        TranslateMatrix(0.7f, 0, 0);
        QueueMesh(Member(t, 13));
    }
    DrawGlyphNumberB(-22, -16, -50, SpeedKmh(car));
    // Gears count from 0 in the car and from 1 on the panel.
    DrawGlyphNumberB(-13.3f, -13.3f, -43.3f, car.gear + 1);
    PopMatrix();
}

void DrawCockpit2B(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    const MachineSpec& s = car.Spec();
    const int step = s.secondStageThreshold / t.gaugeCount;
    if (car.boostCounter == 0 || step <= 0) return;
    const int c = car.boostCounter;
    PlaceAt(29, -21, -55);
    if (car.secondStageCounter == 0) {
        const int segments = std::clamp((s.secondStageThreshold - c - 1) / step, 0, t.gaugeCount - 1);
        const int number = NonNegative((s.secondStagePullBack + car.boostLength - c - 1) / step / 2);
        ScaleMatrix(GaugeScale(car), 1, 1);
        QueueMesh(Member(t, 0));
        QueueFirst(t.gauge, segments);
        DrawGlyphNumberC(14.6f, -19, -55, number);
        if (BlinkOn(car)) QueueFirst(t.gauge, t.gaugeCount);
    } else {
        const float s2 = StageScale(car);
        const int number = NonNegative((car.boostLength - c - 1) / step / 2);
        // The old gauge shrinks while the new one grows: at scale 0.25 they are 0.75 and 0.25
        // wide. The inner push keeps the shrinking scale from multiplying into the growing one.
        PushMatrix();
        ScaleMatrix(1 - s2, 1, 1);
        QueueMesh(Member(t, 0));
        PopMatrix();
        ScaleMatrix(s2, 1, 1);
        QueueMesh(Member(t, 18));
        QueueFirst(t.stage, StageSegments(car, t));
        DrawGlyphNumberC(18.3f, -19.2f, -55 - (1 - s2) * 300, number);
    }
    PopMatrix();
}

void DrawCockpit3A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-29, -22, -55);
    QueueMesh(Member(t, 47));
    QueueRevBar(car, t);
    QueueMesh(Member(t, car.form != 0 ? 35 : 36));
    QueueStockLamps(car, t);
    TranslateMatrix(15.7f, 1.1f, 0);
    QueueGear(car, t);
    DrawGlyphNumber(-28.6f, -25.8f, -70, 2.0f, t.digits, SpeedKmh(car));
    PopMatrix();
}

void DrawCockpit3B(const CCarState& car) {
    if (car.boostCounter <= 0) return;
    const InstrumentTables& t = Cluster(car);
    const int segments = QueueLeftGauge(car, t);
    DrawGlyphNumber(-35.1f, -6.1f, -75, 2.0f, t.digits, segments / 2);
}

void DrawCockpit4A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-29, -22, -55);
    QueueMesh(Member(t, 44));
    QueueRevBar(car, t);
    QueueStockLamps(car, t);
    TranslateMatrix(12.4f, 0.6f, 0);
    QueueGear(car, t);
    DrawGlyphNumber(-29.8f, -24.7f, -70, 2.0f, t.digits, SpeedKmh(car));
    PopMatrix();
}

void DrawCockpit4B(const CCarState& car) {
    if (car.boostCounter <= 0) return;
    const InstrumentTables& t = Cluster(car);
    const int segments = QueueLeftGauge(car, t);
    DrawGlyphNumber(-34.7f, -10.2f, -80, 2.0f, t.digits, segments / 2);
}

void DrawCockpit5A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(22, -22, -55);
    QueueMesh(Member(t, 30));
    QueueGear(car, t);
    QueueStockLamps(car, t);
    PopMatrix();
}

void DrawCockpit5B(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-30, -23, -55);
    QueueMesh(Member(t, 26));
    QueueRevBar(car, t);
    PopMatrix();
    PlaceAt(-32, -24, -58);
    QueueMesh(Member(t, 25));
    DrawGlyphNumber(-31.5f, -19.6f, -65, 1.7f, t.digits, SpeedKmh(car));
    PopMatrix();
}

void DrawCockpit5C(const CCarState& car) {
    if (car.boostCounter > 0) QueueLeftGauge(car, Cluster(car));
}

void DrawCockpit8B(const CCarState& car) {
    if (car.boostCounter <= 0) return;
    const InstrumentTables& t = Cluster(car);
    const int length = car.Spec().boostLength;
    // The share of the boost still left. With length 120, step 60 gives 59 / 120 = 0.49, which is
    // 5 segments and the digit 4.
    const float f = length > 0 ? float(length - car.boostCounter - 1) / float(length) : 0.0f;
    PlaceAt(29, -21, -55);
    ScaleMatrix(GaugeScale(car), 1, 1);
    QueueMesh(Member(t, 0));
    // The table's own count limits the bar as well, since 11 is a fixed figure that the table need
    // not reach.
    QueueFirst(t.gauge, std::clamp(static_cast<int>(f * 12), 0, std::min(11, t.gaugeCount)));
    DrawGlyphNumberC(14.6f, -19, -55, std::clamp(static_cast<int>(f * 10), 0, 9));
    PopMatrix();
}

void DrawCockpit9A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceFlatAt(19, -22, -55);
    QueueMesh(Member(t, 28));
    QueueGear(car, t);
    PopMatrix();
}

void DrawCockpit9B(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceFlatAt(-32, -24, -60);
    QueueMesh(Member(t, 36));
    DrawGlyphNumberA(-45, -23, -100, SpeedKmh(car));
    // This scale starts at 2,000 rpm with 740 rpm to a segment: 9,400 rpm gives index 10, so 11
    // segments. Below 2,000 the index can go negative and is clamped to 0; the cap of 19 stops the
    // bar at 20 segments.
    QueueRevSegments(t, std::min((Rpm(car) - 2000) / (14800 / 20), 19));
    QueueMesh(Member(t, 57));
    QueueStockLamps(car, t);
    PopMatrix();
}

void DrawCockpit9C(const CCarState& car) {
    if (car.boostCounter <= 0) return;
    const InstrumentTables& t = Cluster(car);
    PlaceFlatAt(-25, -4, -60);
    ScaleMatrixUniform(GaugeScale(car));
    QueueMesh(Member(t, 0));
    QueueFirst(t.gauge, RemainingSegments(car, t.gaugeCount));
    DrawGlyphNumberA(-45, -8, -104, NonNegative((car.boostLength - car.boostCounter - 1) / 15));
    PopMatrix();
}

// Reuses type 2's cluster with a finer rev scale, about 357 rpm to a segment: 9,000 * 0.0028 =
// 25.2 queues 26 meshes. It has no boost gauge, so DrawCockpit calls nothing else for type 10.
void DrawCockpit10A(const CCarState& car) {
    const InstrumentTables& t = Cluster(car);
    PlaceAt(-27, -20, -50);
    QueueMesh(Member(t, 17));
    // 17,000 rpm would reach 47: the bar stops at its last segment.
    QueueRevSegments(t, static_cast<int>(std::max(0.0, std::trunc(Rpm(car) * 0.0028))));
    DrawGlyphNumberB(-22, -16, -50, SpeedKmh(car));
    DrawGlyphNumberB(-13.3f, -13.3f, -43.3f, car.gear + 1);
    PopMatrix();
}

void DrawCockpit(const CCarState& car) {
    switch (car.machineType) {
        case 0: DrawCockpit0A(car); DrawCockpit0B(car); DrawCockpit0C(car); break;
        case 1:
        case 6: DrawCockpit1A(car); DrawCockpit1B(car); break;
        case 2: DrawCockpit2A(car); DrawCockpit2B(car); break;
        case 3: DrawCockpit3A(car); DrawCockpit3B(car); break;
        case 4:
        case 7: DrawCockpit4A(car); DrawCockpit4B(car); break;
        case 5: DrawCockpit5A(car); DrawCockpit5B(car); DrawCockpit5C(car); break;
        // Type 8 shares type 2's main panel but has its own gauge, which follows the boost length
        // and has no second stage.
        case 8: DrawCockpit2A(car); DrawCockpit8B(car); break;
        case 9: DrawCockpit9A(car); DrawCockpit9B(car); DrawCockpit9C(car); break;
        case 10: DrawCockpit10A(car); break;
        default: break;
    }
}

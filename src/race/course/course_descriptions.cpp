/*
 * Holds the eleven course layouts as constant tables of straights and arcs, with a CPU drivers'
 * row for each of the twelve slots. Small constexpr helpers fill the records, so nothing has to be
 * set up at run time and the two getters at the end just index the tables. The course generator
 * lays the pieces end to end from the start line, adjusts two straights until the loop meets
 * itself, and puts route points at the pinned indices. The boost sections of the CPU rows are
 * among those indices, so both tables must be changed together.
 */
#include <iterator>

#include "race/course/course_collision.h"
#include "race/course/course_description.h"

namespace {

// Turn 0 marks a straight for the generator, which then takes the length as given. A route index
// of 0 pins nothing, since point 0 already belongs to the start line. For the piece flagged
// kPieceCloser and for the last piece of a course the length is a first guess: both are changed to
// close the loop.
constexpr CoursePiece Straight(float length, float endHeight, uint32_t flags = 0,
                               uint32_t routeIndex = 0, float kind = kRouteKindPlain) {
    // Values go in by position, so a new or moved field in CoursePiece has to be followed here and
    // in Arc.
    return {length, 0, 0, endHeight, 0, kind, flags, routeIndex};
}

// Length stays 0 because the generator works it out as radius times turn in radians: radius 1600
// through 90 degrees gives about 2513 units. Negative turns go left. The signed turns of a course
// must add up to a full circle or the generator rejects it; course 0 has 90 + 90 - 40 + 80 - 40 +
// 90 + 90 = 360.
constexpr CoursePiece Arc(float radius, float turnDegrees, float endHeight, float bankDegrees = 0,
                          float kind = kRouteKindPlain, uint32_t flags = 0,
                          uint32_t routeIndex = 0) {
    return {0, radius, turnDegrees, endHeight, bankDegrees, kind, flags, routeIndex};
}

// Course 0: a test speedway, a long D with a kink on the back stretch.
constexpr CoursePiece kCourse0[] = {
    Straight(2500, 0),
    Arc(1600, 90, 0, 6, kRouteKindBanked),
    Straight(2000, 0, kPieceCloser),
    Arc(1600, 90, 0, 6, kRouteKindBanked),
    Straight(2500, 0, kPieceCheckpoint),
    Arc(900, -40, 0),
    Arc(900, 80, 0),
    Arc(900, -40, 0),
    Straight(2500, 0, kPieceDark),
    Arc(1600, 90, 0, 6, kRouteKindBanked),
    Straight(2000, 0),
    Arc(1600, 90, 0, 6, kRouteKindBanked),
    Straight(5000, 0, 0, 141),
};

// Course 1: an evening hill circuit, up a long climb and down through esses.
constexpr CoursePiece kCourse1[] = {
    Straight(1000, 0),
    Arc(1200, 90, 40),
    Straight(3000, 220, kPieceCloser),
    Arc(900, 60, 260),
    Arc(900, -60, 280),
    Arc(1000, 90, 280),
    Straight(2500, 200, kPieceCheckpoint),
    Arc(800, 45, 160),
    Arc(800, -45, 120),
    Straight(1500, 60),
    Arc(1100, 90, 20),
    Straight(1800, 0),
    Arc(1000, 45, 0),
    Arc(1000, -45, 0),
    Arc(1300, 90, 0),
    Straight(5000, 0, 0, 143),
};

// Course 2: a city circuit of square blocks and short straights.
constexpr CoursePiece kCourse2[] = {
    Straight(1500, 0),
    Arc(500, 90, 0),
    Straight(2500, 0, kPieceCloser),
    Arc(500, -90, 0),
    Straight(1500, 0),
    Arc(500, 90, 0),
    Straight(1800, 0, kPieceCheckpoint),
    Arc(500, 90, 0),
    Straight(4200, 0, kPieceDark),
    Arc(500, -90, 0),
    Straight(1200, 0),
    Arc(500, 90, 0),
    Straight(3200, 0),
    Arc(500, 90, 0),
    Straight(2700, 0),
    Arc(600, 40, 0),
    Arc(600, -40, 0),
    Straight(2700, 0),
    Arc(500, 90, 0),
    Straight(5000, 0, 0, 180),
};

// Course 3: a night mountain pass: a climb over two hairpins, a covered plateau, a long descent.
constexpr CoursePiece kCourse3[] = {
    Straight(500, 0),
    Arc(900, 90, 0),
    Straight(3000, 240, kPieceCloser),
    Arc(600, 180, 360, 0, kRouteKindNoSqueal),
    Arc(600, -180, 480, 0, kRouteKindNoSqueal),
    Straight(3000, 480, kPieceCheckpoint, 54),
    Arc(2000, 20, 480),
    Straight(3000, 480, kPieceDark, 74),
    Arc(900, 70, 460),
    Straight(3000, 380),
    Arc(900, 90, 340),
    Straight(9000, 40, kPieceCheckpoint),
    Arc(900, 90, 0),
    Straight(5000, 0),
};

// Course 4: a fast, lightly banked oval.
constexpr CoursePiece kCourse4[] = {
    Straight(1800, 0),
    Arc(1400, 90, 0, 8, kRouteKindBanked),
    Straight(1200, 0, kPieceCloser),
    Arc(1400, 90, 0, 8, kRouteKindBanked),
    Straight(6000, 0, kPieceCheckpoint, 40),
    Arc(1400, 90, 0, 8, kRouteKindBanked),
    Straight(1200, 0),
    Arc(1400, 90, 0, 8, kRouteKindBanked),
    Straight(4200, 0),
};

// Course 5: a high-speed bowl in the desert: a flat-out run into a tight infield, then two
// steeply banked ends.
constexpr CoursePiece kCourse5[] = {
    Straight(5800, 0),
    Arc(700, 90, 0, 0, kRouteKindPlain, 0, 33),
    Straight(1500, 0, kPieceCloser),
    Arc(700, -90, 0),
    Straight(1500, 0, kPieceCheckpoint),
    Arc(2200, 180, 0, 14, kRouteKindSteepBank),
    Straight(6000, 0, kPieceDark),
    Arc(900, -60, 0),
    Arc(900, 60, 0),
    Straight(6000, 0),
    Arc(2200, 90, 0, 12, kRouteKindSteepBank),
    Straight(3800, 0),
    Arc(2200, 90, 0, 12, kRouteKindSteepBank),
    Straight(5000, 0, 0, 254),
};

// Course 6: a harbour circuit with chicanes over smooth quays.
constexpr CoursePiece kCourse6[] = {
    Straight(500, 0),
    Arc(600, 90, 0),
    Straight(2000, 0, kPieceCloser),
    Arc(500, -60, 0, 0, kRouteKindNoRumble),
    Arc(500, 60, 0, 0, kRouteKindNoRumble),
    Straight(1500, 0, kPieceCheckpoint),
    Arc(700, 90, 0),
    Straight(3000, 0),
    Arc(600, -45, 0),
    Arc(600, 45, 0),
    Straight(2000, 0),
    Arc(700, 90, 0),
    Straight(1500, 0),
    Arc(500, 60, 0),
    Arc(500, -60, 0),
    Straight(1500, 0),
    Arc(700, 90, 0),
    Straight(5000, 0, 0, 117),
};

// Course 7: a misty lakeside road of long sweepers.
constexpr CoursePiece kCourse7[] = {
    Straight(1500, 0),
    Arc(1500, 120, 40),
    Straight(2000, 80, kPieceCloser | kPieceDark),
    Arc(1000, -60, 100),
    Arc(1200, 120, 120),
    Straight(4800, 100, kPieceCheckpoint),
    Arc(900, -45, 80),
    Arc(1300, 135, 40),
    Straight(4500, 20, 0, 115),
    Arc(1200, 90, 0),
    Straight(5000, 0),
};

// Course 8: a long grand-prix circuit with two boost straights.
constexpr CoursePiece kCourse8[] = {
    Straight(2000, 0),
    Arc(900, 90, 0),
    Straight(3000, 0, kPieceCloser),
    Arc(600, -90, 0),
    Arc(600, 90, 0),
    Straight(2000, 0, kPieceCheckpoint),
    Arc(800, 90, 0),
    Straight(2500, 0),
    Arc(700, -90, 0),
    Straight(1500, 0),
    Arc(900, 90, 0),
    Straight(4000, 0, kPieceDark),
    Arc(600, 45, 0),
    Arc(600, -45, 0),
    Straight(2500, 0),
    Arc(1000, 90, 0),
    Straight(5000, 0, 0, 222),
    Arc(1500, 30, 0),
    Arc(1500, -30, 0),
    Straight(3500, 0, 0, 265),
    Arc(900, 90, 0),
    Straight(2000, 0, kPieceCheckpoint),
    Arc(700, -90, 0),
    Arc(700, 90, 0),
    Straight(5000, 0),
};

// Course 9: a bright, compact circuit with a long back straight.
constexpr CoursePiece kCourse9[] = {
    Straight(1500, 0),
    Arc(900, 90, 0),
    Straight(2500, 0, kPieceCloser),
    Arc(900, 90, 0),
    Straight(4000, 0, 0, 44),
    Arc(700, -90, 0),
    Straight(1000, 0),
    Arc(700, 90, 0),
    Arc(900, 90, 0),
    Straight(3000, 0, kPieceCheckpoint),
    Arc(900, 90, 0),
    Straight(5000, 0),
};

// Course 10: an industrial circuit up through a foundry hall, an S-bend and a long return.
constexpr CoursePiece kCourse10[] = {
    Straight(1500, 0),
    Arc(800, 90, 0),
    Straight(2000, 60, kPieceCloser),
    Arc(800, 90, 120),
    Straight(1500, 160, kPieceDark),
    Arc(600, -90, 160),
    Arc(600, 90, 140),
    Straight(4000, 40, 0, 61),
    Arc(900, 90, 0),
    Straight(2500, 0, kPieceCheckpoint),
    Arc(900, 90, 0),
    Straight(5000, 0),
};

// Road and walls share these two colours on all eleven courses, so a change here shows on each of
// them.
constexpr CourseColour kTarmac{92, 92, 98};
constexpr CourseColour kConcrete{170, 170, 176};

// Colours baked under the course's own light set (diffuse, ambient, direction).
constexpr CourseLook Look(CourseColour runOff, float dr, float dg, float db, float ar, float ag,
                          float ab, float lx, float ly, float lz) {
    // Colours go in as road, kerb A, kerb B, run-off, wall, roof and map, followed by the three
    // light vectors. Courses differ in the run-off colour and the light; the other six colours are
    // fixed here.
    return {kTarmac,      {200, 36, 30}, {236, 236, 236}, runOff,        kConcrete,
            {70, 70, 78}, {90, 230, 120}, {dr, dg, db},   {ar, ag, ab}, {lx, ly, lz}};
}

// A row's place is its course number. After the name come start x and z, heading, half width,
// run-off width, wall height, the pieces and their count, the minimum number of route points, then
// the time limit and the two bonuses in steps of 1/60 s: 3600 steps are 60 seconds. The minimum
// lies above the last index pinned in the row's pieces, 142 against 141 on course 0, so moving a
// pin means checking this number too.
constexpr CourseDescription kCourses[kGeneratedCourseCount] = {
    {"test speedway", 1200, 2800, 1, 130, 90, 30, kCourse0, std::size(kCourse0), 142, 3600, 1800,
     1200, Look({70, 120, 60}, 1, 1, 1, 0.3f, 0.3f, 0.3f, 1.21f, -0.9f, 1.11f)},
    {"evening hills", 1900, 3000, 1, 110, 80, 30, kCourse1, std::size(kCourse1), 144, 4200, 1800,
     1200, Look({110, 110, 60}, 0.8f, 0.64f, 0.4f, 0.5f, 0.4f, 0.25f, 1.21f, -0.9f, 1.11f)},
    {"city blocks", 200, 3600, 1, 100, 50, 40, kCourse2, std::size(kCourse2), 181, 5400, 3000,
     1800, Look({150, 150, 150}, 1, 1, 1, 0.3f, 0.3f, 0.3f, 1.21f, -0.9f, 1.11f)},
    {"night pass", 2700, 5400, 1, 100, 70, 30, kCourse3, std::size(kCourse3), 75, 4800, 3000, 1800,
     Look({50, 80, 45}, 0.9f, 0.9f, 0.7f, 0.18f, 0.18f, 0.14f, 1.21f, -0.9f, 1.11f)},
    {"oval", 1200, 2000, 1, 140, 100, 30, kCourse4, std::size(kCourse4), 41, 3000, 1800, 1200,
     Look({70, 120, 60}, 1, 1, 1, 0.3f, 0.3f, 0.3f, -1.12f, -0.61f, -1.12f)},
    {"desert bowl", -1900, 4100, 1, 140, 100, 30, kCourse5, std::size(kCourse5), 255, 4800, 3000,
     2400, Look({200, 160, 100}, 1, 1, 1, 0.3f, 0.09f, 0, 0.2f, -0.4f, 1.63f)},
    {"harbour", 2000, 2600, 1, 110, 70, 30, kCourse6, std::size(kCourse6), 118, 4800, 3000, 2700,
     Look({140, 140, 150}, 0.765f, 0.765f, 0.9f, 0.255f, 0.255f, 0.3f, 1.21f, -0.9f, 1.11f)},
    {"lakeside", 1800, 3500, 1, 110, 80, 30, kCourse7, std::size(kCourse7), 116, 4200, 2400, 2100,
     Look({90, 130, 80}, 0.81f, 0.81f, 0.846f, 0.45f, 0.45f, 0.47f, 1.21f, -0.9f, 1.11f)},
    {"grand prix", 2500, 6800, 1, 120, 90, 30, kCourse8, std::size(kCourse8), 366, 5400, 3600, 2100,
     Look({70, 120, 60}, 0.846f, 0.702f, 0.63f, 0.282f, 0.234f, 0.21f, 1.21f, -0.9f, 1.11f)},
    {"noon park", 1200, 2400, 1, 110, 80, 30, kCourse9, std::size(kCourse9), 45, 3600, 2100, 1800,
     Look({80, 150, 60}, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1.21f, -0.9f, 1.11f)},
    {"foundry", 1900, 2100, 1, 110, 70, 30, kCourse10, std::size(kCourse10), 62, 3600, 2100, 1800,
     Look({120, 110, 90}, 0.666f, 0.63f, 0.495f, 0.148f, 0.14f, 0.11f, 1.21f, -0.9f, 1.11f)},
};

constexpr int32_t kNo = kNoCpuSection;

// The last four arguments fill lookAhead in the order of CpuLookAheadGroup. On course 2, for
// example, types 1 and 6 look 2 sections ahead and most others 3.
constexpr CourseCpuRow CpuRow(int32_t boost, int32_t secondBoost, float courseFactor,
                              float laneBase, int32_t most, int32_t types1And6, int32_t type9,
                              int32_t type10) {
    CourseCpuRow row{boost, secondBoost, {}, courseFactor, laneBase,
                     {most, types1And6, type9, type10}};
    // The empty braces above leave zeros, and 0 is a real section, the one at the start line.
    // Filling the list with kNoCpuSection keeps a course without such brakes from braking there.
    for (int32_t& section : row.highSpeedBrakeSections) section = kNo;
    return row;
}

// Works on a copy of the row and replaces its whole brake list with consecutive sections. Course 5
// passes 25 and gets 25 to 32, which ends right before the tight arc pinned at route index 33; if
// that pin moves, the 25 has to move with it.
constexpr CourseCpuRow WithHighSpeedBrakes(CourseCpuRow row, int32_t first) {
    for (int i = 0; i < kHighSpeedBrakeSections; ++i) row.highSpeedBrakeSections[i] = first + i;
    return row;
}

// Slot 11 runs on course 0's road but keeps a row of its own.
constexpr CourseCpuRow kCpuRows[kCourseCount] = {
    CpuRow(141, kNo, 0.9f, 15, 4, 4, 4, 3),
    CpuRow(143, kNo, 0.9f, 15, 4, 4, 4, 3),
    CpuRow(180, kNo, 0.8f, 20, 3, 2, 3, 2),
    CpuRow(54, 74, 0.9f, 15, 3, 2, 2, 2),
    CpuRow(40, kNo, 0.9f, 15, 4, 3, 4, 3),
    WithHighSpeedBrakes(CpuRow(254, kNo, 0.9f, 15, 3, 2, 2, 2), 25),
    CpuRow(117, kNo, 0.8f, 15, 3, 2, 2, 2),
    CpuRow(115, kNo, 0.9f, 15, 4, 4, 4, 3),
    CpuRow(222, 265, 0.94f, 15, 4, 4, 4, 3),
    CpuRow(44, kNo, 0.92f, 15, 3, 3, 2, 2),
    CpuRow(61, kNo, 0.94f, 15, 4, 4, 4, 3),
    CpuRow(kNo, kNo, 0.92f, 15, 4, 4, 4, 3),
};

}  // namespace

// No range check: course must be 0 to 10. Slot 11 has a CPU row but no description, so it must not
// be passed here. The reference points into constant data and stays valid for the whole run.
const CourseDescription& GetCourseDescription(int course) { return kCourses[course]; }

// Takes one slot more than GetCourseDescription, 0 to 11, again without a check. Slot 11 has
// kNoCpuSection for both boost sections, so its row names no place to boost.
const CourseCpuRow& GetCourseCpuRow(int slot) { return kCpuRows[slot]; }

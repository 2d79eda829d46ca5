// The land a course stands on: a height field over the course's surroundings that lies under
// every point of its road (kerbs, run-off, wall feet and the low side of the banks) and follows
// it, falling away to a base level a few thousand units out; and the embankment sides that
// close the gap between the road's outer edges and the land below them.
#pragma once

#include <vector>

#include "model/mesh_builder.h"
#include "race/course/course_generator.h"

namespace content {

// The road in plan: each row's centre and the reach from it to the outer edge of the ground.
struct RoadLine {
    std::vector<Vec3> centre;
    std::vector<float> extent;
};
RoadLine LineOf(const GeneratedCourse& course);
// The distance in plan from a point to a segment.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b);

struct CourseLand {
    HeightField field;
    float base = 0;  // the lowest row point less 30: the level far from the road

    // The lowest and highest land over a disc.
    void Span(float x, float z, float radius, float& lowest, float& highest) const;
    // Every crossing inside the square sinks to the level at most: a basin for water.
    void SinkSquare(float x, float z, float halfSize, float level);
};

CourseLand BuildCourseLand(const GeneratedCourse& course);

// The land's surface in its colours, and the embankment sides along the road's outer edges
// in the side colour, down into the land. Colours before any lighting.
void AddCourseLandMesh(MeshBuilder& mesh, const CourseLand& land, const GeneratedCourse& course,
                       uint32_t colour, uint32_t sideColour, int material);

}  // namespace content

// The visual road, kerbs, run-off, walls, tunnel roofs and minimap strip of a generated
// course, made from the same row vertices as its collision faces. Plain data for the
// content builder's model packs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "race/course/course_generator.h"
#include "race/course/course_lights.h"

struct CourseMeshVertex {
    float position[3];  // world space
    float normal[3];    // unit, the face's
    uint32_t colour;    // ARGB, alpha 0xFF, baked under the course's light set
    float uv[2];
};

struct CourseMesh {
    std::string name;     // member name, upper case
    std::string texture;  // texture file name, or empty for vertex colour only
    std::vector<CourseMeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from their front
};

// ROAD, KERB, RUNOFF, WALL, ROOF (only with covered stretches) and MAP, in that order, baked
// under the course's lights: set B inside the covered stretches, set A elsewhere: on their walls'
// outer faces, roof tops and the ground beyond their walls, and on the minimap strip.
std::vector<CourseMesh> BuildCourseMeshes(const GeneratedCourse& course,
                                          const CourseLights& lights);

// A colour as the course's light set A lights a face of this unit normal (alpha 0xFF).
uint32_t BakeUnderLights(uint8_t r, uint8_t g, uint8_t b, const float normal[3],
                         const CourseLights& lights);

// The ground between two neighbouring rows, band by band: the one place that decides which
// corners make a ground face, shared by the collision faces and the visual meshes.
#pragma once

#include <array>

#include "race/course/course_generator.h"

struct BandQuad {
    const std::array<float, 3>* corners[4];  // clockwise in the plan: this row, next row
    int row;
    int band;  // 0 .. kRowPointCount - 2, left to right
    bool onRoad;
};

// The two triangles of a band quad, both clockwise in the plan (facing up).
constexpr int kBandTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};

template <typename Visit>
void ForEachBandQuad(const std::vector<CourseRow>& rows, Visit visit) {
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        const CourseRow& here = rows[i];
        const CourseRow& next = rows[(i + 1) % count];
        for (int band = 0; band + 1 < kRowPointCount; ++band) {
            BandQuad quad{{&here.points[band], &next.points[band], &next.points[band + 1],
                           &here.points[band + 1]},
                          i, band, band >= kRowEdgeLeft && band < kRowEdgeRight};
            visit(quad);
        }
    }
}

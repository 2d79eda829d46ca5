#include "race/course/course_queries.h"

#include <cmath>

namespace {

// Both ends strictly beyond both ends of the other segment, on the same side.
bool BeyondOnAxis(float a, float b, float c, float d) {
    return (a > c && a > d && b > c && b > d) || (a < c && a < d && b < c && b < d);
}

// The rotation about the vertical axis that the matrix stack applies (row vectors).
void RotateAboutVertical(float angle, float& x, float& z) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float rx = x * c + z * s;
    const float rz = -x * s + z * c;
    x = rx;
    z = rz;
}

}  // namespace

bool IntersectSegments2D(const float a[2], const float b[2], const float c[2], const float d[2],
                         float point[2]) {
    if (BeyondOnAxis(a[0], b[0], c[0], d[0]) || BeyondOnAxis(a[1], b[1], c[1], d[1])) return false;
    const float rx = b[0] - a[0], rz = b[1] - a[1];
    const float sx = d[0] - c[0], sz = d[1] - c[1];
    const float qx = c[0] - a[0], qz = c[1] - a[1];
    const float den = sx * rz - sz * rx;
    if (std::fabs(den) < 0.000001f) return false;
    const float t = (qz * sx - qx * sz) / den;
    const float u = (qz * rx - qx * rz) / den;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    point[0] = a[0] + t * rx;
    point[1] = a[1] + t * rz;
    return true;
}

int32_t FindCrossedEdge(const float a[2], const float b[2], uint32_t vertexCount,
                        const float (*vertices)[3], float point[2]) {
    if (vertexCount == 0) return -1;
    int32_t found = -1;
    for (uint32_t i = 0; i + 1 < vertexCount; ++i) {
        if (IntersectSegments2D(a, b, vertices[i], vertices[i + 1], point)) {
            found = static_cast<int32_t>(i);
            break;
        }
    }
    if (IntersectSegments2D(a, b, vertices[vertexCount - 1], vertices[0], point))
        found = static_cast<int32_t>(vertexCount - 1);
    return found;
}

void GetWallNormal(const float c[2], const float d[2], float direction[2], float side) {
    float ex = d[0] - c[0], ez = d[1] - c[1];
    const float length = std::sqrt(ex * ex + ez * ez);
    if (length > 0.001f) {
        ex /= length;
        ez /= length;
    } else {
        ex = ez = 0.0f;
    }
    RotateAboutVertical(side * 1.57079632679f, ex, ez);
    direction[0] = ex;
    direction[1] = ez;
}

bool HitWallSets(uint32_t setCount, const WallSet* sets, const float a[2], const float b[2],
                 float crossing[2], float direction[2]) {
    for (uint32_t i = 0; i < setCount; ++i) {
        const WallSet& wall = sets[i];
        const int32_t k = FindCrossedEdge(a, b, wall.vertexCount, wall.vertices, crossing);
        if (k < 0) continue;
        const uint32_t next = static_cast<uint32_t>(k) + 1 == wall.vertexCount ? 0 : k + 1;
        GetWallNormal(wall.vertices[k], wall.vertices[next], direction, wall.side);
        return true;
    }
    return false;
}

bool SegmentCrossesQuad(const float a[2], const float b[2], const float quad[4][2],
                        float point[2]) {
    for (int i = 0; i < 4; ++i)
        if (IntersectSegments2D(a, b, quad[i], quad[(i + 1) % 4], point)) return true;
    return false;
}

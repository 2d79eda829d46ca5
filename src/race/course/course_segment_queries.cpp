/*
 * Holds the geometry behind wall hits and sight lines, on plain arrays and without any course
 * lookup. Wall tests work in plan (x, z) and rest on one segment crossing that gives the share of
 * the way along both segments; sight lines add heights to those shares and test roofs as triangles
 * in space. A wall hit goes from the crossed edge to that edge's sideways direction.
 */
#include "race/course/course_queries.h"

#include <cmath>
#include <initializer_list>

namespace {

// Both ends strictly beyond both ends of the other segment, on the same side.
bool BeyondOnAxis(float a, float b, float c, float d) {
    // The comparisons are strict, so segments that only touch on this axis still go on to the full
    // test.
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

// Where segments A–B and C–D cross, as shares of the way along each.
bool SegmentShares(const float a[2], const float b[2], const float c[2], const float d[2],
                   float* t, float* u) {
    if (BeyondOnAxis(a[0], b[0], c[0], d[0]) || BeyondOnAxis(a[1], b[1], c[1], d[1])) return false;
    const float rx = b[0] - a[0], rz = b[1] - a[1];
    const float sx = d[0] - c[0], sz = d[1] - c[1];
    const float qx = c[0] - a[0], qz = c[1] - a[1];
    // Solves A + t·r = C + u·s by cross products. For A (0, 0), B (10, 0), C (4, -2), D (4, 6),
    // den is -80, t is 0.4 and u is 0.25, which puts the crossing at (4, 0).
    const float den = sx * rz - sz * rx;
    // Parallel segments, overlapping ones too, and segments of no length count as not crossing;
    // this also keeps the divisions below finite.
    if (std::fabs(den) < 0.000001f) return false;
    *t = (qz * sx - qx * sz) / den;
    *u = (qz * rx - qx * rz) / den;
    return !(*t < 0.0f || *t > 1.0f || *u < 0.0f || *u > 1.0f);
}

// The share of the way from `from` to `to` at which the segment passes through triangle
// a, b, c, or a negative value.
float ShareThroughTriangle(const float from[3], const float to[3], const float a[3],
                           const float b[3], const float c[3]) {
    double e1[3], e2[3], d[3], p[3], q[3], s[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = double(b[i]) - a[i];
        e2[i] = double(c[i]) - a[i];
        d[i] = double(to[i]) - from[i];
        s[i] = double(from[i]) - a[i];
    }
    auto cross = [](const double x[3], const double y[3], double out[3]) {
        out[0] = x[1] * y[2] - x[2] * y[1];
        out[1] = x[2] * y[0] - x[0] * y[2];
        out[2] = x[0] * y[1] - x[1] * y[0];
    };
    auto dot = [](const double x[3], const double y[3]) {
        return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    };
    cross(d, e2, p);
    const double det = dot(e1, p);
    // A determinant near zero means the line runs parallel to the triangle or the triangle has no
    // area. Its sign is not tested, so hits from above and below both count.
    if (std::fabs(det) < 1e-12) return -1;
    const double u = dot(s, p) / det;
    cross(s, e1, q);
    const double v = dot(d, q) / det;
    // `d` is not made unit length, so t is already the share of the way, 0 at `from` and 1 at
    // `to`.
    const double t = dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t < 0 || t > 1) return -1;
    return static_cast<float>(t);
}

}  // namespace

bool IntersectSegments2D(const float a[2], const float b[2], const float c[2], const float d[2],
                         float point[2]) {
    float t, u;
    if (!SegmentShares(a, b, c, d, &t, &u)) return false;
    point[0] = a[0] + t * (b[0] - a[0]);
    point[1] = a[1] + t * (b[1] - a[1]);
    return true;
}

int32_t FindSightCrossingsIn(uint32_t setCount, const WallSet* sets, uint32_t roofCount,
                             const RoofQuad* roofs, const float from[3], const float to[3],
                             SightCrossing* crossings, int32_t most) {
    int32_t count = 0;
    // Once `most` entries are written, further crossings are dropped and the count stays at
    // `most`.
    const auto add = [&](float share, float clearance) {
        if (count < most) crossings[count++] = {share, clearance};
    };
    const float a[2] = {from[0], from[2]}, b[2] = {to[0], to[2]};
    for (uint32_t w = 0; w < setCount; ++w) {
        const WallSet& wall = sets[w];
        for (uint32_t k = 0; k < wall.vertexCount; ++k) {
            const uint32_t next = k + 1 == wall.vertexCount ? 0 : k + 1;
            float t, u;
            if (!SegmentShares(a, b, wall.vertices[k], wall.vertices[next], &t, &u)) continue;
            if (!wall.tops) {
                add(t, kUnderEveryTop);
                continue;
            }
            // Both heights are interpolated at the crossing. A line falling from 10 to 4 is at 7
            // when t is 0.5; a top rising from 5 to 9 is at 6 when u is 0.25, so the clearance is
            // 1.
            const float line = from[1] + t * (to[1] - from[1]);
            add(t, line - (wall.tops[k][0] + u * (wall.tops[k][1] - wall.tops[k][0])));
        }
    }
    for (uint32_t r = 0; r < roofCount; ++r) {
        const float (*c)[3] = roofs[r].corners;
        // The roof is split along its 0–2 diagonal, so a line through that diagonal may be added
        // twice.
        for (const float share : {ShareThroughTriangle(from, to, c[0], c[1], c[2]),
                                  ShareThroughTriangle(from, to, c[0], c[2], c[3])})
            if (share >= 0) add(share, kUnderEveryTop);
    }
    return count;
}

int32_t FindCrossedEdge(const float a[2], const float b[2], uint32_t vertexCount,
                        const float (*vertices)[3], float point[2]) {
    if (vertexCount == 0) return -1;
    int32_t found = -1;
    for (uint32_t i = 0; i + 1 < vertexCount; ++i) {
        // Only the first two values of each vertex, x and z, are read. The lowest crossed index
        // wins, whatever its distance from A.
        if (IntersectSegments2D(a, b, vertices[i], vertices[i + 1], point)) {
            found = static_cast<int32_t>(i);
            break;
        }
    }
    // Tried even after a hit. `point` is written only on success, so it stays in step with the
    // index returned.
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
    // A quarter turn towards `side`: an edge along +x gives (0, -1) for side 1 and (0, 1) for side
    // -1. An edge too short to have a direction stays (0, 0).
    RotateAboutVertical(side * 1.57079632679f, ex, ez);
    direction[0] = ex;
    direction[1] = ez;
}

bool HitWallSets(uint32_t setCount, const WallSet* sets, const float a[2], const float b[2],
                 float crossing[2], float direction[2]) {
    for (uint32_t i = 0; i < setCount; ++i) {
        const WallSet& wall = sets[i];
        // Sets are tried in order and the first with a crossed edge decides; `crossing` is already
        // filled by then.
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
    // Only the outline is tested, so a segment lying wholly inside the quad gives false.
    for (int i = 0; i < 4; ++i)
        if (IntersectSegments2D(a, b, quad[i], quad[(i + 1) % 4], point)) return true;
    return false;
}

/*
 * Answers geometric questions about the course in the horizontal plane: the ground height under a
 * point, and where a movement segment meets a wall or a quad. The height queries go from sets to
 * faces, pick a face by a corner test and solve its plane for y. The wall queries go from sets to
 * edges, all resting on IntersectSegments2D, and turn the edge that was hit into a direction.
 * Searches over sets stop at the first hit in storage order, not the nearest one, so the order of
 * the data matters.
 */
#include "race/course_queries.h"

#include <cmath>

namespace {

// Vectors too short to divide by are left as they are; a point lying on a corner then gives zero
// cross products and counts as inside.
void NormaliseIfLong(float& x, float& z) {
    const float length = std::sqrt(x * x + z * z);
    if (length >= 0.000001f) {
        x /= length;
        z /= length;
    }
}

// Tests whether the point lies in the wedge between the two edges leaving corner i. Both cross
// products must be non-negative, so points on an edge pass, and the winding matters: (0,0), (1,0),
// (1,-1), (0,-1) accepts (0.5,-0.5), while the same square listed in reverse rejects it.
bool CornerPasses(const float point[3], uint16_t n, const float (*v)[2], int i) {
    const float* corner = v[i];
    const float* next = v[(i + 1) % n];
    const float* previous = v[(n + i - 1) % n];
    float e1x = next[0] - corner[0], e1z = next[1] - corner[1];
    float e2x = previous[0] - corner[0], e2z = previous[1] - corner[1];
    float px = point[0] - corner[0], pz = point[2] - corner[1];
    NormaliseIfLong(e1x, e1z);
    NormaliseIfLong(e2x, e2z);
    NormaliseIfLong(px, pz);
    const float c1 = e1z * px - e1x * pz;
    const float c2 = pz * e2x - px * e2z;
    return !(c1 * c2 < 0.0f || c1 < 0.0f || c2 < 0.0f);
}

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

// The wedges at corners 0 and 2 together cover every edge of a triangle or quad, so two tests are
// enough for convex faces of those sizes. Corner 2 needs at least three vertices.
bool PointInPolygonXZ(const float point[3], uint16_t vertexCount, const float (*vertices)[2]) {
    if (vertexCount < 3) return false;
    return CornerPasses(point, vertexCount, vertices, 0) &&
           CornerPasses(point, vertexCount, vertices, 2);
}

int32_t GetHeightInFaceSet(const float point[3], uint32_t faceCount, const GroundFace* faces,
                           const float minimum[2], const float maximum[2], float* height,
                           float normal[3]) {
    const float x = point[0], z = point[2];
    if (x < minimum[0] || x > maximum[0] || z < minimum[1] || z > maximum[1]) return kGroundNoFace;
    for (uint32_t i = 0; i < faceCount; ++i) {
        const GroundFace& face = faces[i];
        if (!PointInPolygonXZ(point, face.vertexCount, face.vertices)) continue;
        const float a = face.plane[0], b = face.plane[1], c = face.plane[2], d = face.plane[3];
        // A near-vertical plane has no single height, and dividing by b would blow up. The search
        // ends here without trying later faces, and height and normal stay unwritten.
        if (std::fabs(b) < 0.00001f) return kGroundDegenerate;
        *height = -(a * x + c * z + d) / b;
        normal[0] = face.normal[0];
        normal[1] = face.normal[1];
        normal[2] = face.normal[2];
        return kGroundFound;
    }
    return kGroundNoFace;
}

// The height is preset, so it remains kGroundHeightNone unless some set yields a face. When none
// does, the status is that of the last set tried.
int32_t GetHeightInFaceSets(uint32_t setCount, const GroundFaceSet* sets, const float point[3],
                            float* height, float normal[3]) {
    *height = kGroundHeightNone;
    int32_t status = kGroundFound;
    for (uint32_t i = 0; i < setCount; ++i) {
        const GroundFaceSet& set = sets[i];
        status = GetHeightInFaceSet(point, set.faceCount, set.faces, set.minimum, set.maximum,
                                    height, normal);
        if (status == kGroundFound) break;
    }
    return status;
}

// Solves a + t(b - a) = c + u(d - c). For (0,0)-(4,0) against (1,-1)-(1,1), den is -8, t 0.25 and
// u 0.5, giving (1,0). Touching ends count as a hit; parallel segments, even overlapping ones, do
// not. The point is written only on a hit.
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

// Returns the index of the crossed edge's first vertex, or -1. Only the first two components of
// each vertex are used, as the horizontal pair.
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
    // The closing edge is tried even after a hit, and its crossing replaces both the index and the
    // point found before.
    if (IntersectSegments2D(a, b, vertices[vertexCount - 1], vertices[0], point))
        found = static_cast<int32_t>(vertexCount - 1);
    return found;
}

// Turns the unit edge direction a quarter turn, with side choosing which way: an edge along +x
// gives (0,-1) for side 1 and (0,1) for side -1. An edge of 0.001 or shorter gives a zero
// direction, which callers must expect.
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
        // The last vertex joins back to vertex 0, matching the closing edge in FindCrossedEdge.
        const uint32_t next = static_cast<uint32_t>(k) + 1 == wall.vertexCount ? 0 : k + 1;
        GetWallNormal(wall.vertices[k], wall.vertices[next], direction, wall.side);
        return true;
    }
    return false;
}

// Only the outline is tested, so a segment lying wholly inside the quad returns false.
bool SegmentCrossesQuad(const float a[2], const float b[2], const float quad[4][2],
                        float point[2]) {
    for (int i = 0; i < 4; ++i)
        if (IntersectSegments2D(a, b, quad[i], quad[(i + 1) % 4], point)) return true;
    return false;
}

/*
 * Finds the ground height and normal under a point by testing its x and z against polygon faces;
 * the point's own y is not read. GetHeightInFaceSets tries the sets in order, and
 * GetHeightInFaceSet rejects by bounding box, then takes the first face PointInPolygonXZ accepts,
 * so earlier sets and faces win where they overlap.
 */
#include "race/course/course_queries.h"

#include <cmath>

namespace {

void NormaliseIfLong(float& x, float& z) {
    const float length = std::sqrt(x * x + z * z);
    if (length >= 0.000001f) {
        x /= length;
        z /= length;
    }
}

// Passes when the point lies in the wedge between the two edges leaving corner i, borders
// included. The signs fix the winding: (0,0), (0,1), (1,1), (1,0) in x and z accepts (0.5, 0.5),
// the reverse order rejects it.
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

}  // namespace

bool PointInPolygonXZ(const float point[3], uint16_t vertexCount, const float (*vertices)[2]) {
    if (vertexCount < 3) return false;
    // Corners 0 and 2 between them touch every edge of a triangle or quad, so two wedge tests
    // settle a convex one.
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
        // The height is divided by b, so a near-vertical face ends this set's search with height
        // and normal unwritten.
        if (std::fabs(b) < 0.00001f) return kGroundDegenerate;
        *height = -(a * x + c * z + d) / b;
        normal[0] = face.normal[0];
        normal[1] = face.normal[1];
        normal[2] = face.normal[2];
        return kGroundFound;
    }
    return kGroundNoFace;
}

int32_t GetHeightInFaceSets(uint32_t setCount, const GroundFaceSet* sets, const float point[3],
                            float* height, float normal[3]) {
    *height = kGroundHeightNone;
    int32_t status = kGroundFound;
    for (uint32_t i = 0; i < setCount; ++i) {
        const GroundFaceSet& set = sets[i];
        status = GetHeightInFaceSet(point, set.faceCount, set.faces, set.minimum, set.maximum,
                                    height, normal);
        // Any other status moves on to the next set, and the last set's status is returned if none
        // succeeds.
        if (status == kGroundFound) break;
    }
    return status;
}

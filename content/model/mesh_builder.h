// Meshes for the model packs, built from simple solids and written as .x text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder.h"

namespace content {

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 Cross(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Normalise(Vec3 v);

// 0xAARRGGBB.
constexpr uint32_t Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

struct MeshMaterial {
    float r = 1, g = 1, b = 1, a = 1;
    float power = 16;
    float specular = 0.3f;
    float emissive = 0;
    std::string texture;  // file name, e.g. "BODY.png"; empty for none

    bool operator==(const MeshMaterial&) const = default;
};

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0, v = 0;
    uint32_t colour = 0xFFFFFFFFu;
};

// What the written file carries besides positions and faces.
constexpr unsigned kWithNormals = 1, kWithTexCoords = 2, kWithColours = 4;

class MeshBuilder {
public:
    int AddMaterial(const MeshMaterial& material);
    uint32_t AddVertex(const MeshVertex& vertex);
    // A triangle whose front faces the outward direction (counter-clockwise seen from it).
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward, int material);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, int material);
    // Another mesh's vertices and faces, its materials shared with equal ones here.
    void Append(const MeshBuilder& other);
    size_t VertexCount() const { return vertices_.size(); }
    std::vector<MeshVertex>& Vertices() { return vertices_; }
    std::string ToXText(unsigned parts) const;
    Bytes ToX(unsigned parts) const;

private:
    std::vector<MeshMaterial> materials_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<int> faceMaterials_;
};

// Solids; each takes the material index and a vertex colour.
struct Paint {
    int material = 0;
    uint32_t colour = 0xFFFFFFFFu;
};

// A flat quad from a corner along two edges; it faces edgeU x edgeV.
void AddQuad(MeshBuilder& mesh, Vec3 corner, Vec3 edgeU, Vec3 edgeV, Paint paint);
void AddBox(MeshBuilder& mesh, Vec3 min, Vec3 max, Paint paint);
// A box whose top face is narrowed and shifted: a wedge for noses and canopies.
void AddTaperedBox(MeshBuilder& mesh, Vec3 min, Vec3 max, float topInsetX, float topFront,
                   float topBack, Paint paint);
// A cylinder along the x axis: wheels, shafts, discs.
void AddCylinderX(MeshBuilder& mesh, Vec3 centre, float radius, float width, int segments,
                  Paint paint);
void AddEllipsoid(MeshBuilder& mesh, Vec3 centre, Vec3 radii, int slices, int stacks, Paint paint);
// A ring around the z axis.
void AddTorusZ(MeshBuilder& mesh, Vec3 centre, float major, float minor, int segments, Paint paint);
// A cone from a base circle at the centre along +z to its tip; colours fade base to tip.
void AddConeZ(MeshBuilder& mesh, Vec3 base, float radius, float length, int segments, int material,
              uint32_t baseColour, uint32_t tipColour);
// A disc in the xz plane facing +y (or a billboard in the xy plane facing +z), with its
// centre colour fading to the rim colour.
void AddDiscY(MeshBuilder& mesh, Vec3 centre, float radiusX, float radiusZ, int segments,
              int material, uint32_t centreColour, uint32_t rimColour);
void AddDiscZ(MeshBuilder& mesh, Vec3 centre, float radius, int segments, int material,
              uint32_t centreColour, uint32_t rimColour);
// A textured square billboard in the xy plane facing +z.
void AddBillboard(MeshBuilder& mesh, Vec3 centre, float halfSize, Paint paint);
// A closed cross-section of a loft.
using LoftRing = std::vector<Vec3>;
// A superellipse section around its centre in the plane of two unit axes: the half below the
// centre (along -axisV) with exponent lowShape, the half above with highShape (2 round, higher
// squarer). Symmetric about axisV, so one ring describes both mirrored halves. Starts at -axisV.
LoftRing Section(Vec3 centre, Vec3 axisU, Vec3 axisV, float halfU, float halfV, float lowShape,
             float highShape, int count);
LoftRing MirrorX(const LoftRing& ring);
// A skin through rings of equal point count, joined in order, its ends capped flat. Normals are
// smooth over the skin; a crease comes from two coincident rings or ring points. UVs: u along
// the loft, v around the ring (a livery stripe at v 0.5 runs along the top).
void AddLoft(MeshBuilder& mesh, const std::vector<LoftRing>& rings, Paint paint, bool capEnds = true);
// A solid of revolution about an axis through the centre: profile points (radius, offset along
// the axis), each band painted with its starting point's paint. Tyres, rims, hubs, nozzles, discs.
struct LathePoint {
    float radius, offset;
    Paint paint;
};
void AddLathe(MeshBuilder& mesh, Vec3 centre, Vec3 axis, const std::vector<LathePoint>& profile,
              int segments);
// Heights at the crossings of a rectilinear grid of x and z lines (each increasing), x fastest.
// Each cell is cut into two triangles along a diagonal that alternates cell by cell.
struct HeightField {
    std::vector<float> xs, zs;
    std::vector<float> heights;

    size_t Index(size_t i, size_t j) const { return j * xs.size() + i; }
    // The three crossings of the triangle over a point and their weights there; false outside.
    bool Locate(float x, float z, size_t corners[3], float weights[3]) const;
    // The surface's height over a point (the nearest edge's outside the grid; 0 without one).
    float Height(float x, float z) const;
};
// The surface of a height field facing up: one vertex a crossing with a smooth normal and its
// colour, u and v the position over uvScale.
void AddHeightField(MeshBuilder& mesh, const HeightField& field,
                    const std::vector<uint32_t>& colours, int material, float uvScale);
// A seven-segment digit in the xy plane facing +z, from its lower-left corner.
void AddSegmentDigit(MeshBuilder& mesh, int digit, Vec3 origin, float width, float height,
                     float stroke, Paint paint);

}  // namespace content

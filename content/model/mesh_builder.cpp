/*
 * Builds triangle meshes in memory and writes them out as DirectX .x text. The shape functions
 * work out positions, normals and texture coordinates, hand the vertices to a MeshBuilder, and use
 * the indices it returns to add triangles tagged with a material index. They share no state but
 * the builder passed in, so one mesh can collect several shapes. A triangle given with an outward
 * direction is wound by looking up its corners, so its vertices have to be added first. Indices
 * are taken on trust throughout, and ToXText or ToX reads the finished lists without changing
 * them.
 */
#include "model/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace content {
namespace {

constexpr float kPi = 3.14159265358979f;

// Values arrive as doubles, so counts and indices need a %.0f conversion too; an integer
// conversion would read the wrong argument type. A double holds a 32-bit index exactly. Arguments
// the format doesn't use are ignored, and a result over 159 characters is cut, so long text such
// as texture names is joined on directly instead.
void AppendF(std::string& out, const char* format, double a, double b = 0, double c = 0,
             double d = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    out += line;
}

}  // namespace

// The order of the arguments sets the sign: x cross y gives +z, y cross x gives -z.
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector comes back unchanged rather than divided by zero, so a point whose faces have no
// area ends up with a zero normal.
Vec3 Normalise(Vec3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? v * (1.0f / length) : v;
}

// Adds without looking for an equal material; only Append shares them. The index is what triangles
// refer to.
int MeshBuilder::AddMaterial(const MeshMaterial& material) {
    materials_.push_back(material);
    return int(materials_.size()) - 1;
}

uint32_t MeshBuilder::AddVertex(const MeshVertex& vertex) {
    vertices_.push_back(vertex);
    return uint32_t(vertices_.size() - 1);
}

// The cross product of two edges shows which side the given order faces. If that is against
// outward, b and c change places. Only the sign counts, so outward needn't be of unit length, but
// at a right angle to the face it decides nothing and the order stays as given. The normals stored
// in the vertices play no part.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward, int material) {
    const Vec3 pa = vertices_[a].position, pb = vertices_[b].position, pc = vertices_[c].position;
    if (Dot(Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    AddTriangle(a, b, c, material);
}

// Keeps the order given. Three indices and one material go in together; ToXText takes its face
// count from faceMaterials_ and reads indices_ in threes, so the two must grow in step.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, int material) {
    indices_.insert(indices_.end(), {a, b, c});
    faceMaterials_.push_back(material);
}

// Renumbers the other mesh's materials and vertices to fit behind the ones here. With materials
// {B} here and {A, B} there, A is added as 1 and B is found as 0, so the map is {1, 0}. The other
// mesh must not be this one, since its lists are read while these grow.
void MeshBuilder::Append(const MeshBuilder& other) {
    std::vector<int> material;
    for (const MeshMaterial& m : other.materials_) {
        const auto found = std::find(materials_.begin(), materials_.end(), m);
        // The search covers materials added earlier in this loop, so equal materials within the
        // other mesh also merge into one.
        material.push_back(found != materials_.end() ? int(found - materials_.begin()) : AddMaterial(m));
    }
    // Taken before the insert, while the size is still the position of the first vertex to come.
    // With 10 vertices here, index 3 of the other mesh becomes 13.
    const uint32_t first = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (uint32_t index : other.indices_) indices_.push_back(first + index);
    for (int m : other.faceMaterials_) faceMaterials_.push_back(material[size_t(m)]);
}

// Writes one frame with an identity transform and one mesh in it. The parts bits pick the optional
// blocks; positions, faces and materials are written regardless. In each list a comma follows
// every entry but the last, which takes a semicolon.
std::string MeshBuilder::ToXText(unsigned parts) const {
    std::string x = "xof 0303txt 0032\n\nFrame Root {\n FrameTransformMatrix {\n";
    x += "  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
         "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n }\n";
    x += " Mesh Shape {\n";
    const size_t vertexCount = vertices_.size(), faceCount = faceMaterials_.size();
    AppendF(x, "  %.0f;\n", double(vertexCount));
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vec3 p = vertices_[i].position;
        AppendF(x, "  %.5f;%.5f;%.5f;", p.x, p.y, p.z);
        x += i + 1 < vertexCount ? ",\n" : ";\n";
    }
    // Used for the mesh's faces and again inside the normals block. Each vertex has exactly one
    // normal, at the same index, so both blocks need the same index list.
    auto faces = [&](std::string& out) {
        AppendF(out, "  %.0f;\n", double(faceCount));
        for (size_t f = 0; f < faceCount; ++f) {
            AppendF(out, "  3;%.0f,%.0f,%.0f;", indices_[f * 3], indices_[f * 3 + 1],
                    indices_[f * 3 + 2]);
            out += f + 1 < faceCount ? ",\n" : ";\n";
        }
    };
    faces(x);
    if (parts & kWithNormals) {
        x += "  MeshNormals {\n";
        AppendF(x, "  %.0f;\n", double(vertexCount));
        for (size_t i = 0; i < vertexCount; ++i) {
            const Vec3 n = vertices_[i].normal;
            AppendF(x, "  %.5f;%.5f;%.5f;", n.x, n.y, n.z);
            x += i + 1 < vertexCount ? ",\n" : ";\n";
        }
        faces(x);
        x += "  }\n";
    }
    if (parts & kWithTexCoords) {
        x += "  MeshTextureCoords {\n";
        AppendF(x, "  %.0f;\n", double(vertexCount));
        for (size_t i = 0; i < vertexCount; ++i) {
            AppendF(x, "  %.5f;%.5f;", vertices_[i].u, vertices_[i].v);
            x += i + 1 < vertexCount ? ",\n" : ";\n";
        }
        x += "  }\n";
    }
    if (parts & kWithColours) {
        x += "  MeshVertexColors {\n";
        AppendF(x, "  %.0f;\n", double(vertexCount));
        for (size_t i = 0; i < vertexCount; ++i) {
            // The colour is packed as 0xAARRGGBB but written as red, green, blue, alpha, each
            // scaled to 0..1: 0xFF804000 becomes 0.5020, 0.2510, 0.0000, 1.0000. With the vertex
            // index that makes five values, more than one AppendF call can carry.
            const uint32_t c = vertices_[i].colour;
            AppendF(x, "  %.0f;", double(i));
            AppendF(x, "%.4f;%.4f;%.4f;", ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                    (c & 255) / 255.0);
            AppendF(x, "%.4f;;", (c >> 24) / 255.0);
            x += i + 1 < vertexCount ? ",\n" : ";\n";
        }
        x += "  }\n";
    }
    // The block holds the material count, the face count, one material index a face, then the
    // materials themselves in the order AddMaterial numbered them.
    x += "  MeshMaterialList {\n";
    AppendF(x, "  %.0f;\n", double(materials_.size()));
    AppendF(x, "  %.0f;\n", double(faceCount));
    for (size_t f = 0; f < faceCount; ++f) {
        AppendF(x, "  %.0f", faceMaterials_[f]);
        x += f + 1 < faceCount ? ",\n" : ";\n";
    }
    for (const MeshMaterial& m : materials_) {
        x += "  Material {\n";
        AppendF(x, "   %.4f;%.4f;%.4f;%.4f;;\n", m.r, m.g, m.b, m.a);
        AppendF(x, "   %.4f;\n", m.power);
        AppendF(x, "   %.4f;%.4f;%.4f;;\n", m.specular, m.specular, m.specular);
        // Emissive is a single strength applied to the material's own colour, so red 0.8 with
        // emissive 0.5 glows at 0.4. Specular is one grey level for all three channels.
        AppendF(x, "   %.4f;%.4f;%.4f;;\n", m.r * m.emissive, m.g * m.emissive, m.b * m.emissive);
        if (!m.texture.empty()) x += "   TextureFilename {\n    \"" + m.texture + "\";\n   }\n";
        x += "  }\n";
    }
    x += "  }\n }\n}\n";
    return x;
}

// The bytes are the text alone, with no terminating zero.
Bytes MeshBuilder::ToX(unsigned parts) const {
    const std::string text = ToXText(parts);
    return Bytes(text.begin(), text.end());
}

// The vertices go round from the corner: corner, along edgeU, the far corner, along edgeV. V is 1
// at the corner and 0 at the end of edgeV, so the top of the texture lies on the edgeV side. Both
// triangles share the diagonal from the corner to the far corner.
void AddQuad(MeshBuilder& mesh, Vec3 corner, Vec3 edgeU, Vec3 edgeV, Paint paint) {
    const Vec3 normal = Normalise(Cross(edgeU, edgeV));
    const Vec3 p[4] = {corner, corner + edgeU, corner + edgeU + edgeV, corner + edgeV};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = mesh.AddVertex({p[i], normal, uv[i][0], uv[i][1], paint.colour});
    mesh.AddTriangle(v[0], v[1], v[2], normal, paint.material);
    mesh.AddTriangle(v[0], v[2], v[3], normal, paint.material);
}

void AddBox(MeshBuilder& mesh, Vec3 min, Vec3 max, Paint paint) {
    AddTaperedBox(mesh, min, max, 0, 0, 0, paint);
}

// The side inset is taken from both sides: a box 2 wide with topInsetX 0.25 has a top 1.5 wide.
// topFront moves the top's -z edge towards +z and topBack its +z edge towards -z. Each face gets
// four vertices of its own, 24 in all, so every edge stays sharp.
void AddTaperedBox(MeshBuilder& mesh, Vec3 min, Vec3 max, float topInsetX, float topFront,
                   float topBack, Paint paint) {
    // Corners: bottom 0..3, top 4..7, each ring (-x,-z) (+x,-z) (+x,+z) (-x,+z).
    const Vec3 c[8] = {{min.x, min.y, min.z},
                       {max.x, min.y, min.z},
                       {max.x, min.y, max.z},
                       {min.x, min.y, max.z},
                       {min.x + topInsetX, max.y, min.z + topFront},
                       {max.x - topInsetX, max.y, min.z + topFront},
                       {max.x - topInsetX, max.y, max.z - topBack},
                       {min.x + topInsetX, max.y, max.z - topBack}};
    // In order: bottom, top, -z, +z, -x, +x. Each row must go round its face, since the quad is
    // split from the first corner to the third, but the direction is free because the normal is
    // turned outward below.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                             {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 5, 6, 2}};
    const Vec3 centre = (min + max) * 0.5f;
    for (const auto& f : faces) {
        const Vec3 faceCentre = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
        Vec3 normal = Normalise(Cross(c[f[1]] - c[f[0]], c[f[3]] - c[f[0]]));
        // The direction from the box's centre to the face's centre tells outside from inside.
        if (Dot(normal, faceCentre - centre) < 0) normal = normal * -1.0f;
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        uint32_t v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = mesh.AddVertex({c[f[i]], normal, uv[i][0], uv[i][1], paint.colour});
        mesh.AddTriangle(v[0], v[1], v[2], normal, paint.material);
        mesh.AddTriangle(v[0], v[2], v[3], normal, paint.material);
    }
}

// Each segment adds its own four side vertices and three for each end cap, so 24 segments make 240
// vertices and 96 triangles. Side normals are radial and equal where segments meet, which shades
// the side as round; the caps have separate vertices with flat normals, which keeps the rim sharp.
void AddCylinderX(MeshBuilder& mesh, Vec3 centre, float radius, float width, int segments,
                  Paint paint) {
    const float half = width * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 r0 = {0, std::cos(a0), std::sin(a0)}, r1 = {0, std::cos(a1), std::sin(a1)};
        // U runs across the width and v around the circle. The cast to float matters, as i /
        // segments on integers would give 0 for each segment.
        const uint32_t v0 = mesh.AddVertex(
            {centre + Vec3{-half, 0, 0} + r0 * radius, r0, 0, float(i) / segments, paint.colour});
        const uint32_t v1 = mesh.AddVertex(
            {centre + Vec3{half, 0, 0} + r0 * radius, r0, 1, float(i) / segments, paint.colour});
        const uint32_t v2 = mesh.AddVertex({centre + Vec3{half, 0, 0} + r1 * radius, r1, 1,
                                            float(i + 1) / segments, paint.colour});
        const uint32_t v3 = mesh.AddVertex({centre + Vec3{-half, 0, 0} + r1 * radius, r1, 0,
                                            float(i + 1) / segments, paint.colour});
        // Points from the axis to the middle of this segment. It isn't of unit length, which is
        // enough for choosing the winding.
        const Vec3 out = r0 + r1;
        mesh.AddTriangle(v0, v1, v2, out, paint.material);
        mesh.AddTriangle(v0, v2, v3, out, paint.material);
        // One wedge of each end cap. The texture is laid flat over the cap, with its middle at the
        // hub.
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 n = {side, 0, 0};
            const Vec3 hub = centre + Vec3{side * half, 0, 0};
            const uint32_t h = mesh.AddVertex({hub, n, 0.5f, 0.5f, paint.colour});
            const uint32_t e0 = mesh.AddVertex(
                {hub + r0 * radius, n, 0.5f + r0.y * 0.5f, 0.5f + r0.z * 0.5f, paint.colour});
            const uint32_t e1 = mesh.AddVertex(
                {hub + r1 * radius, n, 0.5f + r1.y * 0.5f, 0.5f + r1.z * 0.5f, paint.colour});
            mesh.AddTriangle(h, e0, e1, n, paint.material);
        }
    }
}

// Theta runs from the +y pole at j = 0 to the -y pole at j = stacks, and phi goes round the y
// axis. Each cell adds four new vertices; those of neighbouring cells match in position and
// normal, up to rounding at the seam, so the surface still shades smoothly.
void AddEllipsoid(MeshBuilder& mesh, Vec3 centre, Vec3 radii, int slices, int stacks, Paint paint) {
    auto point = [&](int i, int j) {
        const float theta = kPi * j / stacks, phi = 2 * kPi * i / slices;
        const Vec3 unit = {std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
        const Vec3 p = {unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
        // On a stretched sphere the normal is not the direction from the centre: each part is
        // divided by its radius. With radii 2, 1, 1 the 45 degree point in xy has normal (0.447,
        // 0.894, 0), leaning to the flatter side. No radius may be zero.
        const Vec3 n = Normalise({unit.x / radii.x, unit.y / radii.y, unit.z / radii.z});
        return mesh.AddVertex({centre + p, n, float(i) / slices, float(j) / stacks, paint.colour});
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const uint32_t a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1),
                           d = point(i, j + 1);
            const Vec3 out = mesh.Vertices()[a].normal + mesh.Vertices()[c].normal;
            // In the first stack a and b are both the top pole, and in the last c and d are both
            // the bottom one, so the triangle between them would have no area and is left out.
            // With 8 slices and 4 stacks, 48 triangles remain.
            if (j > 0) mesh.AddTriangle(a, b, c, out, paint.material);
            if (j + 1 < stacks) mesh.AddTriangle(a, c, d, out, paint.material);
        }
}

// Major is the distance from the centre to the middle of the tube and minor the tube's own radius,
// so the ring reaches major + minor. The tube has a fixed eight sides, while segments sets how
// round the ring is.
void AddTorusZ(MeshBuilder& mesh, Vec3 centre, float major, float minor, int segments,
               Paint paint) {
    const int sides = 8;
    auto point = [&](int i, int j) {
        const float a = 2 * kPi * i / segments, b = 2 * kPi * j / sides;
        const Vec3 ring = {std::cos(a), std::sin(a), 0};
        // Turns from straight outward at b = 0 through +z to straight inward at half a turn. It
        // serves both as the normal and as the offset from the tube's middle.
        const Vec3 n = ring * std::cos(b) + Vec3{0, 0, std::sin(b)};
        return mesh.AddVertex({centre + ring * major + n * minor, n, float(i) / segments,
                               float(j) / sides, paint.colour});
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const uint32_t a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1),
                           d = point(i, j + 1);
            const Vec3 out = mesh.Vertices()[a].normal + mesh.Vertices()[c].normal;
            mesh.AddTriangle(a, b, c, out, paint.material);
            mesh.AddTriangle(a, c, d, out, paint.material);
        }
}

// The tip and the base's hub are single vertices shared by all segments. The side and the base
// also share their rim vertices, whose normals are radial, so the base isn't flat shaded at its
// edge. The base is wound to face -z, which suits a positive length.
void AddConeZ(MeshBuilder& mesh, Vec3 base, float radius, float length, int segments, int material,
              uint32_t baseColour, uint32_t tipColour) {
    const uint32_t tip = mesh.AddVertex({base + Vec3{0, 0, length}, {0, 0, 1}, 0.5f, 1, tipColour});
    const uint32_t hub = mesh.AddVertex({base, {0, 0, -1}, 0.5f, 0, baseColour});
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 r0 = {std::cos(a0), std::sin(a0), 0}, r1 = {std::cos(a1), std::sin(a1), 0};
        const uint32_t e0 =
            mesh.AddVertex({base + r0 * radius, r0, float(i) / segments, 0, baseColour});
        const uint32_t e1 =
            mesh.AddVertex({base + r1 * radius, r1, float(i + 1) / segments, 0, baseColour});
        mesh.AddTriangle(e0, e1, tip, r0 + r1, material);
        mesh.AddTriangle(hub, e0, e1, {0, 0, -1}, material);
    }
}

namespace {

// The axes carry the radii in their lengths, so unequal ones give an ellipse. One hub and one
// vertex a segment are enough: 24 segments take 25 vertices and 24 triangles. V falls as axisV
// rises, which puts the top of the texture at +axisV.
void AddDisc(MeshBuilder& mesh, Vec3 centre, Vec3 axisU, Vec3 axisV, Vec3 normal, int segments,
             int material, uint32_t centreColour, uint32_t rimColour) {
    const uint32_t hub = mesh.AddVertex({centre, normal, 0.5f, 0.5f, centreColour});
    std::vector<uint32_t> rim;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        const float cu = std::cos(a), sv = std::sin(a);
        rim.push_back(mesh.AddVertex({centre + axisU * cu + axisV * sv, normal, 0.5f + 0.5f * cu,
                                      0.5f - 0.5f * sv, rimColour}));
    }
    // The modulo joins the last rim vertex to the first. No doubled seam vertex is needed, since
    // the texture is laid flat and not wrapped round.
    for (int i = 0; i < segments; ++i)
        mesh.AddTriangle(hub, rim[i], rim[(i + 1) % segments], normal, material);
}

}  // namespace

void AddDiscY(MeshBuilder& mesh, Vec3 centre, float radiusX, float radiusZ, int segments,
              int material, uint32_t centreColour, uint32_t rimColour) {
    AddDisc(mesh, centre, {radiusX, 0, 0}, {0, 0, radiusZ}, {0, 1, 0}, segments, material,
            centreColour, rimColour);
}

void AddDiscZ(MeshBuilder& mesh, Vec3 centre, float radius, int segments, int material,
              uint32_t centreColour, uint32_t rimColour) {
    AddDisc(mesh, centre, {radius, 0, 0}, {0, radius, 0}, {0, 0, 1}, segments, material,
            centreColour, rimColour);
}

// The centre is moved back by half a side to get the quad's corner. The edges run along +x then
// +y, whose cross product is the +z the quad faces.
void AddBillboard(MeshBuilder& mesh, Vec3 centre, float halfSize, Paint paint) {
    AddQuad(mesh, centre - Vec3{halfSize, halfSize, 0}, {2 * halfSize, 0, 0}, {0, 2 * halfSize, 0},
            paint);
}

// Digit indexes the table directly, so it must be 0 to 9.
void AddSegmentDigit(MeshBuilder& mesh, int digit, Vec3 origin, float width, float height,
                     float stroke, Paint paint) {
    // Segments a..g: top, upper right, lower right, bottom, lower left, upper left, middle.
    static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                          0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float w = width, h = height, s = stroke, mid = h * 0.5f;
    // Each row is x, y, width, height from the digit's lower-left corner, in the order of the bits
    // tested below. Upright strokes are half the height and level ones the full width, so they
    // overlap at the corners. With height 10 and stroke 2 the middle stroke covers y 4 to 6 and
    // the top one 8 to 10.
    const float rects[7][4] = {
        {0, h - s, w, s}, {w - s, mid, s, mid}, {w - s, 0, s, mid},       {0, 0, w, s},
        {0, 0, s, mid},   {0, mid, s, mid},     {0, mid - s * 0.5f, w, s}};
    for (int i = 0; i < 7; ++i) {
        if (!(kSegments[digit] & (1 << i))) continue;
        const float* r = rects[i];
        AddQuad(mesh, origin + Vec3{r[0], r[1], 0}, {r[2], 0, 0}, {0, r[3], 0}, paint);
    }
}

namespace {

// A power of a negative number with a fractional exponent is not a number, so the power is taken
// of the size and the sign put back: -0.25 to the power 0.5 gives -0.5.
float SignedPower(float value, float exponent) {
    return std::copysign(std::pow(std::fabs(value), exponent), value);
}

// Face normals of a closed grid (rows x columns, columns wrapping), outward by the centroid.
Vec3 QuadNormal(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // The cross product of the diagonals is as long as twice the quad's area, so summing these
    // weighs large faces more. It also holds when two neighbouring corners coincide and the quad
    // is really a triangle.
    return Cross(c - a, d - b);
}

}  // namespace

// Points start at -axisV and pass +axisU after a quarter turn. Shape 2 gives exponent 1, a plain
// ellipse. Shape 4 gives exponent 0.5, so the 45 degree point moves from 0.71 to 0.84 of both half
// sizes and the section looks squarer. Shapes must be above zero.
LoftRing Section(Vec3 centre, Vec3 axisU, Vec3 axisV, float halfU, float halfV, float lowShape,
             float highShape, int count) {
    LoftRing ring;
    for (int i = 0; i < count; ++i) {
        const float a = 2 * kPi * i / count;
        const float s = std::sin(a), c = -std::cos(a);
        // The halves join whatever their shapes: where c is 0, s is 1 or -1, and any power of that
        // keeps its size.
        const float shape = c < 0 ? lowShape : highShape;
        ring.push_back(centre + axisU * (halfU * SignedPower(s, 2 / shape)) +
                       axisV * (halfV * SignedPower(c, 2 / shape)));
    }
    return ring;
}

// Keeps the order of the points, so the mirrored ring runs round the other way. AddLoft finds the
// winding of its rings itself and accepts either direction.
LoftRing MirrorX(const LoftRing& ring) {
    LoftRing mirrored;
    for (const Vec3& p : ring) mirrored.push_back({-p.x, p.y, p.z});
    return mirrored;
}

// Works in passes: find which way the grid winds, sum face normals at each ring point, add the
// vertices, then the triangles and the caps. It needs at least two rings, all with as many points
// as the first, as nothing here checks this.
void AddLoft(MeshBuilder& mesh, const std::vector<LoftRing>& rings, Paint paint, bool capEnds) {
    const size_t rows = rings.size(), columns = rings.front().size();
    Vec3 centroid = {0, 0, 0};
    for (const LoftRing& ring : rings)
        for (const Vec3& p : ring) centroid = centroid + p * (1.0f / float(rows * columns));
    auto at = [&](size_t r, size_t c) { return rings[r][c % columns]; };
    // Which way the grid winds: the sum over faces of normal . (face - centroid).
    float winding = 0;
    for (size_t r = 0; r + 1 < rows; ++r)
        for (size_t c = 0; c < columns; ++c) {
            const Vec3 n = QuadNormal(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
            // Faces wound outward mostly add positive amounts, and those wound inward negative
            // ones. Summing over the whole skin lets a few hollow faces disagree without turning
            // the result.
            winding += Dot(n, at(r, c) - centroid);
        }
    const float outward = winding < 0 ? -1.0f : 1.0f;
    std::vector<Vec3> normals(rows * columns, Vec3{0, 0, 0});
    for (size_t r = 0; r + 1 < rows; ++r)
        for (size_t c = 0; c < columns; ++c) {
            const Vec3 n =
                QuadNormal(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)) * outward;
            // Each face adds its normal to its four corners, and the wrapped column makes both
            // sides of the seam share one sum. Between two coincident rings the faces have no area
            // and add nothing, so each ring keeps the normal of its own side, which makes the
            // crease.
            for (auto [rr, cc] : {std::pair{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}}) {
                Vec3& sum = normals[rr * columns + cc % columns];
                sum = sum + n;
            }
        }
    // Each row gets one vertex more than the ring has points: the first point again, with v 1
    // instead of 0, so the texture doesn't run backwards over the last column. U counts rings, not
    // distance along the loft.
    const uint32_t first = uint32_t(mesh.VertexCount());
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c <= columns; ++c)
            mesh.AddVertex({at(r, c), Normalise(normals[r * columns + c % columns]),
                            float(r) / float(rows - 1), float(c) / float(columns), paint.colour});
    // The stride includes the extra seam vertex: with 16 columns, row 2 column 3 is 2 * 17 + 3 =
    // 37 past first.
    auto index = [&](size_t r, size_t c) { return first + uint32_t(r * (columns + 1) + c); };
    for (size_t r = 0; r + 1 < rows; ++r)
        for (size_t c = 0; c < columns; ++c) {
            const Vec3 n =
                QuadNormal(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)) * outward;
            mesh.AddTriangle(index(r, c), index(r, c + 1), index(r + 1, c + 1), n, paint.material);
            mesh.AddTriangle(index(r, c), index(r + 1, c + 1), index(r + 1, c), n, paint.material);
        }
    if (!capEnds) return;
    // The caps get vertices of their own, with one flat normal, so the skin's smooth normals don't
    // round off the end.
    for (size_t r : {size_t(0), rows - 1}) {
        Vec3 centre = {0, 0, 0};
        for (const Vec3& p : rings[r]) centre = centre + p * (1.0f / float(columns));
        Vec3 next = {0, 0, 0};
        for (const Vec3& p : rings[r == 0 ? 1 : rows - 2]) next = next + p * (1.0f / float(columns));
        // The step from the neighbouring ring's centre to this one points out of the loft and
        // settles the sign of the cap's normal. The two centres must differ for it to do so.
        const Vec3 away = centre - next;
        // Three points a quarter ring apart give the plane of the cap, so the end ring should be
        // flat and have at least four points.
        Vec3 n = Normalise(Cross(rings[r][columns / 4] - rings[r][0],
                                 rings[r][columns / 2] - rings[r][0]));
        if (Dot(n, away) < 0) n = n * -1.0f;
        const uint32_t hub = mesh.AddVertex({centre, n, 0.5f, 0.5f, paint.colour});
        const uint32_t rim = uint32_t(mesh.VertexCount());
        for (size_t c = 0; c < columns; ++c)
            mesh.AddVertex({rings[r][c], n, float(r) / float(rows - 1), float(c) / float(columns),
                            paint.colour});
        for (size_t c = 0; c < columns; ++c)
            mesh.AddTriangle(hub, rim + uint32_t(c), rim + uint32_t((c + 1) % columns), n,
                             paint.material);
    }
}

void AddLathe(MeshBuilder& mesh, Vec3 centre, Vec3 axis, const std::vector<LathePoint>& profile,
              int segments) {
    axis = Normalise(axis);
    // Any vector not parallel to the axis will do to build the two directions across it. An axis
    // close to y takes x instead, as its cross product with y would shrink towards zero.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 u = Normalise(Cross(axis, helper)), v = Cross(axis, u);
    // Every band has its own vertices, so paint and normals change sharply at each profile point.
    // Fewer than two points add nothing.
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const LathePoint& p0 = profile[k];
        const LathePoint& p1 = profile[k + 1];
        // The band's normal in the (radius, offset) plane, pointing away from the axis side
        // the profile walks past.
        const float dr = p1.radius - p0.radius, dz = p1.offset - p0.offset;
        const float length = std::sqrt(dr * dr + dz * dz);
        if (length <= 0) continue;
        // The direction of the profile decides which side faces out. The points (0, 0), (1, 0),
        // (1, 2), (0, 2) make a closed cylinder: the bands face back along the axis, away from it,
        // and forward along it. Walked in reverse, the same points would face inward.
        const float nr = dz / length, nz = -dr / length;
        const uint32_t first = uint32_t(mesh.VertexCount());
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * i / segments;
            const Vec3 radial = u * std::cos(a) + v * std::sin(a);
            const Vec3 n = Normalise(radial * nr + axis * nz);
            for (const LathePoint* p : {&p0, &p1})
                mesh.AddVertex({centre + radial * p->radius + axis * p->offset, n,
                                float(i) / segments, p == &p0 ? 0.0f : 1.0f, p0.paint.colour});
        }
        for (int i = 0; i < segments; ++i) {
            // Vertices were added in pairs, first p0 then p1 for each angle, so a and b are this
            // angle's pair and d and c the next one's. The extra pair at i = segments closes the
            // seam with u 1.
            const uint32_t a = first + uint32_t(2 * i), b = a + 1, c = a + 3, d = a + 2;
            const Vec3 n = mesh.Vertices()[a].normal + mesh.Vertices()[c].normal;
            mesh.AddTriangle(a, b, c, n, p0.paint.material);
            mesh.AddTriangle(a, c, d, n, p0.paint.material);
        }
    }
}

// The grid's outer lines count as inside. Corners and weights are left unset when it returns
// false. The weights add up to 1.
bool HeightField::Locate(float x, float z, size_t corners[3], float weights[3]) const {
    if (xs.size() < 2 || zs.size() < 2 || x < xs.front() || x > xs.back() || z < zs.front() || z > zs.back())
        return false;
    const size_t i = std::min(size_t(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin()), xs.size() - 1) - 1;
    const size_t j = std::min(size_t(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin()), zs.size() - 1) - 1;
    const float s = (x - xs[i]) / (xs[i + 1] - xs[i]), t = (z - zs[j]) / (zs[j + 1] - zs[j]);
    const size_t c00 = Index(i, j), c10 = Index(i + 1, j), c01 = Index(i, j + 1), c11 = Index(i + 1, j + 1);
    // The same test as in AddHeightField, which must cut its cells alike, or the heights found
    // here would leave the drawn surface.
    if ((i + j) % 2 == 0) {
        // Cut from (i, j) to (i + 1, j + 1).
        if (s >= t) {
            corners[0] = c00, corners[1] = c10, corners[2] = c11;
            // At s = 0.75, t = 0.25 the weights are 0.25, 0.5 and 0.25.
            weights[0] = 1 - s, weights[1] = s - t, weights[2] = t;
        } else {
            corners[0] = c00, corners[1] = c11, corners[2] = c01;
            weights[0] = 1 - t, weights[1] = s, weights[2] = t - s;
        }
    } else if (s + t <= 1) {
        corners[0] = c00, corners[1] = c10, corners[2] = c01;
        weights[0] = 1 - s - t, weights[1] = s, weights[2] = t;
    } else {
        corners[0] = c10, corners[1] = c11, corners[2] = c01;
        // At s = 0.75, t = 0.5 the weights are 0.5, 0.25 and 0.25.
        weights[0] = 1 - t, weights[1] = s + t - 1, weights[2] = 1 - s;
    }
    return true;
}

float HeightField::Height(float x, float z) const {
    size_t corners[3];
    float weights[3];
    // The emptiness tests come first because front and back need at least one line. Clamping moves
    // a point outside the grid to its nearest edge, so Locate then fails only for a grid with
    // fewer than two lines one way.
    if (xs.empty() || zs.empty() || heights.size() != xs.size() * zs.size() ||
        !Locate(std::clamp(x, xs.front(), xs.back()), std::clamp(z, zs.front(), zs.back()), corners, weights))
        return 0;
    return weights[0] * heights[corners[0]] + weights[1] * heights[corners[1]] + weights[2] * heights[corners[2]];
}

// Adds nothing if the grid has no cell or if heights or colours don't match its crossings. uvScale
// is the distance one repeat of the texture covers and must not be zero.
void AddHeightField(MeshBuilder& mesh, const HeightField& field, const std::vector<uint32_t>& colours,
                    int material, float uvScale) {
    const size_t nx = field.xs.size(), nz = field.zs.size();
    if (nx < 2 || nz < 2 || field.heights.size() != nx * nz || colours.size() != nx * nz) return;
    const uint32_t first = uint32_t(mesh.VertexCount());
    auto at = [&](size_t i, size_t j) { return Vec3{field.xs[i], field.heights[field.Index(i, j)], field.zs[j]}; };
    for (size_t j = 0; j < nz; ++j)
        for (size_t i = 0; i < nx; ++i) {
            // The slope is taken between the neighbours on both sides, or from the point itself to
            // its one neighbour at an edge.
            const Vec3 dx = at(std::min(i + 1, nx - 1), j) - at(i > 0 ? i - 1 : 0, j);
            const Vec3 dz = at(i, std::min(j + 1, nz - 1)) - at(i, j > 0 ? j - 1 : 0);
            const Vec3 p = at(i, j);
            // Dz cross dx, in that order, points up. Where the height rises by 1 for each 1 along
            // x and is level along z, the normal is (-0.707, 0.707, 0).
            mesh.AddVertex({p, Normalise(Cross(dz, dx)), p.x / uvScale, p.z / uvScale, colours[field.Index(i, j)]});
        }
    const Vec3 up = {0, 1, 0};
    for (size_t j = 0; j + 1 < nz; ++j)
        for (size_t i = 0; i + 1 < nx; ++i) {
            // Vertices were added with x fastest, as Index counts, so first plus the index names
            // the right one.
            const uint32_t c00 = first + uint32_t(field.Index(i, j)), c10 = first + uint32_t(field.Index(i + 1, j));
            const uint32_t c01 = first + uint32_t(field.Index(i, j + 1)), c11 = first + uint32_t(field.Index(i + 1, j + 1));
            // Alternating the diagonal keeps the triangles from all leaning one way; Locate relies
            // on this same pattern.
            if ((i + j) % 2 == 0) {
                mesh.AddTriangle(c00, c10, c11, up, material);
                mesh.AddTriangle(c00, c11, c01, up, material);
            } else {
                mesh.AddTriangle(c00, c10, c01, up, material);
                mesh.AddTriangle(c10, c11, c01, up, material);
            }
        }
}

}  // namespace content

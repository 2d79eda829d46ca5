/*
 * Builds the course's visual meshes from its cross-section rows, with the lighting baked into
 * vertex colours. BuildCourseMeshes first sorts the ground band quads into road, kerb and run-off,
 * then walks the rows again for walls, roofs and a flat map strip. Every surface goes through
 * AddQuad, which asks Bake for one colour per triangle, so a change of lights needs the meshes
 * built again. BakeUnderLights offers the same calculation for a single colour and normal.
 */
#include "race/course/course_meshes.h"

#include <algorithm>
#include <cmath>

#include "race/course/course_bands.h"

namespace {

constexpr float kTextureRepeat = 200.0f;  // world units per texture length along the road
constexpr float kMapHeight = 0.0f;

using Point = std::array<float, 3>;

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero-length vector, such as the cross product of a collapsed triangle, gives straight up
// instead of a division by zero.
Point Normalised(const Point& v) {
    const float l = std::sqrt(Dot(v, v));
    return l > 0 ? Point{v[0] / l, v[1] / l, v[2] / l} : Point{0, 1, 0};
}

// The lights one quad is baked under: set B over the dark stretches.
struct BakeLights {
    // Both pointers borrow from the caller's CourseLights, which must outlive this struct.
    const CourseLightSet* set;
    const float* direction;
};

// Multiplies each base channel by ambient plus diffuse times the facing factor, capped at 1, so
// light never lifts a channel above its base. With ambient 0.3, diffuse 1 and a factor of 0.5, a
// channel of 200 becomes 160. The normal must already have unit length; the set's highlight colour
// plays no part.
uint32_t Bake(const CourseColour& base, const BakeLights& lights, const Point& normal) {
    // The stored direction is the way the light travels, so it is negated to point back at the
    // source.
    const Point toLight = Normalised({-lights.direction[0], -lights.direction[1],
                                      -lights.direction[2]});
    const float lambert = std::max(0.0f, Dot(normal, toLight));
    const float* diffuse = lights.set->colors[1];
    const float* ambient = lights.set->colors[2];
    const uint8_t channels[3] = {base.r, base.g, base.b};
    uint32_t colour = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const float light = std::min(1.0f, ambient[c] + diffuse[c] * lambert);
        const auto value = static_cast<uint32_t>(std::lround(channels[c] * light));
        // Shifts of 16, 8 and 0 place red, green and blue below the opaque alpha byte.
        colour |= std::min(value, 255u) << (16 - 8 * c);
    }
    return colour;
}

// Adds a quad as two triangles, each with its own normal and colour; the corners run so
// that the quad faces its front side.
void AddQuad(CourseMesh& mesh, const Point* const corners[4], const float uv[4][2],
             const CourseColour& base, const BakeLights& lights) {
    for (const auto& triangle : kBandTriangles) {
        const Point& a = *corners[triangle[0]];
        const Point normal =
            Normalised(Cross(Sub(*corners[triangle[1]], a), Sub(*corners[triangle[2]], a)));
        const uint32_t colour = Bake(base, lights, normal);
        for (int corner : triangle) {
            CourseMeshVertex v{};
            for (int i = 0; i < 3; ++i) {
                v.position[i] = (*corners[corner])[i];
                v.normal[i] = normal[i];
            }
            v.colour = colour;
            v.uv[0] = uv[corner][0];
            v.uv[1] = uv[corner][1];
            // Vertices are not shared, even along the diagonal, because each triangle carries its
            // own normal and colour; the indices simply count up.
            mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back(v);
        }
    }
}

// A vertical wall on a wall line from one row to the next: a face toward the road under the
// row's lights, and the same corners the other way round, lit as the outer side under the open
// air's, for the eyes outside the wall. Both share one diagonal, so each triangle has its twin.
void AddWall(CourseMesh& mesh, const Point& from, const Point& to, float height, bool roadOnRight,
             float v0, float v1, const CourseColour& base, const BakeLights& inside,
             const BakeLights& outside) {
    const Point fromTop{from[0], from[1] + height, from[2]};
    const Point toTop{to[0], to[1] + height, to[2]};
    // from → fromTop → toTop faces the plan's right of the wall direction.
    const Point* right[4] = {&from, &fromTop, &toTop, &to};
    const Point* left[4] = {&from, &to, &toTop, &fromTop};
    // Here u runs along the road and v is 0 at the wall's top and 1 at its foot. Each table
    // follows its own corner order, so a corner keeps the same texture point on both faces.
    const float uvRight[4][2] = {{v0, 1}, {v0, 0}, {v1, 0}, {v1, 1}};
    const float uvLeft[4][2] = {{v0, 1}, {v1, 1}, {v1, 0}, {v0, 0}};
    AddQuad(mesh, roadOnRight ? right : left, roadOnRight ? uvRight : uvLeft, base, inside);
    AddQuad(mesh, roadOnRight ? left : right, roadOnRight ? uvLeft : uvRight, base, outside);
}

}  // namespace

std::vector<CourseMesh> BuildCourseMeshes(const GeneratedCourse& course,
                                          const CourseLights& lights) {
    CourseMesh road{"ROAD", "ROAD.png", {}, {}};
    CourseMesh kerb{"KERB", "KERB.png", {}, {}};
    CourseMesh runOff{"RUNOFF", "RUNOFF.png", {}, {}};
    CourseMesh wall{"WALL", "WALL.png", {}, {}};
    CourseMesh roof{"ROOF", "WALL.png", {}, {}};
    CourseMesh map{"MAP", "", {}, {}};
    const CourseLook& look = course.look;
    const auto& rows = course.rows;
    const int count = static_cast<int>(rows.size());
    const BakeLights open{&lights.a, lights.direction}, dark{&lights.b, lights.direction};
    auto under = [&](int row) { return rows[row].darkAfter ? dark : open; };
    // The last row ends at the lap length rather than at the first row's distance, which would run
    // the texture backwards over the closing stretch. A lap of 5000 units ends at 25.
    auto along = [&](int row) {
        return row + 1 == count ? course.lapLength / kTextureRepeat
                                : rows[row + 1].distance / kTextureRepeat;
    };

    ForEachBandQuad(rows, [&](const BandQuad& quad) {
        const float v0 = rows[quad.row].distance / kTextureRepeat, v1 = along(quad.row);
        // Eight points make seven bands, so the texture spans the whole section once: band 3, the
        // road between the kerbs, covers 3/7 to 4/7.
        const float u0 = quad.band / float(kRowPointCount - 1);
        const float u1 = (quad.band + 1) / float(kRowPointCount - 1);
        const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        // The ground beyond the walls lies outside a tunnel.
        const bool beyondTheWalls = quad.band < kRowWallLeft || quad.band >= kRowWallRight;
        const BakeLights light = beyondTheWalls ? open : under(quad.row);
        if (!quad.onRoad) {
            AddQuad(runOff, quad.corners, uv, look.runOff, light);
        } else if (quad.band == kRowKerbLeft) {
            AddQuad(road, quad.corners, uv, look.road, light);
        } else {
            // The remaining on-road bands are kerb, whose two colours alternate with the row
            // number.
            AddQuad(kerb, quad.corners, uv, quad.row % 2 ? look.kerbA : look.kerbB, light);
        }
    });

    for (int i = 0; i < count; ++i) {
        const CourseRow& here = rows[i];
        // The modulo joins the last row back to the first, closing the loop.
        const CourseRow& next = rows[(i + 1) % count];
        const float height = WallHeightAfter(course, i);
        const float v0 = here.distance / kTextureRepeat, v1 = along(i);
        // The lambda returns a copy, and binding it to a const reference keeps that copy alive for
        // the rest of this pass.
        const BakeLights& light = under(i);
        // The flag says on which side the road lies along the direction of travel: right of the
        // left wall, left of the right one. Swapping it would light the wall's two faces the wrong
        // way round.
        AddWall(wall, here.points[kRowWallLeft], next.points[kRowWallLeft], height, true, v0, v1,
                look.wall, light, open);
        AddWall(wall, here.points[kRowWallRight], next.points[kRowWallRight], height, false, v0, v1,
                look.wall, light, open);
        // A tunnel is dark inside only: its roof's top lies under the open sky.
        if (here.darkAfter) {
            auto lifted = [&](const Point& p) { return Point{p[0], p[1] + height, p[2]}; };
            const Point a = lifted(here.points[kRowWallLeft]), b = lifted(next.points[kRowWallLeft]);
            const Point c = lifted(next.points[kRowWallRight]), d = lifted(here.points[kRowWallRight]);
            const float uv[4][2] = {{0, v0}, {0, v1}, {1, v1}, {1, v0}};
            // The underside lists the same corners backwards, which flips the computed normal, so
            // each face is baked for its own side.
            const Point* top[4] = {&a, &b, &c, &d};
            const Point* underside[4] = {&d, &c, &b, &a};
            AddQuad(roof, top, uv, look.roof, open);
            AddQuad(roof, underside, uv, look.roof, light);
        }
        // The map strip keeps only the x and z of the road edges and lies at one height, so hills
        // vanish. It is baked under set A throughout, so covered stretches look no different
        // there.
        const Point left = {here.points[kRowEdgeLeft][0], kMapHeight, here.points[kRowEdgeLeft][2]};
        const Point right = {here.points[kRowEdgeRight][0], kMapHeight, here.points[kRowEdgeRight][2]};
        const Point nextLeft = {next.points[kRowEdgeLeft][0], kMapHeight, next.points[kRowEdgeLeft][2]};
        const Point nextRight = {next.points[kRowEdgeRight][0], kMapHeight, next.points[kRowEdgeRight][2]};
        const Point* strip[4] = {&left, &nextLeft, &nextRight, &right};
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        AddQuad(map, strip, uv, look.map, open);
    }

    std::vector<CourseMesh> meshes;
    // Meshes that received no quads are dropped, so a course without covered rows has no ROOF
    // entry; callers cannot rely on fixed positions in the list.
    for (CourseMesh* mesh : {&road, &kerb, &runOff, &wall, &roof, &map})
        if (!mesh->indices.empty()) meshes.push_back(std::move(*mesh));
    return meshes;
}

// Uses set A only, and passes the normal on as given, so it must have unit length.
uint32_t BakeUnderLights(uint8_t r, uint8_t g, uint8_t b, const float normal[3],
                         const CourseLights& lights) {
    return Bake({r, g, b}, {&lights.a, lights.direction}, {normal[0], normal[1], normal[2]});
}

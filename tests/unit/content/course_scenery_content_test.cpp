// The courses' scenery as the packs hold it: every list within its triangle budget, every
// course's dressing clear of its road, walls and the craft's paths in plan (with a plan view
// of each to look at), every minimap where the race holds it, on screen right of centre
// and clear of the lap list at the race views' fields of view, and the land under it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/x/x_mesh.h"
#include "race/camera/tv_camera_tables.h"
#include "race/course/course_collision.h"
#include "race/course/course_generator.h"
#include "race/course/course_queries.h"
#include "race/course/course_scenery.h"
#include "race/course/minimap.h"
#include "support/game_folder.h"
#include "support/xvfb.h"
#include "unit/race/course/course_plan_view.h"

namespace {

using namespace platform::gfx;

using CourseSceneryContent = InGameFolder;

const MdlEntry* Loaded(MeshId id) {
    const int pack = int(id >> 24);
    if (!g_mdlManager.GetGroup(pack) && !LoadModelPack(pack)) return nullptr;
    return LookupModel(id);
}

TEST_F(CourseSceneryContent, EveryListStaysWithinItsTriangleBudget) {
    for (int course = 0; course < kSceneryCourses; ++course) {
        size_t triangles = 0;
        for (int i = 0; i < g_sceneryLists[course].count; ++i) {
            const MdlEntry* entry = Loaded(g_sceneryLists[course].records[i].mesh);
            ASSERT_NE(entry, nullptr) << course << ":" << i;
            triangles += entry->mesh->FaceCount();
        }
        EXPECT_LE(triangles, 40000u) << course;
        EXPECT_GT(triangles, 0u) << course;
    }
}

// A mesh's vertex positions.
std::vector<Vector3> Positions(const platform::XMesh& mesh) {
    std::vector<Vector3> points(mesh.VertexCount());
    for (size_t v = 0; v < points.size(); ++v)
        std::memcpy(&points[v], mesh.Vertices().data() + v * mesh.VertexStride(), sizeof(Vector3));
    return points;
}

// Road, walls, roof, sky and ground are the course itself; everything else is dressing.
bool IsDressing(const std::string& name) {
    for (const char* course : {"ROAD", "KERB", "RUNOFF", "WALL", "ROOF", "SKY", "TRACK", "GROUND"})
        if (name == course) return false;
    return true;
}

float SegmentDistance(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az, length2 = dx * dx + dz * dz;
    const float t = length2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

// The walls' edges in cells of the plan, each edge in every cell within reach of it.
class WallGrid {
public:
    static constexpr float kCell = 100, kReach = 60;
    explicit WallGrid(const CourseCollisionRow& row) {
        for (uint32_t w = 0; w < row.wallSetCount; ++w) {
            const WallSet& wall = row.wallSets[w];
            for (uint32_t k = 0; k < wall.vertexCount; ++k) {
                const float* a = wall.vertices[k];
                const float* b = wall.vertices[(k + 1) % wall.vertexCount];
                edges_.push_back({a[0], a[1], b[0], b[1]});
                for (int cx = Cell(std::min(a[0], b[0]) - kReach); cx <= Cell(std::max(a[0], b[0]) + kReach); ++cx)
                    for (int cz = Cell(std::min(a[1], b[1]) - kReach); cz <= Cell(std::max(a[1], b[1]) + kReach); ++cz)
                        cells_[Key(cx, cz)].push_back(edges_.size() - 1);
            }
        }
    }
    // The distance to the nearest wall, or kReach when none is nearer.
    float Distance(float x, float z) const {
        const auto cell = cells_.find(Key(Cell(x), Cell(z)));
        float nearest = kReach;
        if (cell == cells_.end()) return nearest;
        for (size_t e : cell->second) {
            const Edge& edge = edges_[e];
            nearest = std::min(nearest, SegmentDistance(x, z, edge.ax, edge.az, edge.bx, edge.bz));
        }
        return nearest;
    }

private:
    struct Edge {
        float ax, az, bx, bz;
    };
    static int Cell(float v) { return int(std::floor(v / kCell)); }
    static int64_t Key(int x, int z) { return int64_t(x) << 32 ^ int64_t(uint32_t(z)); }
    std::vector<Edge> edges_;
    std::map<int64_t, std::vector<size_t>> cells_;
};

// The craft that cross a course in plan: the airships along their lanes (they keep flying
// with the program's tick: the whole lane, past everything the course holds), and course 3's
// fly-over for its frames.
struct CraftPath {
    float ax, az, bx, bz;
    MeshId craft;
};

std::vector<CraftPath> CraftPathsOf(int course) {
    constexpr float kPastDressing = 5000;
    float farthest = -1e30f;
    const CourseCollisionRow& row = g_courseCollision[course];
    for (uint32_t s = 0; s < row.fallbackSetCount; ++s) farthest = std::max(farthest, row.fallbackSets[s].maximum[1]);
    struct Lane {
        int course, member;
        float x, z;
    };
    constexpr Lane kAirships[] = {{4, 0, -10115, -6689}, {6, 1, 10115, -6689}, {5, 2, -4836, -9800}};
    std::vector<CraftPath> paths;
    for (const Lane& lane : kAirships)
        if (lane.course == course) paths.push_back({lane.x, lane.z, lane.x, farthest + kPastDressing, MakeMeshId(83, lane.member)});
    if (course == 3) {
        InitFlyover();
        const CFlyover& f = g_flyover;
        paths.push_back({f.position[0], f.position[2], f.position[0] + f.velocity[0] * kFlyoverFrames,
                         f.position[2] + f.velocity[2] * kFlyoverFrames, MakeMeshId(83, 3)});
    }
    return paths;
}

// Every dressing triangle, its edges walked 10 units at a time and its centre: off the ground
// the cars drive on, over 50 units from every wall (45 between the walked points), and clear
// of every craft's path by the craft's own half span and 50 more.
TEST_F(CourseSceneryContent, DressingStandsClearOfRoadWallsAndCraftInPlan) {
    constexpr float kWallClearance = 50, kStep = 10;
    for (int course = 0; course < kSceneryCourses; ++course) {
        SCOPED_TRACE(testing::Message() << "course " << course);
        const CourseCollisionRow& row = g_courseCollision[course];
        const WallGrid walls(row);
        // The checks can fail: the route lies on the ground the cars drive on, a wall on itself.
        float height, normal[3];
        const float onRoute[3] = {row.routePoints[0].x, 0, row.routePoints[0].z};
        ASSERT_EQ(GetGroundHeight(course, onRoute, &height, normal), kGroundFound);
        ASSERT_EQ(walls.Distance(row.wallSets[0].vertices[0][0], row.wallSets[0].vertices[0][1]), 0.0f);
        std::vector<CraftPath> paths = CraftPathsOf(course);
        std::vector<float> reach;
        std::vector<PlanLine> plan;
        for (const CraftPath& path : paths) {
            const MdlEntry* craft = Loaded(path.craft);
            ASSERT_NE(craft, nullptr);
            float span = 0;
            for (const Vector3& p : Positions(*craft->mesh)) span = std::max(span, std::hypot(p.x, p.z));
            reach.push_back(span + kWallClearance);
            const float nx = path.bz - path.az, nz = path.ax - path.bx, n = std::hypot(nx, nz);
            for (float side : {-1.0f, 1.0f}) {
                const float ox = nx / n * reach.back() * side, oz = nz / n * reach.back() * side;
                plan.push_back({path.ax + ox, path.az + oz, path.bx + ox, path.bz + oz, 0xFF40FF});
            }
        }
        int dressing = 0, faults = 0;
        auto check = [&](float x, float z, float wallsNeeded) {
            const float point[3] = {x, 0, z};
            bool fault = GetGroundHeight(course, point, &height, normal) == kGroundFound;
            fault |= walls.Distance(x, z) < wallsNeeded;
            for (size_t c = 0; c < paths.size(); ++c)
                fault |= SegmentDistance(x, z, paths[c].ax, paths[c].az, paths[c].bx, paths[c].bz) < reach[c];
            if (fault && ++faults <= 5) ADD_FAILURE() << "dressing at " << x << ", " << z;
        };
        const SceneryList& list = g_sceneryLists[course];
        for (int i = 0; i < list.count; ++i) {
            const MdlEntry* entry = Loaded(list.records[i].mesh);
            ASSERT_NE(entry, nullptr) << i;
            if (!IsDressing(entry->name)) continue;
            ++dressing;
            const platform::XMesh& mesh = *entry->mesh;
            const std::vector<Vector3> points = Positions(mesh);
            const std::vector<uint32_t>& indices = mesh.Indices();
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                const Vector3 corner[3] = {points[indices[t]], points[indices[t + 1]], points[indices[t + 2]]};
                check((corner[0].x + corner[1].x + corner[2].x) / 3, (corner[0].z + corner[1].z + corner[2].z) / 3,
                      kWallClearance);
                for (int k = 0; k < 3; ++k) {
                    const Vector3& a = corner[k];
                    const Vector3& b = corner[(k + 1) % 3];
                    plan.push_back({a.x, a.z, b.x, b.z, 0xFFA040});
                    const int steps = int(std::hypot(b.x - a.x, b.z - a.z) / kStep) + 1;
                    for (int s = 0; s < steps; ++s) {
                        const float f = float(s) / float(steps);
                        check(a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f,
                              s == 0 ? kWallClearance : kWallClearance - kStep / 2);
                    }
                }
            }
        }
        EXPECT_EQ(faults, 0);
        // Every course but the copy of course 0, which its one merged record draws, is dressed.
        if (course != 11) {
            EXPECT_GT(dressing, 0);
        }
        const std::string path = testing_support::TestOutputDir() + "/scenery_plan_" + std::to_string(course) + ".png";
        EXPECT_TRUE(testing_support::WritePng(DrawCoursePlan(row, 1400, nullptr, plan), path)) << path;
    }
}

TEST_F(CourseSceneryContent, MinimapsShowRightOfCentreAndClearOfTheLapList) {
    constexpr float kPi = 3.14159265f;
    // The lap list's corner: x from W - 96, down to its ninth row.
    constexpr float kListLeft = 640 - 96, kListBottom = 68 + 20 * 9;
    for (int course = 0; course < kMinimapCourses; ++course) {
        const MinimapPlacement& map = g_minimapTable[course];
        if (map.mesh == 0) continue;
        const MdlEntry* entry = Loaded(map.mesh);
        ASSERT_NE(entry, nullptr) << course;
        const Matrix world = MatrixScaling(map.scale, map.scale, map.scale) * MatrixRotationY(map.turn * kPi) *
                             MatrixRotationX(kPi / 2) * MatrixTranslation(map.offset[0], map.offset[1], map.offset[2]);
        for (float fov : {60.0f, 80.0f, 100.0f}) {
            SCOPED_TRACE(testing::Message() << "course " << course << " fov " << fov);
            const Matrix projection = MatrixPerspectiveFovRH(fov * kPi / 180, 640.0f / 480.0f, 5, 45000);
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            const platform::XMesh& mesh = *entry->mesh;
            for (size_t v = 0; v < mesh.VertexCount(); ++v) {
                Vector3 p;
                std::memcpy(&p, mesh.Vertices().data() + v * mesh.VertexStride(), sizeof p);
                const Vector3 ndc = Vec3TransformCoord(Vec3TransformCoord(p, world), projection);
                const float x = (ndc.x + 1) * 320, y = (1 - ndc.y) * 240;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            EXPECT_GT(left, 320);
            EXPECT_LT(right, 640);
            EXPECT_LT(bottom, 480);
            EXPECT_TRUE(right < kListLeft || top > kListBottom) << left << ".." << right << " x " << top << ".." << bottom;
            EXPECT_GT(right - left, 15);  // big enough to read
        }
    }
}

// The land every course is drawn on, as the packs hold it: under every point of the road and
// every television eye, every piece of the dressing standing on it or on another piece, the
// sky over all of it inside the far plane from every eye, every wall seen from both sides,
// and course 11's one record drawing course 0's road, ground, sky and dressing.
class CourseGround : public InGameFolder {
protected:
    static constexpr int kRoadPack[kSceneryCourses] = {62, 50, 54, 58, 66, 70, 74, 78, 89, 85, 93, 97};
    static constexpr int kLightsPack[kSceneryCourses] = {61, 49, 53, 57, 65, 69, 73, 77, 88, 84, 92, 96};
    static constexpr int kSkyPack[kSceneryCourses] = {63, 51, 55, 59, 67, 71, 75, 79, 90, 86, 94, 98};

    // Every member of a pack.
    static std::vector<const MdlEntry*> Members(int pack) {
        std::vector<const MdlEntry*> members;
        if (!g_mdlManager.GetGroup(pack) && !LoadModelPack(pack)) return members;
        for (int m = 0; const MdlEntry* entry = LookupModel(MakeMeshId(pack, m)); ++m) members.push_back(entry);
        return members;
    }
    static const MdlEntry* Member(int pack, const std::string& name) {
        for (const MdlEntry* entry : Members(pack))
            if (entry->name == name) return entry;
        return nullptr;
    }
    // The course a slot races on (course 11 is course 0 again), made from its description.
    static bool Generate(int slot, GeneratedCourse& course) {
        std::string error;
        const bool made = GenerateCourse(GetCourseDescription(slot == 11 ? 0 : slot), course, error);
        EXPECT_TRUE(made) << error;
        return made;
    }
};

using Triangle = std::array<Vector3, 3>;

// Every television eye of a course (course 11 films with course 0's) at the start, the middle
// and the end of its move (the eye moves on a line: no point of it lies further from anything
// than its ends).
std::vector<Vector3> TelevisionEyes(int course) {
    std::vector<Vector3> eyes;
    const CourseTvTables& tv = g_courseTvTables[course];
    for (uint32_t c = 0; c < tv.cameraCount; ++c) {
        const TvCameraRow& camera = tv.cameras[c];
        for (float share : {0.0f, 0.5f, 1.0f}) {
            float eye[3];
            for (int k = 0; k < 3; ++k) eye[k] = camera.eyeStart[k] + (camera.eyeEnd[k] - camera.eyeStart[k]) * share;
            eyes.push_back({eye[0], eye[1], eye[2]});
        }
    }
    return eyes;
}

// The chase view's eye over every row: the road's centre, 100 up.
std::vector<Vector3> ChaseEyes(const GeneratedCourse& course) {
    std::vector<Vector3> eyes;
    for (const CourseRow& row : course.rows) {
        const auto& l = row.points[kRowEdgeLeft];
        const auto& r = row.points[kRowEdgeRight];
        eyes.push_back({(l[0] + r[0]) / 2, (l[1] + r[1]) / 2 + 100, (l[2] + r[2]) / 2});
    }
    return eyes;
}

// Points over a triangle no further apart than the step, its corners among them.
template <typename Visit>
void ForEachPointOver(const Triangle& t, float step, Visit visit) {
    auto length = [](const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z); };
    const int n = std::max(1, int(std::ceil(std::max({length(t[0], t[1]), length(t[1], t[2]), length(t[2], t[0])}) / step)));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) {
            const float a = float(i) / float(n), b = float(j) / float(n), c = 1 - a - b;
            visit(t[0].x * c + t[1].x * a + t[2].x * b, t[0].y * c + t[1].y * a + t[2].y * b,
                  t[0].z * c + t[1].z * a + t[2].z * b);
        }
}

std::vector<Triangle> TrianglesOf(const platform::XMesh& mesh) {
    const std::vector<Vector3> points = Positions(mesh);
    const std::vector<uint32_t>& indices = mesh.Indices();
    std::vector<Triangle> triangles;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        triangles.push_back({points[indices[t]], points[indices[t + 1]], points[indices[t + 2]]});
    return triangles;
}

// The drawn ground's surface in plan: every triangle of the mesh that covers some ground in
// plan (the embankment sides stand upright over the road's edges and cover none).
class GroundSurface {
public:
    static constexpr float kCell = 400;
    explicit GroundSurface(const platform::XMesh& mesh) {
        for (const Triangle& t : TrianglesOf(mesh)) {
            const float area = (t[1].x - t[0].x) * (t[2].z - t[0].z) - (t[2].x - t[0].x) * (t[1].z - t[0].z);
            if (std::fabs(area) < 1) continue;
            triangles_.push_back(t);
            const float x0 = std::min({t[0].x, t[1].x, t[2].x}), x1 = std::max({t[0].x, t[1].x, t[2].x});
            const float z0 = std::min({t[0].z, t[1].z, t[2].z}), z1 = std::max({t[0].z, t[1].z, t[2].z});
            for (int cx = Cell(x0); cx <= Cell(x1); ++cx)
                for (int cz = Cell(z0); cz <= Cell(z1); ++cz) cells_[Key(cx, cz)].push_back(triangles_.size() - 1);
        }
    }
    // The highest ground over the point, or false where none is drawn.
    bool Highest(float x, float z, float& height) const {
        const auto cell = cells_.find(Key(Cell(x), Cell(z)));
        if (cell == cells_.end()) return false;
        bool found = false;
        for (size_t i : cell->second) {
            const Triangle& t = triangles_[i];
            const float d = (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
            const float a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
            const float b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
            const float c = 1 - a - b;
            constexpr float kEdge = -1e-4f;
            if (a < kEdge || b < kEdge || c < kEdge) continue;
            const float h = a * t[0].y + b * t[1].y + c * t[2].y;
            height = found ? std::max(height, h) : h;
            found = true;
        }
        return found;
    }

private:
    static int Cell(float v) { return int(std::floor(v / kCell)); }
    static int64_t Key(int x, int z) { return int64_t(x) << 32 ^ int64_t(uint32_t(z)); }
    std::vector<Triangle> triangles_;
    std::map<int64_t, std::vector<size_t>> cells_;
};

TEST_F(CourseGround, DrawnGroundLiesBelowEveryRowPointAndEveryTelevisionEye) {
    for (int slot = 0; slot < kSceneryCourses; ++slot) {
        SCOPED_TRACE(testing::Message() << "course " << slot);
        GeneratedCourse generated;
        ASSERT_TRUE(Generate(slot, generated));
        const MdlEntry* ground = Member(kRoadPack[slot], "GROUND");
        ASSERT_NE(ground, nullptr);
        const GroundSurface surface(*ground->mesh);
        int faults = 0;
        auto below = [&](float x, float y, float z, float clearance, const char* what) {
            float height;
            if (surface.Highest(x, z, height) && height <= y - clearance) return;
            if (++faults <= 5) ADD_FAILURE() << what << " at " << x << ", " << y << ", " << z;
        };
        for (const CourseRow& row : generated.rows)
            for (const auto& p : row.points) below(p[0], p[1], p[2], 1, "row point");
        // Between the row points too: the land is pressed under the road at points of its own.
        size_t samples = 0;
        for (const char* surface : {"ROAD", "KERB", "RUNOFF"}) {
            const MdlEntry* entry = Member(kRoadPack[slot], surface);
            ASSERT_NE(entry, nullptr) << surface;
            for (const Triangle& t : TrianglesOf(*entry->mesh))
                ForEachPointOver(t, 10, [&](float x, float y, float z) {
                    ++samples;
                    below(x, y, z, 1, surface);
                });
        }
        EXPECT_GT(samples, generated.rows.size() * kRowPointCount * 10);
        for (const Vector3& eye : TelevisionEyes(slot)) below(eye.x, eye.y, eye.z, 5, "television eye");
        EXPECT_EQ(faults, 0);
    }
}

// The sky's far side inside the far plane from every eye the course is seen from, with room
// for the eyes between these (the car shots stand a few hundred units from a car that need
// not keep to the road's centre), and the land inside the sky: no ground vertex on the outer
// side of any sky triangle, so neither pokes out wherever the camera looks.
TEST_F(CourseGround, TheSkyHoldsTheLandInsideTheFarPlaneFromEveryEye) {
    constexpr float kFarPlane = 45000, kEyeMargin = 1000, kInside = 100;
    for (int slot = 0; slot < kSceneryCourses; ++slot) {
        SCOPED_TRACE(testing::Message() << "course " << slot);
        GeneratedCourse generated;
        ASSERT_TRUE(Generate(slot, generated));
        const MdlEntry* sky = Member(kSkyPack[slot], "SKY");
        const MdlEntry* ground = Member(kRoadPack[slot], "GROUND");
        ASSERT_NE(sky, nullptr);
        ASSERT_NE(ground, nullptr);
        const std::vector<Vector3> dome = Positions(*sky->mesh);
        ASSERT_FALSE(dome.empty());
        std::vector<Vector3> eyes = ChaseEyes(generated);
        const std::vector<Vector3> television = TelevisionEyes(slot);
        eyes.insert(eyes.end(), television.begin(), television.end());
        float farthest = 0;
        Vector3 from{};
        for (const Vector3& eye : eyes)
            for (const Vector3& p : dome) {
                const float d = Vec3Length(p - eye);
                if (d > farthest) {
                    farthest = d;
                    from = eye;
                }
            }
        EXPECT_LT(farthest, kFarPlane - kEyeMargin) << "from the eye at " << from.x << ", " << from.y << ", " << from.z;

        // The dome is convex: its inner side is where the middle of its vertices lies.
        Vector3 middle{};
        for (const Vector3& p : dome) middle = middle + p * (1.0f / float(dome.size()));
        int outside = 0;
        float deepest = 1e30f;
        for (const Triangle& t : TrianglesOf(*sky->mesh)) {
            Vector3 inward = Vec3Normalize(Vec3Cross(t[1] - t[0], t[2] - t[0]));
            if (Vec3Dot(inward, middle - t[0]) < 0) inward = inward * -1.0f;
            for (const Vector3& p : Positions(*ground->mesh)) {
                const float depth = Vec3Dot(inward, p - t[0]);
                deepest = std::min(deepest, depth);
                if (depth < kInside && ++outside <= 5)
                    ADD_FAILURE() << "ground at " << p.x << ", " << p.y << ", " << p.z << " is " << depth
                                  << " inside the sky";
            }
        }
        EXPECT_EQ(outside, 0) << "the land comes within " << deepest << " of the sky";
    }
}

// The walls stand between the road and the television eyes outside them: every wall triangle
// has one over the same corners facing the other way.
TEST_F(CourseGround, EveryWallIsSeenFromBothSides) {
    for (int slot = 0; slot < kSceneryCourses; ++slot) {
        SCOPED_TRACE(testing::Message() << "course " << slot);
        const MdlEntry* wall = Member(kRoadPack[slot], "WALL");
        ASSERT_NE(wall, nullptr);
        // Each set of corners, with how many triangles lie over it either way round: its
        // corners in order, or in order after one swap.
        std::map<std::array<float, 9>, std::array<int, 2>> faces;
        for (const Triangle& t : TrianglesOf(*wall->mesh)) {
            std::array<std::array<float, 3>, 3> corners;
            for (int k = 0; k < 3; ++k) corners[k] = {t[k].x, t[k].y, t[k].z};
            int swaps = 0;
            for (int pass = 0; pass < 2; ++pass)
                for (int k = 0; k < 2; ++k)
                    if (corners[k + 1] < corners[k]) {
                        std::swap(corners[k], corners[k + 1]);
                        ++swaps;
                    }
            std::array<float, 9> key;
            for (int k = 0; k < 9; ++k) key[k] = corners[k / 3][k % 3];
            ++faces[key][swaps % 2];
        }
        EXPECT_GT(faces.size(), 0u);
        int oneSided = 0;
        for (const auto& [key, sides] : faces)
            if (sides[0] != sides[1] && ++oneSided <= 5)
                ADD_FAILURE() << "wall triangle at " << key[0] << ", " << key[1] << ", " << key[2] << ": " << sides[0]
                              << " one way, " << sides[1] << " the other";
        EXPECT_EQ(oneSided, 0) << "of " << faces.size();
    }
}

// A piece is a set of triangles joined at their corners; it rests on the ground when the ground
// under one of its lowest points is no more than a few units below it (or above it: sunk into
// a slope), and on another piece when it touches a resting one: a trunk under a canopy, a post
// under a roof, a wall behind a window, an arm over a lamp.
TEST_F(CourseGround, EveryDressingPieceRestsOnTheGroundOrOnAnotherPiece) {
    constexpr float kFewUnits = 3;
    struct Piece {
        Vector3 low, high;
        std::vector<Vector3> feet;
        std::string mesh;
        bool resting = false;
    };
    for (int slot = 0; slot < kSceneryCourses; ++slot) {
        SCOPED_TRACE(testing::Message() << "course " << slot);
        const MdlEntry* ground = Member(kRoadPack[slot], "GROUND");
        ASSERT_NE(ground, nullptr);
        const GroundSurface surface(*ground->mesh);
        std::vector<Piece> pieces;
        for (int pack : {kRoadPack[slot], kLightsPack[slot]})
            for (const MdlEntry* entry : Members(pack)) {
                if (!IsDressing(entry->name)) continue;
                const std::vector<Vector3> points = Positions(*entry->mesh);
                const std::vector<uint32_t>& indices = entry->mesh->Indices();
                // Corners at one place join their triangles.
                std::map<std::array<float, 3>, size_t> place;
                std::vector<size_t> parent(points.size());
                for (size_t v = 0; v < points.size(); ++v)
                    parent[v] = place.emplace(std::array<float, 3>{points[v].x, points[v].y, points[v].z}, v).first->second;
                auto root = [&](size_t v) {
                    while (parent[v] != v) v = parent[v] = parent[parent[v]];
                    return v;
                };
                for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                    parent[root(indices[t + 1])] = root(indices[t]);
                    parent[root(indices[t + 2])] = root(indices[t]);
                }
                std::map<size_t, Piece> byRoot;
                for (uint32_t v : indices) {
                    auto [it, fresh] = byRoot.try_emplace(root(v), Piece{points[v], points[v], {}, entry->name});
                    Piece& piece = it->second;
                    const Vector3& p = points[v];
                    piece.low = {std::min(piece.low.x, p.x), std::min(piece.low.y, p.y), std::min(piece.low.z, p.z)};
                    piece.high = {std::max(piece.high.x, p.x), std::max(piece.high.y, p.y), std::max(piece.high.z, p.z)};
                }
                for (uint32_t v : indices) {
                    Piece& piece = byRoot.at(root(v));
                    if (points[v].y < piece.low.y + 0.5f) piece.feet.push_back(points[v]);
                }
                for (auto& [key, piece] : byRoot) pieces.push_back(std::move(piece));
            }
        if (slot != 11) {
            EXPECT_GT(pieces.size(), 0u);
        }
        for (Piece& piece : pieces)
            for (const Vector3& foot : piece.feet) {
                float height;
                piece.resting |= surface.Highest(foot.x, foot.z, height) && height >= foot.y - kFewUnits;
            }
        auto touches = [&](const Piece& a, const Piece& b) {
            return a.low.x <= b.high.x + kFewUnits && b.low.x <= a.high.x + kFewUnits && a.low.y <= b.high.y + kFewUnits &&
                   b.low.y <= a.high.y + kFewUnits && a.low.z <= b.high.z + kFewUnits && b.low.z <= a.high.z + kFewUnits;
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (Piece& piece : pieces) {
                if (piece.resting) continue;
                for (const Piece& other : pieces)
                    if (other.resting && touches(piece, other)) {
                        piece.resting = changed = true;
                        break;
                    }
            }
        }
        int floating = 0;
        for (const Piece& piece : pieces)
            if (!piece.resting && ++floating <= 5) {
                float height = 0;
                const bool over = surface.Highest(piece.feet[0].x, piece.feet[0].z, height);
                ADD_FAILURE() << piece.mesh << " piece at " << piece.feet[0].x << ", " << piece.low.y << ", "
                              << piece.feet[0].z << (over ? " over ground at " + std::to_string(height) : " over no ground");
            }
        EXPECT_EQ(floating, 0) << "of " << pieces.size();
    }
}

// What the list draws: every triangle of its course's road surfaces, ground and dressing bodies
// (course 11's: course 0's) and of its sky among the triangles of the list's records.
TEST_F(CourseGround, EveryListDrawsItsCoursesRoadGroundAndDressing) {
    auto key = [](const Triangle& t) {
        return std::array<float, 9>{t[0].x, t[0].y, t[0].z, t[1].x, t[1].y, t[1].z, t[2].x, t[2].y, t[2].z};
    };
    for (int slot = 0; slot < kSceneryCourses; ++slot) {
        SCOPED_TRACE(testing::Message() << "course " << slot);
        const int course = slot == 11 ? 0 : slot;
        std::set<std::array<float, 9>> drawn;
        const SceneryList& list = g_sceneryLists[slot];
        for (int i = 0; i < list.count; ++i) {
            const MdlEntry* entry = Loaded(list.records[i].mesh);
            ASSERT_NE(entry, nullptr) << i;
            for (const Triangle& t : TrianglesOf(*entry->mesh)) drawn.insert(key(t));
        }
        std::map<std::string, size_t> missing;
        size_t wanted = 0;
        for (const MdlEntry* entry : Members(kRoadPack[course])) {
            const std::string& name = entry->name;
            const bool road = name == "ROAD" || name == "KERB" || name == "RUNOFF" || name == "WALL" || name == "ROOF";
            if (!road && name != "GROUND" && name.rfind("DRESSING", 0) != 0) continue;
            for (const Triangle& t : TrianglesOf(*entry->mesh)) {
                ++wanted;
                if (!drawn.count(key(t))) ++missing[name];
            }
        }
        const MdlEntry* sky = Member(kSkyPack[slot], "SKY");
        ASSERT_NE(sky, nullptr);
        for (const Triangle& t : TrianglesOf(*sky->mesh))
            if (!drawn.count(key(t))) ++missing["SKY"];
        EXPECT_GT(wanted, 0u);
        for (const auto& [name, count] : missing) ADD_FAILURE() << count << " triangles of " << name << " not drawn";
    }
}

}  // namespace

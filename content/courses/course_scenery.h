// The dressing around each course (buildings, lamps, trees, stands, water, the team bases)
// and the scenery lists that draw a course: its road meshes, its sky and the dressing, fitted
// to the list's fixed record count. Written as the game's compiled-in scenery source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "race/course/course_generator.h"
#include "race/course/course_meshes.h"
#include "race/course/course_tv_cameras.h"

namespace content {

struct SceneryRecord {
    int pack, member;
    uint32_t flags;
    float uSpeed, vSpeed, value;
};

// A course's sky: a dome about a point in plan.
struct SkyDome {
    float centre[2];
    float radius;
};

// The largest dome whose far side stays inside the far plane from every eye the course is
// seen from (the chase view over every row, the television eyes along their moves), about
// the point in plan nearest to the farthest of those eyes.
SkyDome FitSkyDome(const GeneratedCourse& course, const GeneratedTvTables& cameras);

// Everything one course's list is made from.
struct CourseSceneryInput {
    int slot;
    int roadPack, lightsPack, skyPack;
    int roadTextures;
    const GeneratedCourse* course;
    const std::vector<CourseMesh>* roadMeshes;  // without the map
    const CourseLights* lights;
    SkyDome sky;
    int copiedRoadPack;  // course 11: course 0's road pack, else -1
};

// Adds the dressing meshes to the course's packs and returns its list of exactly the fixed
// count; false with a message when the course cannot be fitted.
bool AddCourseScenery(PackSet& packs, const CourseSceneryInput& input,
                      std::vector<SceneryRecord>& list);
// The sky dome of a course in its mood, into a mesh.
void AddSkyDome(MeshBuilder& mesh, int slot, const SkyDome& dome);
// The compiled-in lists and the fly-over's records.
std::string ScenerySource(const std::vector<SceneryRecord> (&lists)[12]);
// The road meshes as one mesh with a material per surface.
void AppendCourseMesh(MeshBuilder& mesh, const CourseMesh& source);
// Triangles of a written .x mesh (its face count).
size_t TriangleCount(const Bytes& xText);

}  // namespace content

#include "race/scenery.h"

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "race/race_packs.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

void DrawCourseScenery() {
    const int32_t course = g_gameState.course;
    if (course < 0 || course >= kRaceCourseCount) return;
    LoadIdentityMatrix();
    // The road pack and the sky pack; the meshes carry their world placement.
    for (int pack : {kCoursePacks[course][0], kCoursePacks[course][2]})
        for (int member = 0; LookupModel(MakeMeshId(pack, member)); ++member)
            QueueMesh(MakeMeshId(pack, member));
}

void InitFlyover() {}

/*
 * Hangs a model of the current course in camera space and puts markers on it for the racers. The
 * table supplies the placement, from which DrawMinimap builds one matrix that the map mesh and the
 * markers share. Racer positions go in unconverted, so the map mesh must use the same coordinates
 * as the cars.
 */
#include "race/course/minimap.h"

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/scene/race_packs.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMarkerLift = 100;

MeshId MapOf(int course) { return MakeMeshId(kCoursePacks[course][3], 0); }

}  // namespace

const MinimapPlacement g_minimapTable[kMinimapCourses] = {
    {{0, 0, 0}, 0, 0, 0},
    {{0, 0, 0}, 0, 0, 0},
    {{20700, -5800, -43600}, 0.5f, 0.2f, MapOf(2)},
    {{19600, -5200, -39800}, 0.5f, 0.23f, MapOf(3)},
    {{17900, -5100, -39600}, 0.5f, 0.17f, MapOf(4)},
    {{18600, -4700, -43600}, 0.5f, 0.12f, MapOf(5)},
    {{13700, -3900, -35000}, 0.36f, 0.14f, MapOf(6)},
    {{14800, -4300, -33700}, 0.5f, 0.19f, MapOf(7)},
    {{15400, -4700, -35000}, 0.5f, 0.15f, MapOf(8)},
    {{14800, -4900, -35000}, 0.5f, 0.2f, MapOf(9)},
    {{16900, -3700, -35000}, 0.5f, 0.28f, MapOf(10)},
    {{0, 0, 0}, 0, 0, 0},
};

void DrawMinimap(const int32_t racerKinds[8]) {
    const int32_t course = g_gameState.course;
    if (course < 0 || course >= kMinimapCourses) return;
    const MinimapPlacement& map = g_minimapTable[course];
    if (map.mesh == 0) return;
    PushMatrix();
    // Starting from the inverse view cancels the camera, so the table's offset keeps the map in
    // place on screen however the camera moves.
    LoadTopMatrix(g_camera.inverseView);
    TranslateMatrix(map.offset[0], map.offset[1], map.offset[2]);
    RotateMatrixX(kPi / 2);
    // The turn is in half turns: 0.2 for course 2 gives 36 degrees.
    RotateMatrixY(map.turn * kPi);
    ScaleMatrixUniform(map.scale);
    QueueMesh(map.mesh);
    for (int32_t i = 0; i < 8; ++i) {
        int marker;
        float scale = 0.5f;
        // Tested first, so the player's slot gets the full-size marker whatever its kind.
        if (i == g_gameState.playerRacer) {
            marker = 0;
            scale = 1;
        } else if (racerKinds[i] == kDriverCpu || racerKinds[i] == kDriverReplay) {
            marker = 1;
        } else if (racerKinds[i] == kDriverRemote) {
            marker = 2;
        } else {
            continue;
        }
        const Vector3f& p = g_gameState.racers[i].car.position;
        PushMatrix();
        TranslateMatrix(p.x, p.y, p.z);
        // The lift is in map space and shrinks with the map: 100 becomes 50 at scale 0.5.
        TranslateMatrix(0, kMarkerLift, 0);
        ScaleMatrixUniform(scale);
        QueueMesh(MakeMeshId(kMarkerPack, marker));
        PopMatrix();
    }
    PopMatrix();
}

// The course of the game state set up as the race does it, the player's car on its grid slot
// under the course's fog and lights: the scene the picture tests draw over.
#pragma once

#include "app/game_state.h"
#include "race/course/course_gates.h"
#include "race/course/course_lighting.h"
#include "race/scene/race_state.h"
#include "render/fog_state.h"

inline void PlacePlayerOnTheGrid() {
    BuildGatesAndSections();
    PlaceGrid();
    g_gameState.racers[0].car.Reset(0, 0, nullptr, kDriverLocal, g_raceState.gridPosition[0],
                                    g_raceState.gridHeading[0]);
    SetCourseFog();
    InitCourseLights();
}

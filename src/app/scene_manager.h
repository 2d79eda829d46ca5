// Calls the current scene's operations: one update per fixed step, one draw per frame.
#pragma once

#include "app/scene_table.h"

void UpdateScene();
void DrawScene();

// The same over another scene table.
void UpdateSceneIn(const SceneOps (&table)[kSceneCount]);
void DrawSceneIn(const SceneOps (&table)[kSceneCount]);

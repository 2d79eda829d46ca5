// Calls the current scene's operations: one update per fixed step, one draw per frame.
#pragma once

void UpdateScene();
void DrawScene();

// The course's fog and the light colours the effect draws the race with.
#pragma once

// At set-up: the course's fog preset, when the options allow fog; otherwise fog off.
void SetCourseFog();
// At set-up: set A now and as the target.
void InitCourseLights();
// Every race step: the colours ease toward set B while the player's car is on a dark stretch
// and back to set A after it; the light direction follows the camera into view space.
void UpdateCourseLights();
// At scene exit: the standard highlight and direction for the screens that follow.
void ResetLights();

// The course's scenery and the fly-over before a race (stand-in: the road and the sky).
#pragma once

// Queues the course's road and sky meshes; courses outside 0..11 draw nothing.
void DrawCourseScenery();
// Resets the fly-over (race set-up).
void InitFlyover();

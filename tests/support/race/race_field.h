// The race as the player sees it in the frame benchmarks and the glare pictures: eight machines
// of different types on the grid of a course (course 8 unless asked) with its scenery, lights
// and fog, the HUD's pictures and the chase view settled behind the player. Set up on the
// renderer already made, from the game's working folder.
#pragma once

namespace testing_support {

constexpr int kRaceFieldCourse = 8;

// Loads the packs and places the field; false when a pack does not load.
bool SetUpRaceField(int course = kRaceFieldCourse);
// Queues the frame's scene: the race's own draw from the settled camera.
void QueueRaceField();
// Unloads what SetUpRaceField loaded (the packs hold the device's buffers and textures).
void TearDownRaceField();

}  // namespace testing_support

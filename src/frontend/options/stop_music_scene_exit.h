// The exit of the screens that only stop the music when they are left.
#pragma once

void StopMusicSceneExit();

// The sound manager (stand-in: silent).
#pragma once

#include "platform/window/window.h"

// Negative when the sound data cannot be loaded.
int InitSound(platform::WindowHandle window);
void UpdateSoundFrame();
void StopLoopSounds();
void StopAllSound();
void ShutdownSound();
void ResetBgmLevel();
void SetBgmLevel(int level);

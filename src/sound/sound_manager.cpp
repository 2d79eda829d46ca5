#include "sound/sound_manager.h"

int InitSound(platform::WindowHandle) { return 0; }
void UpdateSoundFrame() {}
void StopLoopSounds() {}
void StopAllSound() {}
void ShutdownSound() {}
void ResetBgmLevel() {}
void SetBgmLevel(int) {}

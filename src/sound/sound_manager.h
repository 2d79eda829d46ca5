// The one module the game calls for sound: effects and music by id, the course's background
// music, the race's loop sounds and the music volume.
#pragma once

#include <cstdint>

#include "platform/window/window.h"
#include "sound/loop_sounds.h"

class CSoundDevice;

constexpr int kCourseMusicId = 10000;

// 0, or negative when the sound data cannot be loaded.
int InitSound(platform::WindowHandle window);
void ShutdownSound();
void UpdateSoundFrame();

void PlayEffect(int id);
// The same, even while effects are muted: the series ending mutes the replay it shows, but its
// unlock fanfare is its own sound.
void PlayEffectOverMute(int id);
void StopEffect(int id);
// The frames for which effect id still counts as recently started; 0 when it does not.
int GetRecentEffectFrames(int id);
void StopAllSound();
void MuteEffects();
void UnmuteEffects();

void PlayMusic(int id, int fadeMs, int startOffset);
// The music id now playing (kCourseMusicId for a BGM file), -1 for none.
int GetCurrentMusic();
void StopMusic();
void FadeOutMusic(int ms);
void SetBgmVolume(int level);
void GetBgmVolume(int* hundredthsDb);
void SetBgmLevel(int level);
void ResetBgmLevel();
void SetSoundCourse(int course);
// 0 DEFAULT, 1 RANDOM, n >= 2 the BGM file n - 1.
int GetCourseBgmChoice(int course);
// The device everything plays on, null before InitSound: for the checks that listen to it.
CSoundDevice* GetSoundDevice();

// The race's looping sounds (engine layers, tyres, surfaces, crowd): each follows its input
// value 0..127 through a volume and a pitch curve, refreshed round-robin.
#pragma once

#include <string>

class CSoundDevice;
class CSoundSample;

// Makes the thirteen loop samples from the descrambled loop archive; false on any failure.
bool CreateLoopSamples(CSoundDevice& device, const std::string& archive);
void DeleteLoopSamples();
// The row's sample, null when not made: for the checks of its buffer.
CSoundSample* GetLoopSample(int row);

enum { kVolumeCurve = 0, kPitchCurve = 1 };
int EvalSoundCurve(int row, int which, int x);
// The buffer volume (hundredths of a dB) and frequency (Hz) that a curve input gives.
int LoopVolumeAt(int row, int x);
int LoopFrequencyAt(int row, int x);

void ResetLoopSounds();
void UpdateLoopSounds();
void StopLoopSounds();
void PauseLoopSounds();
void ResumeLoopSounds();
void StartLoopSound(int row);
void SetLoopSoundValue(int row, int value);
void StartLoopSoundGroup(int group);
void SetLoopSoundGroupValue(int group, int value);

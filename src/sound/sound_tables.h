// The sound manager's compiled-in tables: effect bank rows, loop sounds with their volume
// and pitch curves, streamed tracks and the machines' loop-sound groups.
#pragma once

#include <array>
#include <cstdint>

#include "sound/sound_directory.h"

constexpr int kSoundIdCount = 116;  // effects 0..112 and the streamed tracks 113..115
constexpr int kFirstStreamedTrack = 113;
constexpr int kLoopGroupCount = 11;

struct SoundEffectRow {
    const SoundMember* member;
    const char* name;
    int32_t loopMode;  // 0 once, 1 without end
};

struct CurvePoint {
    int32_t x;
    int32_t y;
};

struct LoopSoundRow {
    const SoundMember* member;
    const char* name;
    CurvePoint volume[4];
    CurvePoint pitch[4];
};

struct StreamedSoundFile {
    const char* file;
    const uint32_t* key;
    int32_t repeatMode;  // 0 once, 1 without end
};

struct LoopSoundGroup {
    const int* rows;
    int count;
};

extern const SoundEffectRow g_soundEffectTable[kEffectRowCount];
extern const LoopSoundRow g_loopSoundTable[kLoopSoundCount];
extern const StreamedSoundFile g_streamedSoundFiles[kStreamedTrackCount];
extern const std::array<LoopSoundGroup, kLoopGroupCount> g_loopSoundGroups;

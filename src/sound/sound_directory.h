// Where each sound lives in the sound archives, and the archives' keys: written by the
// content builder together with the archives (the generated sound_directory.cpp).
#pragma once

#include <cstdint>

struct SoundMember {
    uint32_t offset;
    uint32_t size;
};

constexpr int kEffectRowCount = 113;
constexpr int kLoopSoundCount = 13;
constexpr int kStreamedTrackCount = 3;

extern const SoundMember kEffectBankMembers[kEffectRowCount];
extern const SoundMember kLoopArchiveMembers[kLoopSoundCount];
extern const uint32_t kEffectBankKey;
extern const uint32_t kLoopArchiveKey;
extern const uint32_t kStreamedTrackKeys[kStreamedTrackCount];

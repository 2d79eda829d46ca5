// The descramble keys of the streamed tracks 113..115, shared by the sound directory that
// tells the game and the music generator that scrambles the files.
#pragma once

#include <cstdint>

namespace content {

constexpr uint32_t kStreamedTrackKeys[3] = {0x8E52A1F7u, 0x3B9D04C6u, 0xF1682D5Au};

}  // namespace content

// The streamed tracks as the game's stream player plays them offline, for comparing with what
// the real program wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

// Row 0..2 of the streamed track table from the game's data, as interleaved stereo frames.
std::vector<int16_t> RenderStreamedTrack(int row, size_t frames);

// The first sample that is not silence, at the start of a stereo frame.
size_t FirstSound(const std::vector<int16_t>& stereo);

}  // namespace testing_support

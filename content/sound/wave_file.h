// 16-bit PCM RIFF WAVE images.
#pragma once

#include "builder.h"
#include "sound/synth.h"

namespace content {

// samples interleaved when there are two channels.
Bytes MakeWave(const synth::Samples& samples, int rate, int channels = 1);

}  // namespace content

// 16-bit mono PCM RIFF WAVE images.
#pragma once

#include "builder.h"
#include "sound/synth.h"

namespace content {

Bytes MakeWave(const synth::Samples& samples, int rate);

}  // namespace content

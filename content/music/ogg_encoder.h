// Interleaved float samples as an Ogg Vorbis file (libvorbisenc): a fixed stream serial
// and quality, so the same samples give the same bytes.
#pragma once

#include "builder.h"
#include "sound/synth.h"

namespace content::music {

Bytes EncodeOggVorbis(const synth::Samples& interleaved, int rate, int channels, float quality);

}  // namespace content::music

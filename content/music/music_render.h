// A composition played by the builder's own synthesiser: drum kit, bass, pad and stab chords,
// arpeggio and lead, panned, with a ping-pong delay on the arpeggio and lead. A looping
// piece has its tails (notes and echoes past the end) wrapped round onto its start, so its end
// runs into its beginning without a seam.
#pragma once

#include "music/composition.h"
#include "sound/synth.h"

namespace content::music {

constexpr int kMusicRate = 44100;

// Interleaved stereo at kMusicRate, normalised to a peak of peakDb.
synth::Samples RenderStereo(const Composition& piece, double peakDb);

}  // namespace content::music

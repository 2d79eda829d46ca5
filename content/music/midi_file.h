// A composition as a Standard MIDI File (format 1: a tempo track and one track a part, drums
// on channel 10, General MIDI programs).
#pragma once

#include "builder.h"
#include "music/composition.h"

namespace content::music {

Bytes WriteMidiFile(const Composition& piece);

}  // namespace content::music

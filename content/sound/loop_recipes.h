// The thirteen race loops, authored at the rate that the game's pitch 0 plays them at.
#pragma once

#include "sound/synth.h"

namespace content {

constexpr int kLoopRate = 18050;

synth::Samples MakeLoop(int row);

}  // namespace content

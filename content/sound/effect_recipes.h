// The sound of each effect id, as mono samples at kEffectRate.
#pragma once

#include "sound/synth.h"

namespace content {

constexpr int kEffectRate = 44100;

synth::Samples MakeEffect(int id);

}  // namespace content

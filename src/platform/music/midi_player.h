// MIDI through FluidSynth with the General MIDI soundfont: one synthesiser per performance,
// its players driven by the samples the mixer asks for.
#pragma once

#include <fluidsynth.h>

#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform::music_detail {

class MidiSynth {
public:
    MidiSynth() = default;
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;
    // Loads the soundfont once; false when it cannot be loaded.
    bool Ready(int rate);
    fluid_synth_t* Synth() const { return synth_; }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    bool failed_ = false;
};

class MidiSource : public audio_detail::MixSource {
public:
    // repeats: 0 once, n further plays, -1 without end. The file is copied by the player.
    MidiSource(MidiSynth& synth, const std::vector<uint8_t>& file, int32_t repeats);
    ~MidiSource() override;
    bool Render(float* out, size_t frames, int rate) override;

private:
    fluid_synth_t* synth_;
    fluid_player_t* player_ = nullptr;
    std::vector<float> scratch_;
};

}  // namespace platform::music_detail

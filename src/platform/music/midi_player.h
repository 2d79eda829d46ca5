// MIDI through FluidSynth with the General MIDI soundfont: one synthesiser per performance,
// its players driven by the samples the mixer asks for. A player is made on the audio thread
// at its first render, and every call on a synthesiser in use is made under its lock.
#pragma once

#include <fluidsynth.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform::music_detail {

class MidiSynth {
public:
    MidiSynth() = default;
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;
    // Loads the soundfont once, before any player uses it; false when it cannot be loaded.
    bool Ready(int rate);
    fluid_synth_t* Synth() const { return synth_; }
    std::mutex& Lock() { return mutex_; }

private:
    std::mutex mutex_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    bool failed_ = false;
};

class MidiSource : public audio_detail::MixSource {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    // repeats: 0 once, n further plays, -1 without end.
    MidiSource(std::shared_ptr<MidiSynth> synth, Bytes file, int32_t repeats);
    ~MidiSource() override;
    bool Render(float* out, size_t frames, int rate) override;

private:
    bool Start();

    std::shared_ptr<MidiSynth> synth_;
    Bytes file_;
    int32_t repeats_;
    bool started_ = false;
    fluid_player_t* player_ = nullptr;
    std::vector<float> scratch_;
};

}  // namespace platform::music_detail

/*
 * Plays a MIDI file by letting a FluidSynth player drive a shared synthesiser and adding the
 * synthesiser's samples to the mix. Ready must have succeeded before a source first renders; that
 * render creates the player, and from then on rendering is also what moves the tune forward. The
 * source shares ownership of the synthesiser, so the synthesiser still exists when the player is
 * deleted.
 */
#include "platform/music/midi_player.h"

#include <cstdio>

namespace platform::music_detail {

MidiSynth::~MidiSynth() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

bool MidiSynth::Ready(int rate) {
    if (synth_) return true;
    if (failed_) return false;
    // Set before the attempt and cleared only on full success, so after a failed load later calls
    // return false without trying again.
    failed_ = true;
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", double(rate));
    // Players advance with the rendered samples, not with a clock thread of their own.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    // FluidSynth's default leaves General MIDI music far below the level of other music.
    fluid_settings_setnum(settings_, "synth.gain", 0.35);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return false;
    if (fluid_synth_sfload(synth_, VLMR_SOUNDFONT, 1) == FLUID_FAILED) {
        std::fprintf(stderr, "music: cannot load the soundfont %s\n", VLMR_SOUNDFONT);
        delete_fluid_synth(synth_);
        synth_ = nullptr;
        return false;
    }
    failed_ = false;
    return true;
}

MidiSource::MidiSource(std::shared_ptr<MidiSynth> synth, Bytes file, int32_t repeats)
    : synth_(std::move(synth)), file_(std::move(file)), repeats_(repeats) {}

MidiSource::~MidiSource() {
    if (!player_) return;
    std::lock_guard<std::mutex> lock(synth_->Lock());
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    fluid_synth_all_sounds_off(synth_->Synth(), -1);
}

// Needs the synthesiser's lock.
bool MidiSource::Start() {
    // Set even when no player can be made, so the attempt is not repeated at each render.
    started_ = true;
    fluid_synth_t* synth = synth_->Synth();
    if (!synth) return false;
    player_ = new_fluid_player(synth);
    if (!player_) return false;
    fluid_player_add_mem(player_, file_->data(), file_->size());
    // FluidSynth counts total plays: 0 repeats become 1, 2 become 3.
    fluid_player_set_loop(player_, repeats_ < 0 ? -1 : repeats_ + 1);
    fluid_player_play(player_);
    return true;
}

bool MidiSource::Render(float* out, size_t frames, int) {
    std::lock_guard<std::mutex> lock(synth_->Lock());
    if (!started_) Start();
    if (!player_) return false;
    scratch_.resize(2 * frames);
    // Left samples fill the even places and right ones the odd, giving interleaved stereo.
    fluid_synth_write_float(synth_->Synth(), int(frames), scratch_.data(), 0, 2, scratch_.data(), 1,
                            2);
    for (size_t i = 0; i < 2 * frames; ++i) out[i] += scratch_[i];
    return fluid_player_get_status(player_) != FLUID_PLAYER_DONE;
}

}  // namespace platform::music_detail

/*
 * Plays segments through a sound device's mixer and keeps an instance for each play. PlaySegmentEx
 * turns a segment into a voice or a rendering source and attaches it to an audio path's group, and
 * the groups all hang under one master group. Instances leave in two steps: under the mixer's lock
 * they are detached and moved to a retired list, then Retire finishes them with the lock released.
 * InitAudio must come first, since a null mixer_ means not initialised, and CloseDown returns to
 * that state.
 */
#include <algorithm>

#include "platform/music/midi_player.h"
#include "platform/music/music_engine.h"
#include "platform/music/ogg_source.h"
#include "platform/music/stream_source.h"

namespace platform {

using Guard = std::lock_guard<std::mutex>;

// One play of a segment. Once listed, it has a voice for a kWave segment or a source for the other
// kinds, not both, and holds one reference to the segment. The mixer is given a plain pointer to
// the voice owned here, so Detach must run before an instance is destroyed.
struct MusicPerformance::Instance {
    MusicSegment* segment = nullptr;
    MusicAudioPath* path = nullptr;
    bool primary = false;
    std::unique_ptr<audio_detail::Voice> voice;
    std::shared_ptr<audio_detail::MixSource> source;
    std::shared_ptr<music_detail::StreamSource> stream;  // also the source, when streamed
};

int32_t MusicAudioPath::SetVolume(int32_t hundredthsDb, uint32_t durationMs) {
    if (!performance_ || !performance_->mixer_) return kCoENotInitialized;
    Guard lock(performance_->mixer_->Lock());
    // Converts milliseconds to sample frames in 64 bits, so that the product cannot overflow: 500
    // ms at 44100 Hz is 22050 frames.
    group_.Set(hundredthsDb, uint64_t(durationMs) * uint64_t(performance_->mixer_->Rate()) / 1000);
    return kSOk;
}

void MusicAudioPath::Release() {
    // After CloseDown the pointer is null, and only the path itself is left to delete.
    if (performance_) performance_->DetachPath(this);
    delete this;
}

MusicPerformance::MusicPerformance() : midi_(std::make_shared<music_detail::MidiSynth>()) {}

MusicPerformance::~MusicPerformance() {
    CloseDown();
}

void MusicPerformance::Detach(Instance& instance) {
    if (instance.voice) mixer_->RemoveVoice(instance.voice.get());
    if (instance.source) mixer_->RemoveSource(instance.source.get());
}

void MusicPerformance::Retire(Instances& instances) {
    for (std::unique_ptr<Instance>& instance : instances) {
        // Halted before the segment is released, because that release may drop the last reference
        // to the stream being read.
        if (instance->stream) instance->stream->Halt();
        instance->segment->Release();
    }
    instances.clear();
}

int32_t MusicPerformance::InitAudio(SoundDevice* device, uint32_t defaultPathType,
                                    uint32_t channels, uint32_t) {
    // A second call is refused until CloseDown has reset the mixer.
    if (!device || mixer_) return kEInvalidArg;
    mixer_ = device->SharedMixer();
    return CreateStandardAudioPath(defaultPathType, channels, true, &defaultPath_);
}

int32_t MusicPerformance::CreateStandardAudioPath(uint32_t type, uint32_t, bool,
                                                  MusicAudioPath** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    if (!mixer_) return kCoENotInitialized;
    if (type != kMusicAudioPathDynamicStereo) return kEInvalidArg;
    auto* path = new MusicAudioPath(this);
    // Hanging each path under the master group is what lets SetMasterVolume reach them all.
    path->group_.parent = &master_;
    Guard lock(mixer_->Lock());
    mixer_->AddGroup(&path->group_);
    paths_.push_back(path);
    *out = path;
    return kSOk;
}

// Moves the instances the test picks out of the mix and into retired.
template <typename Pick>
void TakeOut(std::vector<std::unique_ptr<MusicPerformance::Instance>>& instances,
             std::vector<std::unique_ptr<MusicPerformance::Instance>>& retired, Pick pick) {
    // std::erase_if calls the test once per entry, so a pick may also detach the instance. The
    // entry is null after the move, and returning true removes it.
    std::erase_if(instances, [&](std::unique_ptr<MusicPerformance::Instance>& instance) {
        if (!pick(*instance)) return false;
        retired.push_back(std::move(instance));
        return true;
    });
}

// Needs the mixer's lock. It runs only at the next play, so finished instances can stay listed
// until then.
void MusicPerformance::ReapFinished(Instances& retired) {
    TakeOut(instances_, retired, [this](Instance& instance) {
        const bool finished = instance.voice ? !instance.voice->playing
                                             : mixer_->SourceFinished(instance.source.get());
        if (finished) Detach(instance);
        return finished;
    });
}

void MusicPerformance::DetachPath(MusicAudioPath* path) {
    if (!mixer_) return;
    Instances retired;
    {
        Guard lock(mixer_->Lock());
        // Plays on this path go first, as their voices and sources refer to the group that is
        // about to be removed.
        TakeOut(instances_, retired, [this, path](Instance& instance) {
            if (instance.path != path) return false;
            Detach(instance);
            return true;
        });
        mixer_->RemoveGroup(&path->group_);
        std::erase(paths_, path);
        if (defaultPath_ == path) defaultPath_ = nullptr;
    }
    Retire(retired);
}

bool MusicPerformance::LoadSoundFont() {
    return mixer_ && midi_->Ready(mixer_->Rate());
}

int32_t MusicPerformance::PlaySegmentEx(MusicSegment* segment, uint32_t flags, int64_t,
                                        MusicAudioPath* path) {
    if (!segment) return kEInvalidArg;
    if (!mixer_) return kCoENotInitialized;
    if (!path) path = defaultPath_;
    if (!path) return kEFail;
    const MusicSegment::Kind kind = segment->GetKind();
    if (kind == MusicSegment::Kind::kMidi && !LoadSoundFont()) return kEFail;

    auto instance = std::make_unique<Instance>();
    instance->path = path;
    instance->primary = (flags & kMusicSegmentSecondary) == 0;
    const int32_t repeats = segment->Repeats();
    if (kind == MusicSegment::Kind::kOgg) {
        auto ogg = std::make_shared<music_detail::OggSource>(segment->Bytes(), repeats);
        // Nothing has been stopped yet, so a file that fails to open leaves the current music
        // playing.
        if (!ogg->Open()) return kEFail;
        instance->source = std::move(ogg);
    }

    Instances retired;
    if (kind == MusicSegment::Kind::kStream) {
        // A stream has one read position: a new play of it ends the one before, and the
        // old reads are over before the new one seeks.
        {
            Guard lock(mixer_->Lock());
            TakeOut(instances_, retired, [this, segment](Instance& playing) {
                if (playing.segment != segment) return false;
                Detach(playing);
                return true;
            });
        }
        Retire(retired);
        instance->stream = std::make_shared<music_detail::StreamSource>(segment->Stream(), repeats);
        instance->source = instance->stream;
        // Made at the first streamed play and kept until CloseDown, so other kinds of music need
        // no reader.
        if (!reader_) reader_ = std::make_unique<music_detail::StreamReader>();
        reader_->Add(instance->stream);
    }

    std::unique_lock<std::mutex> lock(mixer_->Lock());
    ReapFinished(retired);
    TakeOut(instances_, retired, [this, &instance, kind](Instance& playing) {
        // One synthesiser plays one MIDI file at a time.
        const bool replaced = (instance->primary && playing.primary) ||
                              (kind == MusicSegment::Kind::kMidi &&
                               playing.segment->GetKind() == MusicSegment::Kind::kMidi);
        // A new secondary MIDI segment therefore ends a primary MIDI one, but leaves a primary Ogg
        // segment playing.
        if (replaced) Detach(playing);
        return replaced;
    });
    if (kind == MusicSegment::Kind::kWave) {
        instance->voice = std::make_unique<audio_detail::Voice>();
        audio_detail::Voice& voice = *instance->voice;
        voice.data = segment->Pcm();
        voice.looping = repeats < 0;
        // With -1 the looping flag carries the endless repeat, and the count is held at 0.
        voice.repeatsLeft = std::max(repeats, 0);
        voice.group = &path->group_;
        voice.playing = true;
        mixer_->AddVoice(&voice);
    } else {
        if (kind == MusicSegment::Kind::kMidi)
            instance->source =
                std::make_shared<music_detail::MidiSource>(midi_, segment->Bytes(), repeats);
        mixer_->AddSource(instance->source, &path->group_);
    }
    // Taken only now that the play can no longer be refused, so the early returns leave the count
    // alone; Retire gives it back.
    segment->AddRef();
    instance->segment = segment;
    instances_.push_back(std::move(instance));
    // Retire must run without the mixer's lock. Coming last, it also lets the new play start
    // before the old ones are finished off.
    lock.unlock();
    Retire(retired);
    return kSOk;
}

// Returns once a stopped stream is no longer read.
int32_t MusicPerformance::StopEx(MusicSegment* segment, int64_t, uint32_t) {
    if (!mixer_) return kCoENotInitialized;
    Instances retired;
    {
        Guard lock(mixer_->Lock());
        TakeOut(instances_, retired, [this, segment](Instance& instance) {
            // A null segment matches every instance, which is how CloseDown stops everything.
            if (segment && instance.segment != segment) return false;
            Detach(instance);
            return true;
        });
    }
    Retire(retired);
    return kSOk;
}

bool MusicPerformance::IsPlaying(const MusicSegment* segment) const {
    if (!mixer_) return false;
    Guard lock(mixer_->Lock());
    // Being listed is not enough, since a finished instance may not have been reaped yet. A null
    // segment matches nothing here, unlike in StopEx.
    for (const auto& instance : instances_) {
        if (instance->segment != segment) continue;
        if (instance->voice ? instance->voice->playing
                            : !mixer_->SourceFinished(instance->source.get()))
            return true;
    }
    return false;
}

int32_t MusicPerformance::SetMasterVolume(int32_t hundredthsDb) {
    if (!mixer_) return kCoENotInitialized;
    Guard lock(mixer_->Lock());
    master_.Set(hundredthsDb, 0);
    return kSOk;
}

int32_t MusicPerformance::CloseDown() {
    if (!mixer_) return kSOk;
    // Must come while mixer_ and reader_ still exist: detaching needs the one, and streams are
    // halted before the other goes.
    StopEx(nullptr, 0, 0);
    // Goes through DetachPath, which takes the path out of paths_ and clears defaultPath_, so the
    // loop below meets only paths that callers still hold.
    if (defaultPath_) defaultPath_->Release();
    {
        Guard lock(mixer_->Lock());
        for (MusicAudioPath* path : paths_) {
            mixer_->RemoveGroup(&path->group_);
            // The path stays its holder's to release; with a null pointer its SetVolume reports
            // not initialised.
            path->performance_ = nullptr;
        }
        paths_.clear();
        // A new synthesiser forgets the old sample rate and any failed load, so a later InitAudio
        // starts afresh.
        midi_ = std::make_shared<music_detail::MidiSynth>();
    }
    reader_.reset();
    mixer_.reset();
    return kSOk;
}

// Loads the soundfont ahead of time, so that the first MIDI play need not wait for it.
int32_t MusicSegment::Download(MusicPerformance* performance) {
    if (!performance) return kEInvalidArg;
    if (kind_ == Kind::kMidi && !performance->LoadSoundFont()) return kEFail;
    return kSOk;
}

// The soundfont belongs to the performance, not to the segment, and stays loaded.
int32_t MusicSegment::Unload(MusicPerformance* performance) {
    return performance ? kSOk : kEInvalidArg;
}

int32_t CreateMusicPerformance(MusicPerformance** out) {
    if (!out) return kEInvalidArg;
    *out = new MusicPerformance;
    return kSOk;
}

}  // namespace platform

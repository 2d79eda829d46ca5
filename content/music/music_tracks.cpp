// The streamed tracks: the title theme as a Standard MIDI File (data822), the course music
// as Ogg Vorbis (data859) and the goal music as a 16-bit stereo WAVE (data864), each
// byte-scrambled with its key.
#include "builder.h"
#include "music/midi_file.h"
#include "music/music_render.h"
#include "music/ogg_encoder.h"
#include "packs/archive_scramble.h"
#include "sound/sound_keys.h"
#include "sound/wave_file.h"

namespace content {
namespace {

constexpr double kMusicPeakDb = -6.0;
constexpr float kOggQuality = 0.3f;

bool WriteTrack(Output& out, const char* name, Bytes bytes, uint32_t key) {
    if (bytes.empty()) return false;
    XorStreamBytes(key, 0, bytes.data(), bytes.size());
    return out.WriteData(name, bytes);
}

bool BuildMusicTracks(Output& out) {
    const Bytes title = music::WriteMidiFile(music::TitleTheme());
    const Bytes course = music::EncodeOggVorbis(
        music::RenderStereo(music::CourseTheme(), kMusicPeakDb), music::kMusicRate, 2, kOggQuality);
    const Bytes goal =
        MakeWave(music::RenderStereo(music::GoalTheme(), kMusicPeakDb), music::kMusicRate, 2);
    return WriteTrack(out, "data822.dat", title, kStreamedTrackKeys[0]) &&
           WriteTrack(out, "data859.dat", course, kStreamedTrackKeys[1]) &&
           WriteTrack(out, "data864.dat", goal, kStreamedTrackKeys[2]);
}

}  // namespace

VLMR_CONTENT_GENERATOR("music", BuildMusicTracks);

}  // namespace content

/*
 * Plays the looping sounds, one sample with a single buffer per table row. Callers start a row or
 * a group and then store input values; storing one does not touch the buffer. UpdateLoopSounds,
 * called again and again, turns the stored values into volume and frequency for up to two rows per
 * call. The samples must be made before a row is started, or the row is marked as playing without
 * a sound.
 */
#include "sound/loop_sounds.h"

#include "sound/sound_device.h"
#include "sound/sound_manager.h"
#include "sound/sound_tables.h"

using namespace platform;

namespace {

// A paused row's buffer keeps looping at silent volume; a stopped one is halted and rewound.
enum LoopState { kStopped = 0, kPlaying = 1, kPaused = 2 };

struct LoopSoundState {
    int state = kStopped;
    int input = 0;
};

// In hundredths of a dB, so -100 dB.
constexpr int kSilent = -10000;
constexpr int kLowestFrequency = 2050;
constexpr int kBaseFrequency = 18050;

CSoundSample* g_loopSamples[kLoopSoundCount] = {};
LoopSoundState g_loopStates[kLoopSoundCount];
// The row served last; the next search starts one after it.
int g_loopRoundRobin = 0;

bool ValidRow(int row) {
    return row >= 0 && row < kLoopSoundCount;
}
bool ValidGroup(int group) {
    return group >= 0 && group < kLoopGroupCount;
}

// Null when the sample was not made, which the callers take as nothing to do.
SoundBuffer* FirstBuffer(int row) {
    return g_loopSamples[row] ? g_loopSamples[row]->GetBuffer(0) : nullptr;
}

void ApplyLoopSound(int row, int x) {
    SoundBuffer* buffer = FirstBuffer(row);
    if (!buffer) return;
    buffer->SetVolume(LoopVolumeAt(row, x));
    buffer->SetFrequency(uint32_t(LoopFrequencyAt(row, x)));
}

void StartLoopBuffer(int row) {
    if (!g_loopSamples[row]) return;
    // The loop starts silent and is first heard when UpdateLoopSounds reaches the row.
    g_loopSamples[row]->Play(0, kDsbPlayLooping);
    if (SoundBuffer* buffer = FirstBuffer(row)) buffer->SetVolume(kSilent);
}

void SilenceLoopBuffer(int row) {
    if (SoundBuffer* buffer = FirstBuffer(row)) buffer->SetVolume(kSilent);
}

void StopLoopBuffer(int row) {
    if (!g_loopSamples[row]) return;
    g_loopSamples[row]->StopAll();
    g_loopSamples[row]->RewindAll();
}

}  // namespace

// Overwrites the pointers, so samples from an earlier call must be deleted first. After a failure
// the rows already made remain until DeleteLoopSamples.
bool CreateLoopSamples(CSoundDevice& device, const std::string& archive) {
    for (int row = 0; row < kLoopSoundCount; ++row) {
        const SoundMember& member = *g_loopSoundTable[row].member;
        // Subtracting instead of adding offset and size keeps the test from wrapping around on
        // large values.
        if (member.offset > archive.size() || member.size > archive.size() - member.offset)
            return false;
        if (device.CreateSample(&g_loopSamples[row], archive.data() + member.offset, member.size,
                                kDsbCapsCtrlFrequency | kDsbCapsCtrlVolume, 1) < 0)
            return false;
    }
    return true;
}

void DeleteLoopSamples() {
    for (CSoundSample*& sample : g_loopSamples) {
        delete sample;
        // Null again, so a second call does no harm and the other functions skip the row.
        sample = nullptr;
    }
}

CSoundSample* GetLoopSample(int row) {
    return ValidRow(row) ? g_loopSamples[row] : nullptr;
}

// Joins four points, in rising x, by straight lines and holds the end values outside them. An
// invalid row gives 0.
int EvalSoundCurve(int row, int which, int x) {
    if (!ValidRow(row)) return 0;
    const CurvePoint* p =
        which == kVolumeCurve ? g_loopSoundTable[row].volume : g_loopSoundTable[row].pitch;
    if (x <= p[0].x) return p[0].y;
    for (int k = 1; k < 4; ++k) {
        if (p[k].x < x) continue;
        // Here p[k - 1].x < x <= p[k].x, so the divisor is above zero even if two points share an
        // x.
        const double slope = double(p[k].y - p[k - 1].y) / double(p[k].x - p[k - 1].x);
        // Counts back from the right-hand point and truncates: between (0, 0) and (100, 50), x =
        // 25 gives 50 - int(37.5) = 13.
        return p[k].y - int(slope * double(p[k].x - x));
    }
    return p[3].y;
}

int LoopVolumeAt(int row, int x) {
    const int v = EvalSoundCurve(row, kVolumeCurve, x);
    if (v <= 0) return kSilent;
    const int t = v < 127 ? v : 127;
    // v = 127 gives -0.15 * 73 * 73, cut to -799; v = 1 gives -5940. The step down to kSilent
    // comes at 0.
    return int(-0.15f * float((200 - t) * (200 - t)));
}

int LoopFrequencyAt(int row, int x) {
    const int p = EvalSoundCurve(row, kPitchCurve, x);
    // The same value that p = -160 gives, 18050 - 16000, so the curve has no jump here. The upper
    // end is 34050.
    if (p < -160) return kLowestFrequency;
    return 100 * (p < 160 ? p : 160) + kBaseFrequency;
}

// Clears the states without halting a buffer. StopLoopSounds skips stopped rows, so it has to run
// before this, not after.
void ResetLoopSounds() {
    for (LoopSoundState& s : g_loopStates) s = LoopSoundState{};
    g_loopRoundRobin = 0;
    UnmuteEffects();
}

void UpdateLoopSounds() {
    for (int turn = 0; turn < 2; ++turn) {
        // Looks for the next row that is not stopped. When all are stopped, the index comes round
        // to where it began and nothing is applied.
        for (int tries = 0; tries < kLoopSoundCount; ++tries) {
            g_loopRoundRobin = (g_loopRoundRobin + 1) % kLoopSoundCount;
            if (g_loopStates[g_loopRoundRobin].state != kStopped) break;
        }
        const LoopSoundState& s = g_loopStates[g_loopRoundRobin];
        // A paused row uses up its turn but stays silent.
        if (s.state == kPlaying) ApplyLoopSound(g_loopRoundRobin, s.input);
    }
}

void StopLoopSounds() {
    for (int row = 0; row < kLoopSoundCount; ++row) {
        if (g_loopStates[row].state == kStopped) continue;
        StopLoopBuffer(row);
        g_loopStates[row].state = kStopped;
    }
}

void PauseLoopSounds() {
    for (int row = 0; row < kLoopSoundCount; ++row) {
        if (g_loopStates[row].state == kStopped) continue;
        SilenceLoopBuffer(row);
        g_loopStates[row].state = kPaused;
    }
}

void ResumeLoopSounds() {
    // Changes the state alone; the volume returns at the row's next turn in UpdateLoopSounds.
    for (LoopSoundState& s : g_loopStates)
        if (s.state == kPaused) s.state = kPlaying;
}

void StartLoopSound(int row) {
    if (!ValidRow(row)) return;
    // Sets the frequency for input 0 before the buffer starts; the volume set here is replaced by
    // silence in the next call.
    ApplyLoopSound(row, 0);
    StartLoopBuffer(row);
    g_loopStates[row].input = 0;
    g_loopStates[row].state = kPlaying;
}

void SetLoopSoundValue(int row, int value) {
    if (ValidRow(row)) g_loopStates[row].input = value;
}

void StartLoopSoundGroup(int group) {
    if (!ValidGroup(group)) return;
    for (int i = 0; i < g_loopSoundGroups[group].count; ++i)
        StartLoopSound(g_loopSoundGroups[group].rows[i]);
}

void SetLoopSoundGroupValue(int group, int value) {
    if (!ValidGroup(group)) return;
    for (int i = 0; i < g_loopSoundGroups[group].count; ++i)
        SetLoopSoundValue(g_loopSoundGroups[group].rows[i], value);
}

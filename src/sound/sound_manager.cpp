/*
 * Plays the game's effects, music and streamed tracks through one performance, with all state in
 * file-level globals. InitSound builds the device, loader, performance, audio paths and stream
 * player in that order and then loads the data, so it comes before anything that should be heard;
 * ShutdownSound takes it all down. Effects pass through StartEffect, which holds them back by mute
 * and by a count of recent starts that UpdateSoundFrame must age once a frame. PlayMusic picks a
 * BGM file, a bank segment or a streamed track and notes it in g_currentMusic, which StopMusic
 * reads to find what to stop.
 */
#include "sound/sound_manager.h"

#include <cstdlib>
#include <string>

#include "app/game_random.h"
#include "options/option_data.h"
#include "packs/archive_scramble.h"
#include "platform/file/file_read.h"
#include "platform/music/music_engine.h"
#include "sound/bgm_files.h"
#include "sound/sound_device.h"
#include "sound/sound_tables.h"
#include "sound/stream_player.h"

using namespace platform;

namespace {

constexpr char kEffectBankFile[] = "data/data820.dat";
constexpr char kLoopArchiveFile[] = "data/data176.dat";
constexpr int kEffectPathChannels = 30;
constexpr int kMusicPathChannels = 2;
constexpr int kPerformanceChannels = 32;
constexpr int kRecentFrames = 20;
// The test is "more than 8", so nine starts can count as recent before the tenth is dropped.
constexpr int kRecentLimit = 8;
constexpr int kSilentVolume = -9600;
constexpr int kDefaultBgmLevel = 8;
constexpr int kCourseTrack = 114;
constexpr int kMachineSelectMusic = 137;

CSoundDevice* g_soundDevice = nullptr;
MusicLoader* g_soundLoader = nullptr;
MusicPerformance* g_soundPerformance = nullptr;
MusicAudioPath* g_effectPath = nullptr;
MusicAudioPath* g_musicPath = nullptr;
CStreamPlayer* g_streamPlayer = nullptr;
// Indexed by sound id. The bank fills 0..112; the slots of the streamed tracks, 113..115, stay
// null.
MusicSegment* g_effectSegments[kSoundIdCount] = {};
MusicSegment* g_bgmSegments[kBgmFileCount] = {};
// Frames left for each id, from kRecentFrames down to 0.
int g_recentEffects[kSoundIdCount] = {};
int g_recentEffectCount = 0;
int g_effectsMuted = 0;
int g_currentMusic = -1;
// Index into g_bgmSegments; it has a meaning only while g_currentMusic is kCourseMusicId.
int g_currentBgm = 0;
// In hundredths of a decibel, 0 being full volume; SetBgmVolume derives it from a level of 0..10.
int g_musicVolume = 0;
int g_bgmLevel = kDefaultBgmLevel;
int g_soundCourse = 0;

void SetPathVolume(MusicAudioPath* path, int hundredthsDb, uint32_t rampMs) {
    if (path) path->SetVolume(hundredthsDb, rampMs);
}

// Reads a whole data file and undoes its word scramble; false when it is missing or empty.
bool LoadScrambledFile(const char* path, uint32_t key, std::string& out) {
    if (!ReadWholeFile(path, out.max_size(), out)) return false;
    return DescrambleBuffer(key, out);
}

// A repeat count of -1 means without end. A loopMode other than 0 or 1 leaves the segment's count
// as it was loaded.
void SetSegmentRepeats(MusicSegment* segment, int loopMode) {
    if (!segment) return;
    if (loopMode == 0) segment->SetRepeats(0);
    if (loopMode == 1) segment->SetRepeats(-1);
}

// The first loadable file of each BGM number; a file that does not load is skipped.
void LoadBgmFiles() {
    // BGM number n goes to slot n - 1. A number with no loadable candidate leaves its slot null,
    // which is no error: ChooseBgmSlot passes over it.
    const std::vector<std::string> folder = WorkingFolderFiles();
    for (int n = 1; n <= kBgmFileCount; ++n) {
        for (const std::string& name : BgmCandidates(folder, n)) {
            if (g_soundLoader->LoadSegmentFromFile("./" + name, &g_bgmSegments[n - 1]) >= 0) break;
        }
    }
}

// Needs the loader, performance, device and stream player. It stops at the first failure, and what
// was loaded by then stays in the globals until ShutdownSound or the next InitSound releases it.
bool LoadSoundData() {
    std::string bank;
    if (!LoadScrambledFile(kEffectBankFile, kEffectBankKey, bank)) return false;
    for (int id = 0; id < kEffectRowCount; ++id) {
        const SoundMember& member = *g_soundEffectTable[id].member;
        // The offset is checked first so that the subtraction cannot wrap, as a 32-bit sum of
        // offset and size could. In a bank of 1000 bytes, offset 900 with size 200 fails because
        // only 100 bytes are left.
        if (member.offset > bank.size() || member.size > bank.size() - member.offset) return false;
        if (g_soundLoader->GetSegmentFromMemory(bank.data() + member.offset, member.size,
                                                &g_effectSegments[id]) < 0)
            return false;
    }
    for (const StreamedSoundFile& track : g_streamedSoundFiles)
        if (!g_streamPlayer->Load(track.file, *track.key)) return false;
    LoadBgmFiles();

    std::string loops;
    if (!LoadScrambledFile(kLoopArchiveFile, kLoopArchiveKey, loops)) return false;
    if (!CreateLoopSamples(*g_soundDevice, loops)) return false;

    // A segment's instruments and waves must be downloaded to the performance before it can sound.
    for (MusicSegment* segment : g_effectSegments)
        if (segment) segment->Download(g_soundPerformance);
    for (MusicSegment* segment : g_bgmSegments)
        if (segment) segment->Download(g_soundPerformance);
    for (int id = 0; id < kEffectRowCount; ++id)
        SetSegmentRepeats(g_effectSegments[id], g_soundEffectTable[id].loopMode);
    // Set through the player, which remembers the count by file name and applies it again when
    // Stop reloads the track.
    for (const StreamedSoundFile& track : g_streamedSoundFiles) {
        if (track.repeatMode == 0) g_streamPlayer->SetRepeats(track.file, 0);
        if (track.repeatMode == 1) g_streamPlayer->SetRepeats(track.file, -1);
    }
    for (MusicSegment* segment : g_bgmSegments)
        if (segment) segment->SetRepeats(-1);
    return true;
}

// Nulls each slot, so a second call on the same array does nothing.
void ReleaseSegments(MusicSegment** segments, int count) {
    for (int i = 0; i < count; ++i) {
        if (segments[i]) segments[i]->Release();
        segments[i] = nullptr;
    }
}

// Test builds of the real program play one effect at start so the output can be checked.
void PlayTestEffect() {
    // Text that is not a number becomes id 0 and plays effect 0.
    if (const char* id = std::getenv("VLMR_TEST_PLAY_SOUND")) PlayEffect(std::atoi(id));
}

// Tests that match effects sample for sample hear the streamed tracks' default path silenced.
void SilenceStreamsForTests() {
    // Effects and bank music have paths of their own, so lowering the default path leaves them as
    // they were.
    const char* silent = std::getenv("VLMR_TEST_SILENT_STREAMS");
    MusicAudioPath* path = g_soundPerformance->DefaultAudioPath();
    if (silent && std::string(silent) == "1" && path) path->SetVolume(kDsbVolumeMin, 0);
}

}  // namespace

// New objects overwrite the global pointers, so ShutdownSound must come between two calls. When
// loading fails, the objects made so far stay for ShutdownSound to release.
int InitSound(WindowHandle window) {
    ReleaseSegments(g_effectSegments, kSoundIdCount);
    ReleaseSegments(g_bgmSegments, kBgmFileCount);
    DeleteLoopSamples();

    g_soundDevice = new CSoundDevice;
    g_soundDevice->Initialize(window, kDsSclPriority, 2, 44100, 16);
    CreateMusicLoader(&g_soundLoader);
    CreateMusicPerformance(&g_soundPerformance);
    g_soundPerformance->InitAudio(g_soundDevice->Device(), kMusicAudioPathDynamicStereo,
                                  kPerformanceChannels, kMusicAudioAll);
    g_soundPerformance->CreateStandardAudioPath(kMusicAudioPathDynamicStereo, kEffectPathChannels,
                                                true, &g_effectPath);
    g_soundPerformance->CreateStandardAudioPath(kMusicAudioPathDynamicStereo, kMusicPathChannels,
                                                true, &g_musicPath);
    g_streamPlayer = new CStreamPlayer;
    g_streamPlayer->SetDevices(g_soundPerformance, g_soundLoader);
    SilenceStreamsForTests();
    if (!LoadSoundData()) return kEFail;

    g_currentMusic = -1;
    g_soundCourse = 0;
    g_effectsMuted = 0;
    // A level stored with SetBgmLevel before this call takes effect here.
    SetBgmVolume(g_bgmLevel);
    for (int& counter : g_recentEffects) counter = 0;
    g_recentEffectCount = 0;
    PlayTestEffect();
    return kSOk;
}

// Each pointer is checked before use, so this also works after an InitSound that failed. Playback
// stops first, and the device goes last because the performance was set up on it.
void ShutdownSound() {
    if (g_soundPerformance) g_soundPerformance->StopEx(nullptr, 0, 0);
    g_currentMusic = -1;
    if (g_soundLoader) g_soundLoader->Release();
    g_soundLoader = nullptr;
    ReleaseSegments(g_effectSegments, kSoundIdCount);
    ReleaseSegments(g_bgmSegments, kBgmFileCount);
    DeleteLoopSamples();
    // Unloading a track calls the performance, so the player must go before the performance is
    // closed.
    if (g_streamPlayer) {
        for (const StreamedSoundFile& track : g_streamedSoundFiles)
            g_streamPlayer->Unload(track.file);
        g_streamPlayer->UnloadAll();
        delete g_streamPlayer;
        g_streamPlayer = nullptr;
    }
    for (MusicAudioPath** path : {&g_effectPath, &g_musicPath}) {
        if (*path) (*path)->Release();
        *path = nullptr;
    }
    if (g_soundPerformance) {
        g_soundPerformance->CloseDown();
        g_soundPerformance->Release();
        g_soundPerformance = nullptr;
    }
    if (g_soundDevice) {
        g_soundDevice->Release();
        delete g_soundDevice;
        g_soundDevice = nullptr;
    }
}

void UpdateSoundFrame() {
    int recent = 0;
    for (int& counter : g_recentEffects) {
        if (counter > 0) {
            // Counted before the decrement: an effect at 1 still adds to this frame's total,
            // though its own counter is then 0.
            ++recent;
            --counter;
        }
    }
    g_recentEffectCount = recent;
}

namespace {

// The effect path returns to full volume even when the id is then refused. An accepted id is
// marked recent even if there is no segment to play, as for 113..115.
void StartEffect(int id, bool overMute) {
    SetPathVolume(g_effectPath, 0, 0);
    if (id < 0 || id >= kSoundIdCount) return;
    if ((g_effectsMuted && !overMute) || g_recentEffectCount > kRecentLimit) return;
    if (g_soundPerformance && g_effectSegments[id])
        g_soundPerformance->PlaySegmentEx(g_effectSegments[id], kMusicSegmentSecondary, 0,
                                          g_effectPath);
    g_recentEffects[id] = kRecentFrames;
    ++g_recentEffectCount;
}

}  // namespace

void PlayEffect(int id) {
    StartEffect(id, false);
}

void PlayEffectOverMute(int id) {
    StartEffect(id, true);
}

int GetRecentEffectFrames(int id) {
    return id >= 0 && id < kSoundIdCount ? g_recentEffects[id] : 0;
}

// The id's recent counter is left to run down, so a stopped effect still counts towards the limit.
void StopEffect(int id) {
    if (id < 0 || id >= kSoundIdCount || !g_soundPerformance || !g_effectSegments[id]) return;
    g_soundPerformance->StopEx(g_effectSegments[id], 0, 0);
}

void StopAllSound() {
    if (g_soundPerformance) g_soundPerformance->StopEx(nullptr, 0, 0);
    g_currentMusic = -1;
}

// Holds back new starts only; effects already playing go on.
void MuteEffects() {
    g_effectsMuted = 1;
}
void UnmuteEffects() {
    g_effectsMuted = 0;
}

int GetCourseBgmChoice(int course) {
    // Courses 2..10 keep their choices in these option slots.
    static const int kSlots[] = {4, 8, 0, 7, 6, 5, 3, 1, 2};
    // Course 2 reads slot 4 and course 5 reads slot 7. A course outside 2..10 has no slot and gets
    // the default choice.
    if (course < 2 || course > 10) return 0;
    return g_optionData->GetCourseBgm(kSlots[course - 2]);
}

namespace {

// The BGM slot that the course's choice plays, or -1 for the course's own track.
int ChooseBgmSlot() {
    // Choice 2 is slot 0, choice 3 slot 1 and so on; a choice whose file did not load falls back
    // to -1. A random number is drawn only for choice 1 with at least one file loaded.
    const int choice = GetCourseBgmChoice(g_soundCourse);
    if (choice == 1) {
        int loaded[kBgmFileCount];
        int count = 0;
        for (int i = 0; i < kBgmFileCount; ++i)
            if (g_bgmSegments[i]) loaded[count++] = i;
        return count ? loaded[GameRand() % count] : -1;
    }
    if (choice >= 2 && choice - 2 < kBgmFileCount && g_bgmSegments[choice - 2]) return choice - 2;
    return -1;
}

}  // namespace

// The volume is set even when music is already playing, but a new track starts only when none is
// current, so StopMusic must come before a change of track.
void PlayMusic(int id, int fadeMs, int startOffset) {
    int volume = g_musicVolume;
    // Raised by 3 dB but never above full: -750 becomes -450, and -300 or more becomes 0.
    if (id == kMachineSelectMusic) volume = volume + 300 < 0 ? volume + 300 : 0;
    if (fadeMs > 0) {
        // startOffset is relative to the target. With a volume of -300 and an offset of -2000 the
        // path jumps to -2300 and then ramps to -300 over fadeMs.
        SetPathVolume(g_musicPath, startOffset + volume, 0);
        SetPathVolume(g_musicPath, volume, uint32_t(fadeMs));
    } else {
        SetPathVolume(g_musicPath, volume, 0);
    }
    if (g_currentMusic >= 0 || !g_soundPerformance) return;

    if (id == kCourseMusicId) {
        const int slot = ChooseBgmSlot();
        if (slot >= 0) {
            g_soundPerformance->PlaySegmentEx(g_bgmSegments[slot], 0, 0, g_musicPath);
            g_currentBgm = slot;
            g_currentMusic = kCourseMusicId;
            return;
        }
        // From here g_currentMusic will hold 114, not kCourseMusicId, so StopMusic takes the
        // streamed branch.
        id = kCourseTrack;
    }
    // The course's own music is always the course track; a course from a replay may be any
    // number, so the sum is taken wide.
    if (int64_t(id) == int64_t(g_soundCourse) + kCourseTrack) id = kCourseTrack;
    // With course 23, id 137 has become 114 by now; with another course it lies outside 0..115 and
    // nothing plays.
    if (id < 0 || id >= kSoundIdCount) {
        g_currentMusic = -1;
        return;
    }
    if (id >= kFirstStreamedTrack) {
        g_streamPlayer->Play(g_streamedSoundFiles[id - kFirstStreamedTrack].file, true);
    } else {
        // Flags of 0 make it the primary segment, where effects are secondary and play over it.
        g_soundPerformance->PlaySegmentEx(g_effectSegments[id], 0, 0, g_musicPath);
    }
    g_currentMusic = id;
}

int GetCurrentMusic() {
    return g_currentMusic;
}

void StopMusic() {
    if (!g_soundPerformance) {
        g_currentMusic = -1;
        return;
    }
    // The branches mirror those of PlayMusic. Stopping a streamed track also loads it again, so it
    // costs more than the others.
    if (g_currentMusic >= kFirstStreamedTrack && g_currentMusic < kSoundIdCount) {
        g_streamPlayer->Stop(g_streamedSoundFiles[g_currentMusic - kFirstStreamedTrack].file);
    } else if (g_currentMusic == kCourseMusicId) {
        g_soundPerformance->StopEx(g_bgmSegments[g_currentBgm], 0, 0);
    } else if (g_currentMusic >= 0 && g_currentMusic < kFirstStreamedTrack) {
        g_soundPerformance->StopEx(g_effectSegments[g_currentMusic], 0, 0);
    }
    g_currentMusic = -1;
}

// A fade only lowers the path: the track goes on silently and stays current, so PlayMusic starts
// nothing new until StopMusic is called.
void FadeOutMusic(int ms) {
    if (ms > 0) {
        SetPathVolume(g_musicPath, kSilentVolume, uint32_t(ms));
    } else {
        StopMusic();
    }
}

void SetBgmVolume(int level) {
    if (level < 0) level = 0;
    if (level > 10) level = 10;
    // Levels 1..10 rise in steps of 1.5 dB: 1 gives -1350, 8 gives -300 and 10 gives 0. Level 0 is
    // silence.
    g_musicVolume = level == 0 ? kSilentVolume : -1350 + 150 * (level - 1);
    SetPathVolume(g_musicPath, g_musicVolume, 0);
    if (g_soundPerformance) g_soundPerformance->SetMasterVolume(0);
}

void GetBgmVolume(int* hundredthsDb) {
    if (hundredthsDb) *hundredthsDb = g_musicVolume;
}

// Only stored: InitSound applies it, while SetBgmVolume changes the volume at once.
void SetBgmLevel(int level) {
    g_bgmLevel = level;
}
void ResetBgmLevel() {
    g_bgmLevel = kDefaultBgmLevel;
}
// Read when PlayMusic next starts a track; music already playing does not change.
void SetSoundCourse(int course) {
    g_soundCourse = course;
}
CSoundDevice* GetSoundDevice() {
    return g_soundDevice;
}

// The replay store: the per-step inputs and pose of one or eight machines over a race with its
// times, in three blocks (playback, recording, a scratch block for file headers), and the list
// of the replay files "replay00.dat".."replay99.dat". A block's memory is the file's layout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CCarState;
class CGameState;

constexpr int32_t kReplayVersion = 123;
constexpr int kReplayTracks = 8;
constexpr int32_t kReplayFrames = 100000;
constexpr int kReplayTimeEntries = 16;
constexpr int kReplaySlots = 100;
constexpr int kReplayNameBytes = 12;
constexpr int32_t kReplayRoundChoices = 6;
constexpr int32_t kReplayMostLaps = 32;

struct ReplayHeader {
    char magic[4];
    int32_t version;
    uint8_t valid;
    uint8_t padding[3];
    int32_t raceKind;
    int32_t roundIndex;
    int32_t trackCount;
    int32_t course;
    int32_t raceFrames;
    int32_t raceMsOffset;
    int32_t lapFrames[kReplayTimeEntries];
    int32_t lapMsOffset[kReplayTimeEntries];
    int32_t splitFrames[kReplayTimeEntries];
    int32_t splitMsOffset[kReplayTimeEntries];
    int32_t largestFrame;
    // The laps raced when they are not the ROUND index's (a test race's own count), else 0.
    int32_t ownLapCount;
    int32_t reserved[5];
};

struct ReplayTrackHeader {
    uint8_t present;
    uint8_t padding[3];
    int32_t machine;
    int32_t variant;
    char name[kReplayNameBytes];
};

struct ReplayFrame {
    uint8_t boostEvent, transformEvent, shiftUpEvent, shiftDownEvent;
    float steering;
    float throttle;
    float brake;
    float position[3];
    float heading;
};

struct ReplayTrack {
    ReplayTrackHeader header;
    ReplayFrame frames[kReplayFrames];
};

struct ReplayBlock {
    ReplayHeader header;
    ReplayTrack tracks[kReplayTracks];
};

static_assert(std::endian::native == std::endian::little, "blocks are the files' bytes");
static_assert(offsetof(ReplayHeader, version) == 4);
static_assert(offsetof(ReplayHeader, valid) == 8);
static_assert(offsetof(ReplayHeader, raceKind) == 12);
static_assert(offsetof(ReplayHeader, roundIndex) == 16);
static_assert(offsetof(ReplayHeader, trackCount) == 20);
static_assert(offsetof(ReplayHeader, course) == 24);
static_assert(offsetof(ReplayHeader, raceFrames) == 28);
static_assert(offsetof(ReplayHeader, raceMsOffset) == 32);
static_assert(offsetof(ReplayHeader, lapFrames) == 36);
static_assert(offsetof(ReplayHeader, lapMsOffset) == 100);
static_assert(offsetof(ReplayHeader, splitFrames) == 164);
static_assert(offsetof(ReplayHeader, splitMsOffset) == 228);
static_assert(offsetof(ReplayHeader, largestFrame) == 292);
static_assert(offsetof(ReplayHeader, ownLapCount) == 296);
static_assert(offsetof(ReplayHeader, reserved) == 300);
static_assert(sizeof(ReplayHeader) == 320);
static_assert(offsetof(ReplayTrackHeader, machine) == 4);
static_assert(offsetof(ReplayTrackHeader, variant) == 8);
static_assert(offsetof(ReplayTrackHeader, name) == 12);
static_assert(sizeof(ReplayTrackHeader) == 24);
static_assert(offsetof(ReplayFrame, steering) == 4);
static_assert(offsetof(ReplayFrame, throttle) == 8);
static_assert(offsetof(ReplayFrame, brake) == 12);
static_assert(offsetof(ReplayFrame, position) == 16);
static_assert(offsetof(ReplayFrame, heading) == 28);
static_assert(sizeof(ReplayFrame) == 32);
static_assert(offsetof(ReplayTrack, frames) == 24);
static_assert(sizeof(ReplayTrack) == 3200024);
static_assert(offsetof(ReplayBlock, tracks) == 320);
static_assert(sizeof(ReplayBlock) == 25600512);

// One slot of the file list; machine, course, kind and round -1 when the slot holds no replay.
struct CReplayListEntry {
    int32_t machine;
    int32_t course;
    char name[kReplayNameBytes];
    int32_t raceKind;
    int32_t roundIndex;
    int32_t raceFrames;
    int32_t raceMsOffset;
};

enum ReplayTarget : int32_t { kReplayPlayback = 0, kReplayScratch = 1 };

// Where a replay's bytes come from: its file, or an image of one in memory.
class ReplaySource {
public:
    virtual ~ReplaySource() = default;
    // The whole length in bytes, or -1 when it cannot be told.
    virtual int64_t Length() = 0;
    // The next bytes in turn; false when fewer are left.
    virtual bool Read(void* into, size_t bytes) = 0;
    // Reading goes on from offset; false when it cannot.
    virtual bool SeekTo(int64_t offset) = 0;
};

class CReplayStore {
public:
    CReplayStore();

    // Recording.
    void BeginRecording(const CGameState& state, int32_t roundIndex);
    // A race over laps that are not its ROUND index's keeps their count (1..32).
    void SetOwnLapCount(int32_t laps);
    void SetTrackInfo(int32_t track, const CCarState& car);
    void RecordFrame(int32_t frame, int32_t track, const CCarState& car);
    void SetRaceTotals(int32_t frames, int32_t msOffset);
    void SetLapEntry(int32_t i, int32_t frames, int32_t msOffset);
    void SetSectorEntry(int32_t i, int32_t frames, int32_t msOffset);
    void MarkRecordingValid();
    void CopyRecordingToPlayback();

    // Playback.
    int32_t GetTrackMachine() const;
    int32_t GetTrackColor() const;
    void GetTrackInfo(int32_t track, CCarState& car) const;
    void PlayFrameInput(int32_t frame, int32_t track, CCarState& car) const;
    void PlayFramePose(int32_t frame, int32_t track, CCarState& car) const;
    void PlayFrameExtra(int32_t frame, int32_t track, CCarState& car) const;
    void GetRaceTotals(int32_t& frames, int32_t& msOffset) const;
    void GetLapEntry(int32_t i, int32_t& frames, int32_t& msOffset) const;
    int32_t GetFrameCount() const;
    bool IsLoaded() const;
    // The time of the laps before lap n, with lap n's checkpoint split or the whole of it.
    void SumLapTimes(int32_t n, bool withSplit, int32_t& frames, int32_t& msOffset) const;
    const ReplayBlock& GetPlayback() const { return playback_; }

    // Files.
    static std::string MakeFileName(int32_t slot);
    // The recording block, replacing the slot's file whole; false (logged) keeps the old one.
    bool SaveFile(int32_t slot);
    // A refused file leaves every block as it was (only one that reads differently the second
    // time leaves its block without a replay); GetLoadError says which file and why, as a
    // sentence for the player.
    bool LoadFile(int32_t slot, bool checkRead, int32_t target);
    // The same rules and reading for a replay's bytes from elsewhere, called `name` in the
    // load error.
    bool Load(ReplaySource& source, const std::string& name, bool checkRead, int32_t target);
    const std::string& GetLoadError() const { return loadError_; }
    bool AnyFileExists();
    // The next replay in turn for the demonstration; false when no slot loads.
    bool LoadNextFile();
    void BuildList();
    const CReplayListEntry& GetListEntry(int32_t i) const;

private:
    static void ResetBlock(ReplayBlock& block);
    bool Refuse(const std::string& name, const char* fault);

    struct FreeBlock {
        void operator()(ReplayBlock* block) const;
    };
    using BlockStorage = std::unique_ptr<ReplayBlock, FreeBlock>;
    // A block of zeros whose pages the system maps only once they are written: a block of
    // 25.6 MB costs memory only as far as a race has been recorded into it or a file read.
    static BlockStorage ZeroedBlock();

    BlockStorage blocks_[3];
    ReplayBlock& playback_;
    ReplayBlock& recording_;
    ReplayBlock& scratch_;
    CReplayListEntry list_[kReplaySlots];
    int32_t slotIndex_;
    std::string loadError_;
};

extern CReplayStore g_replayStoreRecord;
extern CReplayStore* g_replayStore;

/*
 * Records races frame by frame, saves them to numbered slot files and feeds loaded ones back into
 * the cars. Three blocks keep the uses apart: the recording block is filled during a race and
 * saved, the playback block is what the Play and Get methods read, and the scratch block serves
 * the slot list. A recording starts with BeginRecording, which clears the block and sets the track
 * count SaveFile needs; the setters and RecordFrame then fill it. Load checks a file's header and
 * tracks before it touches the playback block.
 */
#include "race/records/replay_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>

#include "app/game_state.h"
#include "platform/file/file_read.h"
#include "platform/file/replace_file.h"
#include "race/car/car_state.h"
#include "race/course/course_queries.h"
#include "save/write_failure.h"

namespace {

constexpr char kReplayMagic[4] = {'T', 'R', 'V', 'X'};
constexpr char kUnknownName[] = "UNKNOWN";
constexpr int32_t kSeriesKind = 0;
constexpr int32_t kSingleKind = 1;
constexpr int32_t kLastMsOffset = 999;
// What a driver can give: full lock either way, the boosted throttle, a full brake.
constexpr float kSteeringLimit = std::numbers::pi_v<float>;
constexpr float kThrottleLimit = 1.18f;
constexpr float kBrakeLimit = 1.0f;

// A series race has eight tracks; any other kind is treated as having one.
constexpr int32_t TrackCountOf(int32_t raceKind) {
    return raceKind == kSeriesKind ? 8 : 1;
}

// A file is the front part of a ReplayBlock, the header and then the used tracks, so this size
// also serves to write straight from the block.
size_t FileBytes(int32_t trackCount) {
    return sizeof(ReplayHeader) + size_t(trackCount) * sizeof(ReplayTrack);
}

// Both ends are included.
bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// A time is a count and may equal kReplayFrames, while a frame index must stay below it.
bool TimeValid(int32_t frames, int32_t msOffset) {
    return InRange(frames, 0, kReplayFrames) && InRange(msOffset, 0, kLastMsOffset);
}

// The header's rules: only what the game itself writes gets into a block.
const char* HeaderFault(const ReplayHeader& h) {
    // The texts returned here end up in the load error message, after "could not be loaded:".
    if (h.version != kReplayVersion) return "not version 123";
    // Accepts kind 0 with eight tracks or kind 1 with one. This bounds the track count before it
    // is used for sizes and loops.
    if (!((h.raceKind == kSeriesKind || h.raceKind == kSingleKind) &&
          h.trackCount == TrackCountOf(h.raceKind)))
        return "race kind and track count do not match";
    if (!InRange(h.course, 0, kCourseCount - 1)) return "course out of range";
    if (!InRange(h.roundIndex, 0, kReplayRoundChoices - 1)) return "round out of range";
    if (!InRange(h.ownLapCount, 0, kReplayMostLaps)) return "lap count out of range";
    // Later loops run up to and including this index, so it must be a valid place in the frame
    // array.
    if (!InRange(h.largestFrame, 0, kReplayFrames - 1)) return "frame count out of range";
    if (!TimeValid(h.raceFrames, h.raceMsOffset)) return "race time out of range";
    // All entries are checked, not just those up to the lap count, since the readers take an index
    // without asking for that count.
    for (int i = 0; i < kReplayTimeEntries; ++i)
        if (!TimeValid(h.lapFrames[i], h.lapMsOffset[i]) ||
            !TimeValid(h.splitFrames[i], h.splitMsOffset[i]))
            return "lap time out of range";
    return nullptr;
}

const char* TrackFault(const ReplayTrackHeader& t) {
    if (!InRange(t.machine, 0, kMachineTypeCount - 1)) return "machine out of range";
    // Readers treat the name as a C string, so a zero must lie within its field.
    if (!std::memchr(t.name, 0, kReplayNameBytes)) return "name not terminated";
    return nullptr;
}

// Where a recorded car can be: the course's ground widened by the course's own extent each way.
struct ReachableArea {
    float minimum[2], maximum[2];
};

// False when the course gives no bounds; Load then leaves out the position check.
bool ReachableAreaOf(int32_t course, ReachableArea& area) {
    if (!GetCourseBounds(course, area.minimum, area.maximum)) return false;
    // The longer side widens both axes. Ground of 0..100 by 0..400 has extent 400 and becomes
    // -400..500 by -400..800, so a narrow course still gets wide margins.
    const float extent = std::max(area.maximum[0] - area.minimum[0], area.maximum[1] - area.minimum[1]);
    for (int axis = 0; axis < 2; ++axis) {
        area.minimum[axis] -= extent;
        area.maximum[axis] += extent;
    }
    return true;
}

// Positions out there would put the camera where nothing is drawn. A position that is no number
// at all is left to playback, which keeps the simulation's pose for it.
const char* PoseFault(const ReplayTrack& track, int32_t largestFrame, const ReachableArea& area) {
    for (int32_t frame = 0; frame <= largestFrame; ++frame) {
        const float x = track.frames[frame].position[0], z = track.frames[frame].position[2];
        // Comparisons with NaN are false, so such a position passes here, while an infinite one is
        // refused. Index 1 of the area is z; height is not checked.
        if (x < area.minimum[0] || x > area.maximum[0] || z < area.minimum[1] || z > area.maximum[1])
            return "positions far off the course";
    }
    return nullptr;
}

struct FileCloser {
    // unique_ptr does not call its deleter on null, so a file that failed to open needs no test
    // here.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Borrows the file without closing it; the owner must outlive the source.
class FileSource : public ReplaySource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    // Leaves the file at its start, so the next read begins with the header. A failure gives -1.
    int64_t Length() override {
        if (fseeko(file_, 0, SEEK_END) != 0) return -1;
        const int64_t length = ftello(file_);
        if (fseeko(file_, 0, SEEK_SET) != 0) return -1;
        return length;
    }
    bool Read(void* into, size_t bytes) override {
        // A partial read counts as failure, whatever part of the buffer was filled.
        return std::fread(into, 1, bytes, file_) == bytes;
    }
    bool SeekTo(int64_t offset) override { return fseeko(file_, off_t(offset), SEEK_SET) == 0; }

private:
    std::FILE* file_;
};

// Reads the header's tracks one after another, the i-th into into[i * stride] (stride 0 reuses
// one track's room), and checks each, its poses too when bounds are given: the first fault,
// or null.
const char* TracksFault(ReplaySource& source, const ReplayHeader& header,
                        const ReachableArea* bounds, ReplayTrack* into, size_t stride) {
    for (int32_t i = 0; i < header.trackCount; ++i) {
        // With stride 0 each track overwrites the one before; with stride 1 track i lands in
        // into[i].
        ReplayTrack& track = into[size_t(i) * stride];
        if (!source.Read(&track, sizeof track)) return "cut short";
        if (const char* fault = TrackFault(track.header)) return fault;
        if (const char* fault = bounds ? PoseFault(track, header.largestFrame, *bounds) : nullptr)
            return fault;
    }
    return nullptr;
}

float Clamped(float value, float low, float high) {
    return std::clamp(value, low, high);
}

// Stands for a slot without a loadable replay. The checks refuse negative machine, course, kind
// and round numbers, so -1 cannot be mistaken for a loaded value.
const CReplayListEntry kEmptyListEntry = {-1, -1, {}, -1, -1, 0, 0};

}  // namespace

CReplayStore* g_replayStore = nullptr;

// The blocks come from calloc, so they must go back through free, not delete.
void CReplayStore::FreeBlock::operator()(ReplayBlock* block) const { std::free(block); }

CReplayStore::BlockStorage CReplayStore::ZeroedBlock() {
    // Zeroed memory is needed, not just convenient: the first ResetBlock reads largestFrame and
    // clears only up to it, relying on the later frames being clear already.
    auto* block = static_cast<ReplayBlock*>(std::calloc(1, sizeof(ReplayBlock)));
    if (!block) throw std::bad_alloc();
    return BlockStorage(block);
}

// The three references are bound to the blocks, so blocks_ must stay declared before them in the
// class; members are initialised in declaration order.
CReplayStore::CReplayStore()
    : blocks_{ZeroedBlock(), ZeroedBlock(), ZeroedBlock()},
      playback_(*blocks_[0]),
      recording_(*blocks_[1]),
      scratch_(*blocks_[2]),
      slotIndex_(0) {
    for (ReplayBlock* block : {&playback_, &recording_, &scratch_}) {
        std::memcpy(block->header.magic, kReplayMagic, sizeof kReplayMagic);
        // The real version is stamped in SaveFile.
        block->header.version = 0;
        ResetBlock(*block);
    }
    std::fill(std::begin(list_), std::end(list_), kEmptyListEntry);
}

void CReplayStore::ResetBlock(ReplayBlock& block) {
    ReplayHeader& h = block.header;
    h.valid = 0;
    h.raceKind = kSingleKind;
    h.roundIndex = h.trackCount = h.course = h.raceFrames = h.raceMsOffset = 0;
    // Every lap entry: a race of fewer laps must not carry an earlier race's into its file.
    for (int32_t* entries : {h.lapFrames, h.lapMsOffset, h.splitFrames, h.splitMsOffset})
        std::fill(entries, entries + kReplayTimeEntries, 0);
    h.ownLapCount = 0;
    std::fill(std::begin(h.reserved), std::end(h.reserved), 0);
    // Frames are written only by recording, which raises the largest frame: past it every
    // frame is still clear, so only those up to it are cleared again.
    const int32_t written = std::clamp(h.largestFrame, 0, kReplayFrames - 1) + 1;
    // Must come after the old value was used above; otherwise only frame 0 would be cleared.
    h.largestFrame = 0;
    for (ReplayTrack& track : block.tracks) {
        track.header = {};
        // Present and variant start at 1, unlike the other header fields that were just zeroed.
        track.header.present = 1;
        track.header.variant = 1;
        std::memcpy(track.header.name, kUnknownName, sizeof kUnknownName);
        // The clear stops where position begins, so the bytes of a frame from there on keep their
        // old values until it is recorded again.
        for (int32_t i = 0; i < written; ++i)
            std::memset(&track.frames[i], 0, offsetof(ReplayFrame, position));
    }
}

// Must come before the other recording calls, since the reset wipes what they store. The block
// stays marked not valid until MarkRecordingValid.
void CReplayStore::BeginRecording(const CGameState& state, int32_t roundIndex) {
    ResetBlock(recording_);
    ReplayHeader& h = recording_.header;
    h.raceKind = state.raceKind;
    h.roundIndex = roundIndex;
    h.trackCount = TrackCountOf(state.raceKind);
    h.course = state.course;
}

void CReplayStore::SetOwnLapCount(int32_t laps) {
    // A count outside the range is ignored, leaving the 0 set by the reset or the last accepted
    // count.
    if (InRange(laps, 1, kReplayMostLaps)) recording_.header.ownLapCount = laps;
}

void CReplayStore::SetTrackInfo(int32_t track, const CCarState& car) {
    if (!InRange(track, 0, kReplayTracks - 1)) return;
    ReplayTrackHeader& t = recording_.tracks[track].header;
    t.machine = car.machineType;
    t.variant = car.transmission;
    std::memset(t.name, 0, sizeof t.name);
    // The length is limited by both the car's name field and the track's, less one byte. With the
    // field zeroed first the name is always terminated, as TrackFault demands.
    std::memcpy(t.name, car.name,
                strnlen(car.name, std::min<size_t>(kCarNameLength, kReplayNameBytes - 1)));
}

void CReplayStore::RecordFrame(int32_t frame, int32_t track, const CCarState& car) {
    if (!InRange(frame, 0, kReplayFrames - 1) || !InRange(track, 0, kReplayTracks - 1)) return;
    // One maximum is shared by all tracks. ResetBlock relies on it to know how far to clear, so a
    // frame must not be written without raising it.
    recording_.header.largestFrame = std::max(recording_.header.largestFrame, frame);
    ReplayFrame& f = recording_.tracks[track].frames[frame];
    f.boostEvent = car.boostEvent;
    f.transformEvent = car.transformEvent;
    f.shiftUpEvent = car.shiftUpEvent;
    f.shiftDownEvent = car.shiftDownEvent;
    f.steering = car.steeringInput;
    f.throttle = car.throttle;
    f.brake = car.brake;
    f.position[0] = car.position.x;
    f.position[1] = car.position.y;
    f.position[2] = car.position.z;
    f.heading = car.attitude.y;
}

// Stored unchecked, but a saved file loads only with frames in 0..kReplayFrames and an offset in
// 0..999, so callers must keep to that.
void CReplayStore::SetRaceTotals(int32_t frames, int32_t msOffset) {
    recording_.header.raceFrames = frames;
    recording_.header.raceMsOffset = msOffset;
}

void CReplayStore::SetLapEntry(int32_t i, int32_t frames, int32_t msOffset) {
    // An entry past the arrays is dropped; the race goes on recording without it.
    if (!InRange(i, 0, kReplayTimeEntries - 1)) return;
    recording_.header.lapFrames[i] = frames;
    recording_.header.lapMsOffset[i] = msOffset;
}

void CReplayStore::SetSectorEntry(int32_t i, int32_t frames, int32_t msOffset) {
    if (!InRange(i, 0, kReplayTimeEntries - 1)) return;
    recording_.header.splitFrames[i] = frames;
    recording_.header.splitMsOffset[i] = msOffset;
}

void CReplayStore::MarkRecordingValid() {
    // IsLoaded reads the playback block, so this shows there only after CopyRecordingToPlayback.
    recording_.header.valid = 1;
}

void CReplayStore::CopyRecordingToPlayback() {
    // Both names are references, so this copies the whole block. Starting a new recording
    // afterwards does not disturb the replay being played.
    playback_ = recording_;
}

int32_t CReplayStore::GetTrackMachine() const {
    return playback_.tracks[0].header.machine;
}

int32_t CReplayStore::GetTrackColor() const {
    // The variant is the value SetTrackInfo took from the car's transmission.
    return playback_.tracks[0].header.variant;
}

// The reverse of SetTrackInfo, but from the playback block; a track out of range leaves the car as
// it was.
void CReplayStore::GetTrackInfo(int32_t track, CCarState& car) const {
    if (!InRange(track, 0, kReplayTracks - 1)) return;
    const ReplayTrackHeader& t = playback_.tracks[track].header;
    car.machineType = t.machine;
    car.transmission = t.variant;
    std::memset(car.name, 0, sizeof car.name);
    std::memcpy(car.name, t.name, strnlen(t.name, kReplayNameBytes - 1));
}

void CReplayStore::PlayFrameInput(int32_t frame, int32_t track, CCarState& car) const {
    if (!InRange(frame, 0, kReplayFrames - 1) || !InRange(track, 0, kReplayTracks - 1)) return;
    const ReplayFrame& f = playback_.tracks[track].frames[frame];
    // The events are copied before the controls are checked, so they take effect even when a
    // control value is not finite.
    car.boostEvent = f.boostEvent;
    car.transformEvent = f.transformEvent;
    car.shiftUpEvent = f.shiftUpEvent;
    car.shiftDownEvent = f.shiftDownEvent;
    // One bad value leaves all three of the car's controls unchanged. The test must come before
    // clamping, because std::clamp lets NaN through.
    if (!std::isfinite(f.steering) || !std::isfinite(f.throttle) || !std::isfinite(f.brake)) return;
    car.steeringInput = Clamped(f.steering, -kSteeringLimit, kSteeringLimit);
    // A recorded 1.5 becomes 1.18 and -0.2 becomes 0.
    car.throttle = Clamped(f.throttle, 0, kThrottleLimit);
    car.brake = Clamped(f.brake, 0, kBrakeLimit);
}

// Sets x and z but not the recorded height, so the car keeps its own y.
void CReplayStore::PlayFramePose(int32_t frame, int32_t track, CCarState& car) const {
    if (!InRange(frame, 0, kReplayFrames - 1) || !InRange(track, 0, kReplayTracks - 1)) return;
    const ReplayFrame& f = playback_.tracks[track].frames[frame];
    // The heading is tested too, although it is not used here. PlayFrameExtra makes the same test,
    // so a frame's position and heading are either both accepted or both skipped.
    if (!CCarState::IsFiniteMotion(f.position, f.heading, 0.0)) return;
    car.position.x = f.position[0];
    car.position.z = f.position[2];
}

void CReplayStore::PlayFrameExtra(int32_t frame, int32_t track, CCarState& car) const {
    if (!InRange(frame, 0, kReplayFrames - 1) || !InRange(track, 0, kReplayTracks - 1)) return;
    const ReplayFrame& f = playback_.tracks[track].frames[frame];
    if (!CCarState::IsFiniteMotion(f.position, f.heading, 0.0)) return;
    car.attitude.y = f.heading;
}

void CReplayStore::GetRaceTotals(int32_t& frames, int32_t& msOffset) const {
    frames = playback_.header.raceFrames;
    msOffset = playback_.header.raceMsOffset;
}

void CReplayStore::GetLapEntry(int32_t i, int32_t& frames, int32_t& msOffset) const {
    // Outside the table both results are 0, so the outputs are set in either case.
    const bool held = InRange(i, 0, kReplayTimeEntries - 1);
    frames = held ? playback_.header.lapFrames[i] : 0;
    msOffset = held ? playback_.header.lapMsOffset[i] : 0;
}

int32_t CReplayStore::GetFrameCount() const {
    // This is the highest frame index, not a count: frames 0 to 99 give 99.
    return playback_.header.largestFrame;
}

bool CReplayStore::IsLoaded() const {
    return playback_.header.valid != 0;
}

// Adds up frames over whole laps, with n counted from 0. With a split, n = 2 adds laps 0 and 1 and
// then split entry 2: 100 + 110 + 40 gives 250 frames. Without one, laps 0 to 2 are added.
void CReplayStore::SumLapTimes(int32_t n, bool withSplit, int32_t& frames,
                               int32_t& msOffset) const {
    const ReplayHeader& h = playback_.header;
    // Laps past the sixteenth entry count as 0.
    const auto entry = [](const int32_t(&values)[kReplayTimeEntries], int32_t i) {
        return InRange(i, 0, kReplayTimeEntries - 1) ? values[i] : 0;
    };
    frames = 0;
    const int32_t wholeLaps = withSplit ? n : n + 1;
    for (int32_t i = 0; i < std::min(wholeLaps, kReplayTimeEntries); ++i) frames += h.lapFrames[i];
    if (withSplit) {
        frames += entry(h.splitFrames, n);
        // The offset belongs to the end point of the sum, so it is taken from one entry and not
        // added up.
        msOffset = entry(h.splitMsOffset, n);
    } else {
        msOffset = entry(h.lapMsOffset, n + 1 <= 0 ? 0 : n + 1);
    }
}

std::string CReplayStore::MakeFileName(int32_t slot) {
    // Slot 3 gives "replay03.dat". Callers build the name before checking the slot, and the
    // longest int still fits in 32 characters.
    char name[32];
    std::snprintf(name, sizeof name, "replay%02d.dat", int(slot));
    return name;
}

bool CReplayStore::SaveFile(int32_t slot) {
    const std::string name = MakeFileName(slot);
    ReplayHeader& h = recording_.header;
    // The track count is 0 until BeginRecording has run, so a store that never recorded is refused
    // here.
    if (!InRange(slot, 0, kReplaySlots - 1) || !InRange(h.trackCount, 1, kReplayTracks)) {
        std::fprintf(stderr, "%s: no replay to save\n", name.c_str());
        return false;
    }
    std::memcpy(h.magic, kReplayMagic, sizeof kReplayMagic);
    h.version = kReplayVersion;
    // Writes just the tracks in use, which is one track for a single race.
    const int error = platform::ReplaceFile(name, &recording_, FileBytes(h.trackCount));
    if (error != 0) {
        ReportUnwrittenFile(name, error);
        return false;
    }
    return true;
}

// Returns false so that callers can refuse in one statement. The text of the last refusal stays
// after a later successful load.
bool CReplayStore::Refuse(const std::string& name, const char* fault) {
    loadError_ = name + " could not be loaded: " + fault + ".";
    return false;
}

bool CReplayStore::LoadFile(int32_t slot, bool checkRead, int32_t target) {
    const std::string name = MakeFileName(slot);
    if (!InRange(slot, 0, kReplaySlots - 1)) return Refuse(name, "no such slot");
    // Declared before the source that borrows it, so it is closed after the source is gone.
    const File file(platform::OpenSequentialRead(name.c_str()));
    if (!file) return Refuse(name, "it does not open");
    FileSource source(file.get());
    return Load(source, name, checkRead, target);
}

// Works in three ways. A check for playback judges the header and changes no block; a check for
// scratch also stores the header and the first track's header; a full load reads everything into
// the target. A refusal before the second reading leaves the target as it was.
bool CReplayStore::Load(ReplaySource& source, const std::string& name, bool checkRead,
                        int32_t target) {
    if (target != kReplayPlayback && target != kReplayScratch)
        return Refuse(name, "no such slot");
    const int64_t length = source.Length();
    ReplayHeader header;
    // The size is cast to a signed type so that a length of -1 counts as too short; compared as
    // unsigned it would look huge.
    if (length < int64_t(sizeof header) || !source.Read(&header, sizeof header))
        return Refuse(name, "shorter than a replay header");
    if (const char* fault = HeaderFault(header)) return Refuse(name, fault);
    // Needs the track count that HeaderFault has just approved. Extra bytes after the tracks are
    // accepted.
    if (length < int64_t(FileBytes(header.trackCount)))
        return Refuse(name, "shorter than its tracks");
    ReplayBlock& block = target == kReplayPlayback ? playback_ : scratch_;
    if (checkRead && target == kReplayPlayback) {
        // Only whether the demonstration could play it: eight tracks. The loaded replay stays.
        if (header.trackCount != kReplayTracks) return Refuse(name, "not eight tracks");
        return true;
    }
    if (checkRead) {
        // The slot list needs no frames, so reading stops after the first track's header.
        ReplayTrackHeader first;
        if (!source.Read(&first, sizeof first)) return Refuse(name, "cut short");
        if (const char* fault = TrackFault(first)) return Refuse(name, fault);
        block.header = header;
        block.tracks[0].header = first;
        block.header.valid = 1;
        return true;
    }
    ReachableArea area;
    // Null when the course has no bounds, which switches off the position check in both readings.
    const ReachableArea* bounds = ReachableAreaOf(header.course, area) ? &area : nullptr;
    // The tracks are checked one at a time through a single track's room first, so a bad
    // file leaves the loaded replay as it was without a whole block's copy beside it; only
    // then are they read again straight into the block.
    const auto checked = std::make_unique_for_overwrite<ReplayTrack>();
    if (const char* fault = TracksFault(source, header, bounds, checked.get(), 0))
        return Refuse(name, fault);
    // The header is already held, so the second reading starts right behind it.
    if (!source.SeekTo(int64_t(sizeof header)))
        return Refuse(name, "it does not read again");
    // The game replaces a replay file whole, so the open file reads the same the second time;
    // should that reading still fail, the block no longer holds a replay and says so.
    block.header.valid = 0;
    // Stride 1 puts each track in its own place. A one-track file fills tracks[0] and leaves the
    // others as they were.
    if (TracksFault(source, header, bounds, block.tracks, 1))
        return Refuse(name, "it changed while it was read");
    block.header = header;
    // Set after the copy, because the file's own valid field has just overwritten it.
    block.header.valid = 1;
    return true;
}

// True when some slot has a file with a good header and eight tracks; a single-race replay does
// not count. The playback block is not changed, but refusals replace the load error.
bool CReplayStore::AnyFileExists() {
    for (int32_t slot = 0; slot < kReplaySlots; ++slot)
        if (LoadFile(slot, true, kReplayPlayback)) return true;
    return false;
}

bool CReplayStore::LoadNextFile() {
    if (!AnyFileExists()) return false;
    for (int tries = 0; tries < kReplaySlots; ++tries) {
        const int32_t slot = slotIndex_;
        // Moved on before the load, so a slot that fails is not the first one tried next time. The
        // last slot wraps to 0, and one call tries each slot at most once.
        slotIndex_ = (slotIndex_ + 1) % kReplaySlots;
        if (LoadFile(slot, false, kReplayPlayback)) return true;
    }
    return false;
}

void CReplayStore::BuildList() {
    for (int32_t slot = 0; slot < kReplaySlots; ++slot) {
        CReplayListEntry& entry = list_[slot];
        // Emptied first, so a slot whose file has gone or no longer loads does not keep its old
        // entry.
        entry = kEmptyListEntry;
        // Reads through the scratch block, so the list can be built without losing the loaded
        // replay.
        if (!LoadFile(slot, true, kReplayScratch)) continue;
        const ReplayHeader& h = scratch_.header;
        const ReplayTrackHeader& t = scratch_.tracks[0].header;
        entry.machine = t.machine;
        std::memcpy(entry.name, t.name, sizeof entry.name);
        entry.course = h.course;
        entry.raceKind = h.raceKind;
        entry.roundIndex = h.roundIndex;
        entry.raceFrames = h.raceFrames;
        entry.raceMsOffset = h.raceMsOffset;
    }
}

const CReplayListEntry& CReplayStore::GetListEntry(int32_t i) const {
    // The reference points into the list itself, so its contents change with the next BuildList.
    return InRange(i, 0, kReplaySlots - 1) ? list_[i] : kEmptyListEntry;
}

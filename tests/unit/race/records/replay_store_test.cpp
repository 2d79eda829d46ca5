/*
 * Exercises the replay store from recording through files to playback. Record fills a recording
 * with known values; SaveFile writes it to a numbered slot and LoadFile checks a file before it
 * becomes the playback block, while CopyRecordingToPlayback gets there without a file. Many tests
 * patch a good file at byte offsets, so they depend on the exact layout: a 320-byte header, then
 * tracks of 3200024 bytes, each 24 bytes of track data and 100000 frames of 32 bytes. The rest
 * cover the slot list, failed saves, out-of-range indices and the limits applied during playback.
 */
#include "race/records/replay_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/game_state.h"
#include "race/car/car_state.h"
#include "race/course/course_queries.h"
#include "support/deadline.h"
#include "support/working_folder.h"

namespace {

class ReplayStoreTest : public ::testing::Test {
protected:
    // A recording of the given kind with something distinct in every track and frame used.
    void Record(int32_t raceKind, int32_t machine) {
        // The state is zeroed first, so header values taken from it are in range and the saved
        // file loads again.
        CGameState state{};
        state.raceKind = raceKind;
        state.course = 7;
        store->BeginRecording(state, 3);
        store->SetOwnLapCount(2);
        CCarState car{};
        for (int track = 0; track < 8; ++track) {
            // The remainder keeps machines within 0 to 14, since 15 is refused on loading. With
            // machine 9, track 7 gets 16 % 15 = 1.
            car.machineType = (machine + track) % 15;
            car.transmission = track % 2;
            std::snprintf(car.name, sizeof car.name, "DRIVER%d", track);
            store->SetTrackInfo(track, car);
            // Frames 0, 7, 14 and so on up to 595 are written, so the largest frame is 595 and the
            // frames between stay as BeginRecording left them.
            for (int frame = 0; frame < 600; frame += 7) {
                car.position = {float(frame), float(track), -float(frame) * 0.5f};
                car.attitude.y = 0.001f * float(frame);
                car.steeringInput = 0.1f;
                car.throttle = 1.0f;
                car.boostEvent = uint8_t(frame % 3 == 0);
                store->RecordFrame(frame, track, car);
            }
        }
        store->SetRaceTotals(4321, 17);
        // Lap i is 1000 + i frames with offset i, and sector i is 500 + i frames with offset 2 *
        // i, so a mixed-up index or table shows in the sums tested further down.
        for (int i = 0; i < 16; ++i) {
            store->SetLapEntry(i, 1000 + i, i);
            store->SetSectorEntry(i, 500 + i, 2 * i);
        }
    }

    static std::string FileOf(int slot) { return CReplayStore::MakeFileName(slot); }

    WorkingFolder folder;
    std::unique_ptr<CReplayStore> store = std::make_unique<CReplayStore>();
};

TEST_F(ReplayStoreTest, OneAndEightTrackRoundTrips) {
    // Kind 1 stores one track and kind 0 eight: 320 + 3200024 = 3200344 bytes, and 320 + 8 *
    // 3200024 = 25600512.
    for (auto [kind, bytes] : {std::pair{1, 3200344u}, {0, 25600512u}}) {
        Record(kind, 4);
        ASSERT_TRUE(store->SaveFile(12));
        EXPECT_EQ(std::filesystem::file_size(FileOf(12)), bytes);
        auto loaded = std::make_unique<CReplayStore>();
        ASSERT_TRUE(loaded->LoadFile(12, false, kReplayPlayback)) << loaded->GetLoadError();
        EXPECT_TRUE(loaded->IsLoaded());
        // The recording is moved to the playback side so that both stores can be compared through
        // GetPlayback.
        store->CopyRecordingToPlayback();
        const ReplayBlock& recorded = store->GetPlayback();
        const ReplayBlock& read = loaded->GetPlayback();
        // The version is compared alone and the rest from raceKind on, which leaves the header
        // words at 0 and 8 out of the comparison.
        EXPECT_EQ(std::memcmp(&read.header.version, &recorded.header.version, 4), 0);
        EXPECT_EQ(std::memcmp(&read.header.raceKind, &recorded.header.raceKind,
                              sizeof(ReplayHeader) - offsetof(ReplayHeader, raceKind)),
                  0);
        const int tracks = kind == 0 ? 8 : 1;
        // Record fills eight tracks whatever the kind, but a single race's file holds the first
        // alone, so no more than the stored tracks can match.
        EXPECT_EQ(std::memcmp(read.tracks, recorded.tracks, tracks * sizeof(ReplayTrack)), 0);
        EXPECT_EQ(loaded->GetTrackMachine(), 4);
        // This is the highest frame index recorded, not a number of frames.
        EXPECT_EQ(loaded->GetFrameCount(), 595);
        int32_t frames, offset;
        loaded->GetRaceTotals(frames, offset);
        EXPECT_EQ(frames, 4321);
        EXPECT_EQ(offset, 17);
        CCarState car{};
        loaded->GetTrackInfo(tracks - 1, car);
        EXPECT_STREQ(car.name, tracks == 8 ? "DRIVER7" : "DRIVER0");
    }
}

// A new recording clears what the one before it recorded, however far that went: a shorter
// race carries none of the longer one's frames into its file.
TEST_F(ReplayStoreTest, AShorterRecordingCarriesNoneOfTheLongerOnesFrames) {
    Record(0, 4);  // frames up to 595 on every track
    CGameState state{};
    state.raceKind = 0;
    store->BeginRecording(state, 3);
    CCarState car{};
    car.throttle = 1.0f;
    for (int frame = 0; frame < 100; ++frame) store->RecordFrame(frame, 2, car);
    store->CopyRecordingToPlayback();
    EXPECT_EQ(store->GetFrameCount(), 99);
    const ReplayBlock& block = store->GetPlayback();
    // A cleared frame to compare with. The comparison stops before position, so it covers the
    // input part of a frame, and the range to 700 reaches past frame 595, the last one of the
    // longer race.
    const ReplayFrame clear{};
    int carried = 0;
    for (const ReplayTrack& track : block.tracks)
        for (int frame = 100; frame < 700; ++frame)
            carried += std::memcmp(&track.frames[frame], &clear, offsetof(ReplayFrame, position)) != 0;
    EXPECT_EQ(carried, 0);
    CCarState played{};
    // The frames of the new recording must survive the clearing too.
    store->PlayFrameInput(50, 2, played);
    EXPECT_EQ(played.throttle, 1.0f);
}

TEST_F(ReplayStoreTest, DamagedFilesAreRefusedAndTheLoadedReplayStays) {
    Record(0, 2);
    ASSERT_TRUE(store->SaveFile(0));
    const std::string good = WorkingFolder::Read(FileOf(0));
    ASSERT_TRUE(store->LoadFile(0, false, kReplayPlayback));
    // The block is over 25 MB, too large for the stack, so the copy lives on the heap.
    const auto before = std::make_unique<ReplayBlock>(store->GetPlayback());
    // memcpy writes the word at any offset without needing alignment.
    auto word = [](std::string& bytes, size_t at, int32_t value) {
        std::memcpy(&bytes[at], &value, 4);
    };
    // Header words used here: version at 4, kind 12, round 16, track count 20, course 24, race
    // frames 28, race offset 32, lap frames from 36, split offsets from 228, largest frame 292,
    // own lap count 296. Lap 15 is thus at 36 + 15 * 4 = 96. In a track the machine is at 4 and
    // the 12-byte name at 12, where twelve letters leave no room for the ending zero. A count of
    // 0x7FFFFFFF would overflow 32 bits when multiplied by the track size.
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"version", [&](std::string& b) { word(b, 4, 122); }},
        {"truncated header", [](std::string& b) { b.resize(319); }},
        {"truncated tracks", [](std::string& b) { b.resize(b.size() - 1); }},
        {"count 0", [&](std::string& b) { word(b, 20, 0); }},
        {"count 9", [&](std::string& b) { word(b, 20, 9); }},
        {"count -1", [&](std::string& b) { word(b, 20, -1); }},
        {"count 0x7FFFFFFF", [&](std::string& b) { word(b, 20, 0x7FFFFFFF); }},
        {"count 1 for a series", [&](std::string& b) { word(b, 20, 1); }},
        {"network kind", [&](std::string& b) { word(b, 12, 2); }},
        {"kind -1", [&](std::string& b) { word(b, 12, -1); }},
        {"course 12", [&](std::string& b) { word(b, 24, 12); }},
        {"round 6", [&](std::string& b) { word(b, 16, 6); }},
        {"race frames -1", [&](std::string& b) { word(b, 28, -1); }},
        {"race offset 1000", [&](std::string& b) { word(b, 32, 1000); }},
        {"lap 15 frames", [&](std::string& b) { word(b, 36 + 60, 100001); }},
        {"split offset -5", [&](std::string& b) { word(b, 228 + 8, -5); }},
        {"largest frame 100000", [&](std::string& b) { word(b, 292, 100000); }},
        {"own lap count 33", [&](std::string& b) { word(b, 296, 33); }},
        {"own lap count -1", [&](std::string& b) { word(b, 296, -1); }},
        {"machine of track 0", [&](std::string& b) { word(b, 320 + 4, 15); }},
        {"machine of track 7", [&](std::string& b) { word(b, 320 + 7 * 3200024 + 4, -1); }},
        {"name of track 3",
         [](std::string& b) { std::memset(&b[320 + 3 * 3200024 + 12], 'A', 12); }},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so a refusal is due to that one change.
        std::string bytes = good;
        c.damage(bytes);
        WorkingFolder::Write(FileOf(5), bytes);
        EXPECT_FALSE(store->LoadFile(5, false, kReplayPlayback)) << c.what;
        EXPECT_FALSE(store->GetLoadError().empty()) << c.what;
        // A refused file must not touch the block already loaded, not even in part, so checking
        // has to come before the replacement.
        EXPECT_EQ(std::memcmp(before.get(), &store->GetPlayback(), sizeof(ReplayBlock)), 0)
            << c.what;
        EXPECT_TRUE(store->IsLoaded());
        // Refusing a file neither deletes nor rewrites it.
        EXPECT_EQ(WorkingFolder::Read(FileOf(5)), bytes) << c.what;
    }
}

// Positions no race records, past the course's ground by more than the course's extent, make
// the file as damaged as a bad header does; a car off the ground by less still plays.
TEST_F(ReplayStoreTest, PositionsFarOffTheCourseAreRefusedAsDamaged) {
    constexpr int32_t kCourse = 7;
    Record(0, 2);
    ASSERT_TRUE(store->SaveFile(0));
    const std::string good = WorkingFolder::Read(FileOf(0));
    float minimum[2], maximum[2];
    ASSERT_TRUE(GetCourseBounds(kCourse, minimum, maximum));
    // The longer side of the course serves as the margin for both axes. On a course from 0 to 1000
    // the upper limit would be 2000: the 1.01 cases give 2010 and are refused, the 0.9 cases 1900
    // and load.
    const float extent = std::max(maximum[0] - minimum[0], maximum[1] - minimum[1]);
    // Where frame f of track t keeps its coordinate: x at 16, z at 24.
    const auto at = [](int track, int frame, int axis) {
        // Track 3, frame 301, x: 320 + 3 * 3200024 + 24 + 301 * 32 + 16 = 9610064. Axis 2 adds
        // eight bytes and reaches z.
        return size_t(320 + track * 3200024 + 24 + frame * 32 + 16 + axis * 4);
    };
    // The check ends at the largest recorded frame: a wild value at 595 is refused, while the same
    // kind of value at 596 loads. Infinity is refused but NaN is accepted.
    const struct {
        const char* what;
        int track, frame, axis;
        float value;
        bool loads;
    } cases[] = {
        {"x 3e38", 0, 0, 0, 3e38f, false},
        {"z -3e38 at the last frame", 7, 595, 2, -3e38f, false},
        {"x past the extent", 3, 301, 0, maximum[0] + extent * 1.01f, false},
        {"z past the extent", 5, 14, 2, minimum[1] - extent * 1.01f, false},
        {"infinite x", 1, 70, 0, INFINITY, false},
        {"z off the ground within the extent", 2, 7, 2, maximum[1] + extent * 0.9f, true},
        {"x off the ground within the extent", 6, 35, 0, minimum[0] - extent * 0.9f, true},
        {"far off after the last frame", 4, 596, 0, 3e38f, true},
        {"not a number", 0, 42, 0, NAN, true},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        std::memcpy(&bytes[at(c.track, c.frame, c.axis)], &c.value, 4);
        WorkingFolder::Write(FileOf(5), bytes);
        EXPECT_EQ(store->LoadFile(5, false, kReplayPlayback), c.loads) << c.what;
        // The error text is empty exactly when the load succeeded.
        EXPECT_EQ(store->GetLoadError().empty(), c.loads) << c.what;
        // A new store for the next case, so no loaded replay or error text carries over.
        store = std::make_unique<CReplayStore>();
    }
}

TEST_F(ReplayStoreTest, TheListAndTheDemonstrationFiles) {
    Record(1, 6);
    ASSERT_TRUE(store->SaveFile(3));  // one track: listed, but no demonstration
    store->BuildList();
    EXPECT_EQ(store->GetListEntry(3).machine, 6);
    EXPECT_EQ(store->GetListEntry(3).course, 7);
    EXPECT_EQ(store->GetListEntry(3).raceFrames, 4321);
    EXPECT_STREQ(store->GetListEntry(3).name, "DRIVER0");
    // A machine of -1 marks an empty slot.
    EXPECT_EQ(store->GetListEntry(4).machine, -1);
    EXPECT_EQ(store->GetListEntry(100).machine, -1);
    // Slot 3 holds a valid file, yet the answer is no, because these two calls look for series
    // replays.
    EXPECT_FALSE(store->AnyFileExists());
    EXPECT_FALSE(store->LoadNextFile());

    // Another version, and bare headers of 0 and 9 tracks, show as empty slots.
    std::string header = WorkingFolder::Read(FileOf(3)).substr(0, 320);
    std::string other = header;
    // This changes the low byte of the version word at offset 4.
    other[4] = 122;
    WorkingFolder::Write(FileOf(10), other);
    for (auto [slot, count] : {std::pair{11, 0}, {12, 9}}) {
        std::string bare = header;
        std::memcpy(&bare[20], &count, 4);
        WorkingFolder::Write(FileOf(slot), bare);
    }
    // The list is a snapshot, so it is built again after the files change.
    store->BuildList();
    for (int slot : {10, 11, 12}) EXPECT_EQ(store->GetListEntry(slot).machine, -1) << slot;

    // A series file whose last track is damaged passes the quick check but never loads: the
    // demonstration gives up after one round of the slots.
    for (int slot : {3, 10, 11, 12}) std::filesystem::remove(FileOf(slot));
    Record(0, 1);
    ASSERT_TRUE(store->SaveFile(20));
    std::string series = WorkingFolder::Read(FileOf(20));
    const int32_t bad = 99;
    // 99 is no valid machine. It sits in track 7, beyond the header, so finding it takes a check
    // of the tracks.
    std::memcpy(&series[320 + 7 * 3200024 + 4], &bad, 4);
    WorkingFolder::Write(FileOf(20), series);
    EXPECT_TRUE(store->AnyFileExists());
    EXPECT_FALSE(store->IsLoaded());
    EXPECT_FALSE(store->LoadNextFile());

    // Two good series files play in turn.
    ASSERT_TRUE(store->SaveFile(30));
    Record(0, 9);
    ASSERT_TRUE(store->SaveFile(40));
    // Slot 20 is still damaged, so the round skips it: slot 30 with machine 1, slot 40 with
    // machine 9, then around to 30 again.
    ASSERT_TRUE(store->LoadNextFile());
    EXPECT_EQ(store->GetTrackMachine(), 1);
    ASSERT_TRUE(store->LoadNextFile());
    EXPECT_EQ(store->GetTrackMachine(), 9);
    ASSERT_TRUE(store->LoadNextFile());
    EXPECT_EQ(store->GetTrackMachine(), 1);
}

TEST_F(ReplayStoreTest, FailedSaveKeepsTheOldFile) {
    Record(1, 2);
    ASSERT_TRUE(store->SaveFile(7));
    const std::string old = WorkingFolder::Read(FileOf(7));
    // A different machine makes the new recording differ from the old file, so a partial or full
    // overwrite would show at the end.
    Record(1, 8);
    // SaveFile writes to a temporary name ending in the process id before the real name is
    // touched. A folder under that name makes the write fail early.
    std::filesystem::create_directories(FileOf(7) + ".tmp." + std::to_string(getpid()) + "/x");
    // With this variable set, the message for the player goes to a file the test can read.
    setenv("VLMR_TEST_MESSAGE_LOG", "messages.log", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->SaveFile(7));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(FileOf(7)), std::string::npos);
    unsetenv("VLMR_TEST_MESSAGE_LOG");
    EXPECT_EQ(WorkingFolder::Read("messages.log"),
              "Error\terror\treplay07.dat could not be written: Is a directory.\n")
        << "the player is told";
    EXPECT_EQ(WorkingFolder::Read(FileOf(7)), old);
}

// A FIFO no one writes to or a folder under a replay's name lists as an empty slot at once.
TEST_F(ReplayStoreTest, WhatIsNotARegularFileIsNoReplay) {
    // Opening a FIFO for reading normally waits until someone opens it for writing, which would
    // hang a plain open of slot 0.
    ASSERT_EQ(mkfifo(FileOf(0).c_str(), 0600), 0);
    std::filesystem::create_directory(FileOf(1));
    // These start as true so that a call that never gets to assign its result fails the checks
    // below.
    bool loaded[2] = {true, true};
    bool anyFile = true, next = true;
    // An open that waits on the FIFO is freed by a writer, which stays until the last read, so
    // the test fails rather than hangs.
    int writer = -1;
    EXPECT_TRUE(testing_support::ReturnsBy(
        testing_support::kReturnsAtOnce,
        [&] {
            store->BuildList();
            for (int slot : {0, 1}) loaded[slot] = store->LoadFile(slot, false, kReplayPlayback);
            anyFile = store->AnyFileExists();
            next = store->LoadNextFile();
        },
        [&] { writer = open(FileOf(0).c_str(), O_WRONLY | O_NONBLOCK); }))
        << FileOf(0) << ", a FIFO: a read waited";
    if (writer >= 0) close(writer);
    for (int slot : {0, 1}) {
        EXPECT_EQ(store->GetListEntry(slot).machine, -1) << slot;
        EXPECT_FALSE(loaded[slot]) << slot;
    }
    EXPECT_FALSE(anyFile);
    EXPECT_FALSE(next);
}

TEST_F(ReplayStoreTest, IndicesOutOfRangeAreIgnored) {
    Record(0, 0);
    // Fifteen is the last of the sixteen entries, so this one is stored and the next two are
    // dropped.
    store->SetLapEntry(15, 77, 7);
    store->SetLapEntry(16, 88, 8);
    store->SetLapEntry(31, 99, 9);
    store->SetSectorEntry(16, 1, 1);
    CCarState car{};
    car.position = {1, 2, 3};
    // 99999 is the last frame a track holds, and storing it raises the frame count to 99999. The
    // calls after it, with a frame or track out of range, change nothing.
    store->RecordFrame(99999, 0, car);
    store->RecordFrame(100000, 0, car);
    store->RecordFrame(5, 8, car);
    store->RecordFrame(5, -1, car);
    store->SetTrackInfo(8, car);
    store->CopyRecordingToPlayback();
    EXPECT_EQ(store->GetFrameCount(), 99999);
    int32_t frames, offset;
    store->GetLapEntry(15, frames, offset);
    EXPECT_EQ(frames, 77);
    store->GetLapEntry(16, frames, offset);
    EXPECT_EQ(frames, 0);
    store->GetLapEntry(31, frames, offset);
    EXPECT_EQ(frames, 0);
    // Lap 31 of a 32-lap race: the sixteen entries and nothing beyond them.
    int32_t sum = 0;
    // Laps 0 to 14 give 15105 and lap 15 now holds 77, so the sum is 15182.
    for (int i = 0; i < 16; ++i) {
        store->GetLapEntry(i, frames, offset);
        sum += frames;
    }
    store->SumLapTimes(31, true, frames, offset);
    EXPECT_EQ(frames, sum);
    // The offset is not added up over the laps: the sixteen offsets come to 0 + 1 + ... + 14 + 7 =
    // 112, yet 0 is expected for a lap without an entry.
    EXPECT_EQ(offset, 0);
    // With false the lap asked for is counted in whole, so 15 takes in all sixteen.
    store->SumLapTimes(15, false, frames, offset);
    EXPECT_EQ(frames, sum);
    // With true the laps before the one asked for are added and its sector entry completes the
    // time: lap 0 gives 1000 and sector 1 gives 501 with offset 2.
    store->SumLapTimes(1, true, frames, offset);
    EXPECT_EQ(frames, 1000 + 501);
    EXPECT_EQ(offset, 2);
    store->SumLapTimes(-1, false, frames, offset);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(offset, 0);

    CCarState played{};
    played.position = {5, 6, 7};
    store->PlayFramePose(99999, 0, played);
    EXPECT_EQ(played.position.x, 1);
    EXPECT_EQ(played.position.y, 6);  // height stays the simulation's
    played.position = {5, 6, 7};
    // Frames out of range are skipped, not moved to the nearest valid one: that would set x to 1
    // from frame 99999 or to 0 from frame 0, and the check at the end wants 5.
    for (int frame : {100000, -1}) {
        store->PlayFramePose(frame, 0, played);
        store->PlayFrameExtra(frame, 0, played);
        store->PlayFrameInput(frame, 0, played);
    }
    store->PlayFramePose(0, 8, played);
    EXPECT_EQ(played.position.x, 5);
}

TEST_F(ReplayStoreTest, PlaybackTakesOnlyFiniteClampedValues) {
    Record(1, 0);
    CCarState car{};
    car.steeringInput = 9.0f;
    car.throttle = 3.0f;
    car.brake = -2.0f;
    car.position = {10, 0, 20};
    car.attitude.y = 0.5f;
    store->RecordFrame(1, 0, car);
    car.steeringInput = NAN;
    car.position = {INFINITY, 0, 0};
    store->RecordFrame(2, 0, car);
    // Copying goes around LoadFile, which would refuse the infinite x, so the limits of the
    // playback calls themselves are tested.
    store->CopyRecordingToPlayback();
    CCarState played{};
    store->PlayFrameInput(1, 0, played);
    // Steering of 9 is held to pi, throttle of 3 to 1.18 and brake of -2 to 0.
    EXPECT_FLOAT_EQ(played.steeringInput, 3.14159265f);
    EXPECT_FLOAT_EQ(played.throttle, 1.18f);
    EXPECT_FLOAT_EQ(played.brake, 0.0f);
    store->PlayFramePose(1, 0, played);
    store->PlayFrameExtra(1, 0, played);
    // The same car plays frame 2 after frame 1, so a value that is not finite shows up as the one
    // kept from frame 1.
    store->PlayFrameInput(2, 0, played);
    store->PlayFramePose(2, 0, played);
    EXPECT_FLOAT_EQ(played.steeringInput, 3.14159265f);
    EXPECT_EQ(played.position.x, 10);
    // The z of frame 2 is a finite 0, yet 20 stays: an infinite x discards the position as a
    // whole.
    EXPECT_EQ(played.position.z, 20);
    EXPECT_EQ(played.attitude.y, 0.5f);
}

}  // namespace

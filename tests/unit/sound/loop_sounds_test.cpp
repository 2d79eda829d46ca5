/*
 * Checks the looping sounds first as plain curve arithmetic with no sound started, then on real
 * buffers through the StartedSound fixture. LoopVolumeAt and LoopFrequencyAt, pinned to fixed
 * numbers in the first half, serve as the expected values in the second. A row's input reaches its
 * buffer only when UpdateLoopSounds gives that row a turn, so the fixture tests start rows, set
 * values, call the update and then read the buffer. Each of them calls Start and then
 * ResetLoopSounds before touching a row.
 */
#include "sound/loop_sounds.h"

#include <gtest/gtest.h>

#include "sound/sound_tables.h"
#include "unit/sound/sound_fixture.h"

TEST(LoopSoundCurves, PassThroughEveryPointOfTheirTables) {
    for (int row = 0; row < kLoopSoundCount; ++row) {
        for (int which : {kVolumeCurve, kPitchCurve}) {
            const CurvePoint* p =
                which == kVolumeCurve ? g_loopSoundTable[row].volume : g_loopSoundTable[row].pitch;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(EvalSoundCurve(row, which, p[k].x), p[k].y)
                    << row << " " << which << " " << k;
            EXPECT_EQ(EvalSoundCurve(row, which, p[0].x - 50), p[0].y) << "below the first x";
            EXPECT_EQ(EvalSoundCurve(row, which, 500), p[3].y) << "above the last x";
        }
    }
}

TEST(LoopSoundCurves, InterpolateAndTurnIntoVolumeAndFrequency) {
    // The product is truncated before it is subtracted, measured back from the right-hand point.
    // Row 0 at 20 shows it: 87/40*20 is 43.5, cut to 43, so the volume is 44, where truncating the
    // final 43.5 would give 43.
    const struct {
        int row, x, volume, pitch;
    } cases[] = {
        {0, 20, 44, -22},  // 87 - trunc(87/40*20); 20 - trunc(50/127*107)
        {7, 30, 38, -6},   // 0 - trunc(-114/45*15); 20 - trunc(80/45*15)
        {8, 100, 0, -30},
        {11, 127, 109, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvalSoundCurve(c.row, kVolumeCurve, c.x), c.volume) << c.row << " " << c.x;
        EXPECT_EQ(EvalSoundCurve(c.row, kPitchCurve, c.x), c.pitch) << c.row << " " << c.x;
    }
    EXPECT_EQ(LoopVolumeAt(4, 127), -799);
    EXPECT_EQ(LoopVolumeAt(4, 1), -5940);
    // Row 7 is left out because its volume falls from 114 at x 0 to 0 at x 45, so it is not silent
    // at 0.
    for (int row = 0; row <= 6; ++row)
        EXPECT_EQ(LoopVolumeAt(row, 0), -10000) << "level 0 is silence";
    EXPECT_EQ(LoopFrequencyAt(8, 0), 5050);
    EXPECT_EQ(LoopFrequencyAt(4, 127), 22050);
    EXPECT_EQ(LoopFrequencyAt(5, 64), 18050);
}

TEST(LoopSoundCurves, RowsAndGroupsFromOutsideAreChecked) {
    EXPECT_EQ(EvalSoundCurve(-1, kVolumeCurve, 10), 0);
    EXPECT_EQ(EvalSoundCurve(kLoopSoundCount, kPitchCurve, 10), 0);
    // No samples are loaded here: these must neither crash nor index past the tables.
    StartLoopSound(-1);
    StartLoopSound(kLoopSoundCount);
    SetLoopSoundValue(99, 5);
    StartLoopSoundGroup(11);
    StartLoopSoundGroup(-1);
    SetLoopSoundGroupValue(14, 5);
    UpdateLoopSounds();
    StopLoopSounds();
}

namespace {

using LoopSoundsTest = StartedSound;

// Dereferences the sample directly, so Start must have loaded the loops first.
platform::SoundBuffer& Buffer(int row) {
    return *GetLoopSample(row)->GetBuffer(0);
}
int Volume(int row) {
    // Starts at 1 so that a GetVolume that writes nothing is not mistaken for silence.
    int32_t volume = 1;
    Buffer(row).GetVolume(&volume);
    return volume;
}
bool Playing(int row) {
    uint32_t status = 0;
    Buffer(row).GetStatus(&status);
    return (status & platform::kDsbStatusPlaying) != 0;
}

// The rows that UpdateLoopSounds refreshed: their volume left silence. Silences them again.
std::vector<int> Refreshed(const std::vector<int>& rows) {
    UpdateLoopSounds();
    std::vector<int> refreshed;
    for (int row : rows) {
        // A refresh shows only if the row's input gives a volume above silence, so callers must
        // pick audible inputs. The result follows the order of the argument, not the order of the
        // turns.
        if (Volume(row) == -10000) continue;
        refreshed.push_back(row);
        Buffer(row).SetVolume(-10000);
    }
    return refreshed;
}

}  // namespace

TEST_F(LoopSoundsTest, RowsStartSilentAndTakeTheirCurvesTwoAtATimeInTurn) {
    Start();
    ResetLoopSounds();
    const std::vector<int> rows = {0, 4, 9};
    const int inputs[] = {40, 127, 30};
    for (size_t i = 0; i < rows.size(); ++i) {
        StartLoopSound(rows[i]);
        EXPECT_TRUE(Playing(rows[i]));
        EXPECT_EQ(Volume(rows[i]), -10000) << "silent until its turn";
        SetLoopSoundValue(rows[i], inputs[i]);
    }
    // From index 0 the turns skip the stopped rows: 4 and 9, then 0 and 4, then 9 and 0.
    const std::vector<std::vector<int>> turns = {{4, 9}, {0, 4}, {0, 9}, {4, 9}};
    // Three rows taken two at a time come round after three calls, so the fourth entry equals the
    // first. The third turn takes 9 before 0 but is listed as {0, 9}, the order of rows.
    for (const std::vector<int>& expected : turns) {
        std::vector<int> refreshed = Refreshed(rows);
        EXPECT_EQ(refreshed, expected);
    }
    // The fifth turn falls to 0 and 4. It calls the update directly because Refreshed would
    // silence row 4 again before its volume could be read.
    UpdateLoopSounds();
    EXPECT_EQ(Volume(4), LoopVolumeAt(4, 127));
    uint32_t frequency = 0;
    Buffer(4).GetFrequency(&frequency);
    EXPECT_EQ(int(frequency), LoopFrequencyAt(4, 127));

    // A group starts the six engine layers of a machine and sets them all.
    StartLoopSoundGroup(3);
    SetLoopSoundGroupValue(3, 64);
    for (int row = 7; row <= 12; ++row) EXPECT_TRUE(Playing(row)) << row;
    // With 0, 4 and 9 still running, at most eight rows share the turns. Five calls give ten
    // turns, enough to reach every group row.
    for (int call = 0; call < 5; ++call) UpdateLoopSounds();
    for (int row = 7; row <= 12; ++row) EXPECT_EQ(Volume(row), LoopVolumeAt(row, 64)) << row;
    StopLoopSounds();
}

TEST_F(LoopSoundsTest, PausedRowsKeepSilentUntilResumedAndStoppedOnesRewind) {
    Start();
    ResetLoopSounds();
    const std::vector<int> rows = {2, 5};
    for (int row : rows) {
        StartLoopSound(row);
        SetLoopSoundValue(row, 100);
    }
    UpdateLoopSounds();
    // Moves the play positions off zero, so that position 0 after the stop proves a rewind.
    Render(4410);
    PauseLoopSounds();
    for (int row : rows) {
        EXPECT_EQ(Volume(row), -10000) << row;
        EXPECT_TRUE(Playing(row)) << "paused, not stopped";
    }
    for (int call = 0; call < 4; ++call) EXPECT_TRUE(Refreshed(rows).empty()) << "paused";
    ResumeLoopSounds();
    EXPECT_EQ(Volume(2), -10000) << "back at its next turn, not at once";
    EXPECT_EQ(Refreshed(rows), rows);

    StopLoopSounds();
    for (int row : rows) {
        EXPECT_FALSE(Playing(row)) << row;
        uint32_t position = 1;
        Buffer(row).GetCurrentPosition(&position);
        EXPECT_EQ(position, 0u) << "rewound";
    }
    // Both volumes are still at silence from the last Refreshed call, so an empty result means
    // that no curve was applied since.
    EXPECT_TRUE(Refreshed(rows).empty()) << "stopped rows get no turn";
    ResumeLoopSounds();
    EXPECT_TRUE(Refreshed(rows).empty()) << "resuming does not restart a stopped row";
}

TEST_F(LoopSoundsTest, ResetForgetsTheRowsWithoutStoppingTheirBuffersAndUnmutes) {
    Start();
    ResetLoopSounds();
    StartLoopSound(6);
    SetLoopSoundValue(6, 127);
    // Muted effects are not counted, so the count of 20 for effect 1 below shows that the reset
    // lifted this mute.
    MuteEffects();
    ResetLoopSounds();
    EXPECT_TRUE(Playing(6)) << "the buffer is not touched";
    EXPECT_TRUE(Refreshed({6}).empty()) << "the row is stopped";
    PlayEffect(1);
    EXPECT_EQ(GetRecentEffectFrames(1), 20) << "effects unmuted";
    StopLoopSounds();
    EXPECT_TRUE(Playing(6)) << "a forgotten row is not stopped either";
    // The reset made the manager lose track of this row, so the test has to stop the buffer
    // itself.
    Buffer(6).Stop();
}

#include "sound/loop_sounds.h"

#include <gtest/gtest.h>

#include "sound/sound_tables.h"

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

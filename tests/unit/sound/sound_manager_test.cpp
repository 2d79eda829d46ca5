#include "sound/sound_manager.h"

#include <gtest/gtest.h>

#include "sound/bgm_files.h"

TEST(BgmFiles, OnlyBgmNumberDotAnythingMatchesInAnyCaseInByteOrder) {
    const std::vector<std::string> folder = {"bgm01.wav",  "BGM01.MID", "BGM1.wav",  "BGM010.ogg",
                                             "xBGM01.wav", "BGM01",     "BGM02.ogg", "BgM20.",
                                             "BGM21.wav",  "save.dat"};
    const struct {
        int number;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {"BGM01.MID", "bgm01.wav"}},
        {2, {"BGM02.ogg"}},
        {10, {}},
        {20, {"BgM20."}},
    };
    for (const auto& c : cases) EXPECT_EQ(BgmCandidates(folder, c.number), c.expected) << c.number;
}

TEST(BgmVolume, LevelsClampAndMapToHundredthsOfDecibels) {
    const struct {
        int level, hundredthsDb;
    } cases[] = {{-3, -9600}, {0, -9600}, {1, -1350}, {8, -300}, {9, -150}, {10, 0}, {15, 0}};
    for (const auto& c : cases) {
        SetBgmVolume(c.level);
        int volume = 1;
        GetBgmVolume(&volume);
        EXPECT_EQ(volume, c.hundredthsDb) << c.level;
    }
}

TEST(CourseBgmChoice, CoursesOutsideTheOptionRowsPlayTheirDefault) {
    for (int course : {-5, 0, 1, 11, 12, 10000}) EXPECT_EQ(GetCourseBgmChoice(course), 0) << course;
}

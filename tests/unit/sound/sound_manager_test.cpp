/*
 * Drives the sound manager through its calls and judges it by the ids and counts it reports and by
 * samples rendered offline. The first three tests need no started sound; the others use
 * StartedSound, where each BGM file holds one constant value, so a single sample tells both which
 * file plays and how far it is attenuated. A music test sets the options and the course, calls
 * PlayMusic, then renders, and rendering moves playback on. StopMusic separates independent cases,
 * because PlayMusic over running music keeps the current track.
 */
#include "sound/sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/game_random.h"
#include "platform/audio/mixer.h"
#include "sound/bgm_files.h"
#include "support/sound/effect_samples.h"
#include "unit/sound/sound_fixture.h"

TEST(BgmFiles, OnlyBgmNumberDotAnythingMatchesInAnyCaseInByteOrder) {
    // The near misses each break one rule: BGM1 has one digit, BGM010 three, xBGM01 a leading
    // letter, and the bare BGM01 no dot. Nothing need follow the dot, so "BgM20." counts. Capitals
    // sort first in byte order, which puts BGM01.MID ahead of bgm01.wav.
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
    // From 1 to 10 each level below 10 costs 150: level 8 gives -300 and level 1 gives -1350.
    // Level 0 leaves that line and drops to -9600, and levels outside 0 to 10 take the nearer end.
    const struct {
        int level, hundredthsDb;
    } cases[] = {{-3, -9600}, {0, -9600}, {1, -1350}, {8, -300}, {9, -150}, {10, 0}, {15, 0}};
    for (const auto& c : cases) {
        SetBgmVolume(c.level);
        // Starts at a positive value that no case expects, so a call that writes nothing fails.
        int volume = 1;
        GetBgmVolume(&volume);
        EXPECT_EQ(volume, c.hundredthsDb) << c.level;
    }
}

TEST(CourseBgmChoice, CoursesOutsideTheOptionRowsPlayTheirDefault) {
    for (int course : {-5, 0, 1, 11, 12, 10000}) EXPECT_EQ(GetCourseBgmChoice(course), 0) << course;
}

namespace {

using SoundManagerTest = StartedSound;

// The gain that a music volume in hundredths of a decibel gives a BGM file's value.
int Attenuated(int value, int hundredthsDb) {
    // For example, 1200 at -1350 is 1200 * 0.2113, about 253.6, which rounds to 254.
    return int(std::lround(value * platform::AttenuationToGain(hundredthsDb)));
}

}  // namespace

TEST_F(SoundManagerTest, AtMostNineRecentEffectsAndMutedOnesNeitherPlayNorCount) {
    Start();
    for (int id = 0; id < 9; ++id) PlayEffect(id);
    for (int id = 0; id < 9; ++id) EXPECT_EQ(GetRecentEffectFrames(id), 20) << "the ninth plays";
    PlayEffect(9);
    EXPECT_EQ(GetRecentEffectFrames(9), 0) << "a tenth is refused";
    // A start counts for the 20 frames after it: the 20th still sees the nine.
    for (int frame = 0; frame < 20; ++frame) UpdateSoundFrame();
    PlayEffect(9);
    EXPECT_EQ(GetRecentEffectFrames(9), 0);
    UpdateSoundFrame();
    PlayEffect(9);
    EXPECT_EQ(GetRecentEffectFrames(9), 20);

    // One id started nine times in a frame blocks the rest of that frame only.
    for (int frame = 0; frame < 21; ++frame) UpdateSoundFrame();
    // Within a frame every start counts, even of the same id, so nine starts of 5 leave no room
    // for 6. Once the frame has passed, 5 takes up one place of the nine.
    for (int i = 0; i < 9; ++i) PlayEffect(5);
    PlayEffect(6);
    EXPECT_EQ(GetRecentEffectFrames(6), 0);
    UpdateSoundFrame();
    PlayEffect(6);
    EXPECT_EQ(GetRecentEffectFrames(6), 20) << "the next frame counts id 5 once";

    for (int frame = 0; frame < 21; ++frame) UpdateSoundFrame();
    // Four seconds let the effects started above ring out, so that the muted render below can be
    // compared with pure zeros.
    Render(44100 * 4);
    MuteEffects();
    PlayEffect(3);
    EXPECT_EQ(GetRecentEffectFrames(3), 0);
    EXPECT_EQ(Render(4096), std::vector<int16_t>(4096, 0)) << "muted";
    UnmuteEffects();
    // The fixture silences streamed tracks, so this id shows up in the count without adding to the
    // output.
    PlayEffect(113);
    EXPECT_EQ(GetRecentEffectFrames(113), 20) << "a streamed id counts";
    EXPECT_EQ(Render(4096), std::vector<int16_t>(4096, 0)) << "but sounds nothing";
    // Unmuted, an effect plays at full volume, as its bank member stands.
    PlayEffect(3);
    const std::vector<int16_t> heard = Render(2048);
    const std::vector<int16_t> member = testing_support::EffectSamples(3);
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(heard[i], member[i], 1) << i;
}

// The series ending's fanfare is heard over the effects it mutes, as its bank member stands,
// and the mute still holds for every other effect.
TEST_F(SoundManagerTest, AnEffectPlayedOverTheMuteIsHeardWhileTheOthersStaySilent) {
    constexpr int kFanfare = 19;
    Start();
    MuteEffects();
    // Played first and muted: had it sounded, it would be mixed into the fanfare and the sample
    // comparison below would fail.
    PlayEffect(3);
    PlayEffectOverMute(kFanfare);
    EXPECT_EQ(GetRecentEffectFrames(kFanfare), 20);
    const std::vector<int16_t> member = testing_support::EffectSamples(kFanfare);
    const std::vector<int16_t> heard = Render(4096);
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(heard[i], member[i], 1) << i;
    UnmuteEffects();
}

TEST_F(SoundManagerTest, PlayMusicWhileMusicPlaysOnlySetsTheVolume) {
    Start({2});
    // Choice 0 is DEFAULT and 1 is RANDOM, so choice n from 2 up names BGM file n - 1.
    options_.SetCourseBgm(0, 3);  // course 4: BGM file 2
    SetSoundCourse(4);
    PlayMusic(kCourseMusicId, 0, -9600);
    ASSERT_EQ(GetCurrentMusic(), kCourseMusicId);
    ASSERT_EQ(Level(), BgmValue(2));
    // The ids include ones that name no music, and none of them replaces the running track. For id
    // 137 the 300 is added to the level's own value: level 8 gives -300 + 300 = 0, level 5 gives
    // -750 + 300 = -450.
    const struct {
        int id, level, hundredthsDb;
    } cases[] = {
        {5, 10, 0},  {114, 8, -300}, {10000, 1, -1350}, {-4, 0, -9600},
        {137, 8, 0}, {137, 5, -450},  // the machine select's music is 3 dB louder
    };
    for (const auto& c : cases) {
        SetBgmVolume(c.level);
        PlayMusic(c.id, 0, -9600);
        EXPECT_EQ(GetCurrentMusic(), kCourseMusicId) << c.id;
        EXPECT_NEAR(Level(), Attenuated(BgmValue(2), c.hundredthsDb), 1) << c.id << " " << c.level;
    }
    // With a fade the volume starts that far below and ramps up over the time.
    SetBgmVolume(10);
    PlayMusic(113, 1000, -600);
    // The ramp is linear in decibels, not in gain. Halfway from -600 to 0 is -300, about 850 of
    // 1200, where a ramp in gain would stand near 901. The extra 256 frames go past its end.
    const std::vector<int16_t> ramp = Render(44100 + 256);
    EXPECT_NEAR(ramp[0], Attenuated(BgmValue(2), -600), 1);
    EXPECT_NEAR(ramp[22050], Attenuated(BgmValue(2), -300), 2);
    EXPECT_EQ(ramp.back(), BgmValue(2));
    EXPECT_EQ(GetCurrentMusic(), kCourseMusicId);
}

TEST_F(SoundManagerTest, CourseMusicPlaysTheChosenFileOrTrack114) {
    Start({1, 2, 5});
    const struct {
        int course, choice, music, value;  // value 0: nothing heard (the streamed track)
    } cases[] = {
        {4, 3, kCourseMusicId, BgmValue(2)},
        {4, 6, kCourseMusicId, BgmValue(5)},
        {9, 2, kCourseMusicId, BgmValue(1)},  // course 9 keeps its choice in slot 1
        {4, 4, 114, 0},                       // BGM file 3 is missing
        {4, 22, 114, 0},                      // no BGM file 21
        {4, 0, 114, 0},                       // DEFAULT
        {1, 3, 114, 0},                       // courses 0, 1 and 11 have no choice
        {11, 3, 114, 0},
    };
    for (const auto& c : cases) {
        // Course 4 reads slot 0 and course 9 reads slot 1, so both slots get the choice and one
        // loop serves all the cases.
        options_.SetCourseBgm(0, c.choice);
        options_.SetCourseBgm(1, c.choice);
        SetSoundCourse(c.course);
        PlayMusic(kCourseMusicId, 0, -9600);
        EXPECT_EQ(GetCurrentMusic(), c.music) << c.course << " " << c.choice;
        EXPECT_EQ(Level(), c.value) << c.course << " " << c.choice;
        StopMusic();
    }

    // RANDOM draws one of the loaded files in ascending order from the game's generator.
    options_.SetCourseBgm(0, 1);
    SetSoundCourse(4);
    const int loaded[] = {1, 2, 5};
    int drawn[6] = {};
    // Seeding, drawing once and seeding again predicts the file that PlayMusic will pick. This
    // holds only while the pick is the first draw after the seed, taken modulo the number of
    // loaded files.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        GameSrand(seed);
        const int expected = loaded[GameRand() % 3];
        GameSrand(seed);
        PlayMusic(kCourseMusicId, 0, -9600);
        EXPECT_EQ(GetCurrentMusic(), kCourseMusicId);
        EXPECT_EQ(Level(), BgmValue(expected)) << seed;
        ++drawn[expected];
        StopMusic();
    }
    // The product is zero if any of the three files was never drawn, which would leave the twelve
    // seeds too weak to test the choice.
    EXPECT_GT(drawn[1] * drawn[2] * drawn[5], 0) << "every loaded file is drawn";
}

TEST_F(SoundManagerTest, RandomWithoutBgmFilesPlaysTrack114) {
    Start();
    // RANDOM with nothing loaded has no file to draw from and must fall back as a missing file
    // does.
    options_.SetCourseBgm(0, 1);
    SetSoundCourse(4);
    PlayMusic(kCourseMusicId, 0, -9600);
    EXPECT_EQ(GetCurrentMusic(), 114);
}

TEST_F(SoundManagerTest, TheCoursesOwnMusicIdIsAlwaysTrack114) {
    Start();
    // A course's own id is 114 plus its number: course 5 turns 119 into 114, and even course -200
    // turns -86 into 114. Any other id is taken as it stands, so 115 stays 115 on course 2, whose
    // own id is 116. A result of -1 means that nothing plays, as for 116 and 125 on course 0.
    const struct {
        int course, id, music;
    } cases[] = {
        {1, 115, 114}, {11, 125, 114}, {5, 119, 114}, {0, 114, 114}, {0, 125, -1}, {0, 115, 115},
        {2, 115, 115}, {1, 113, 113},  {0, 116, -1},  {0, -1, -1},   {3, 5, 5},    {-200, -86, 114},
    };
    for (const auto& c : cases) {
        SetSoundCourse(c.course);
        PlayMusic(c.id, 0, -9600);
        EXPECT_EQ(GetCurrentMusic(), c.music) << c.course << " " << c.id;
        StopMusic();
    }
}

TEST_F(SoundManagerTest, FadedOutMusicStaysCurrentAndComesBackAtOnce) {
    Start({7});
    options_.SetCourseBgm(0, 8);
    SetSoundCourse(4);
    PlayMusic(kCourseMusicId, 0, -9600);
    FadeOutMusic(2000);
    // The fade runs down to -9600 in decibels. Its middle, frame 44100, is at -4800, where 1700
    // comes to about 7; at the end the value is about 0.03 and rounds to 0.
    const std::vector<int16_t> fade = Render(2 * 44100 + 256);
    EXPECT_NEAR(fade[44100], Attenuated(BgmValue(7), -4800), 1);
    EXPECT_EQ(fade.back(), 0);
    EXPECT_EQ(GetCurrentMusic(), kCourseMusicId) << "still playing, silent";
    // The music still counts as playing, so this call takes the path that only sets the volume,
    // and with no fade time it does so at once.
    PlayMusic(kCourseMusicId, 0, -9600);
    EXPECT_EQ(GetCurrentMusic(), kCourseMusicId);
    EXPECT_EQ(Level(), BgmValue(7)) << "the volume is back at once";
    FadeOutMusic(0);
    EXPECT_EQ(GetCurrentMusic(), -1) << "no fade time stops the music";
    EXPECT_EQ(Level(), 0);
}

TEST_F(SoundManagerTest, StopMusicStopsEachKindAndLetsTheNextStart) {
    Start({3});
    options_.SetCourseBgm(0, 4);
    SetSoundCourse(4);
    const std::vector<int16_t> member = testing_support::EffectSamples(20);
    const struct {
        int id;
        bool heard;
    } cases[] = {{kCourseMusicId, true}, {20, true}, {113, false}, {115, false}, {125, false}};
    for (const auto& c : cases) {
        // The second round shows that the stop was complete: the id has to start afresh, not
        // merely have its volume set.
        for (int time = 0; time < 2; ++time) {
            PlayMusic(c.id, 0, -9600);
            const std::vector<int16_t> heard = Render(512);
            if (c.id == kCourseMusicId) {
                EXPECT_EQ(heard[100], BgmValue(3));
            }
            // Sample 100 of the render matches sample 100 of the member in both rounds, so the
            // effect restarts from its beginning instead of resuming.
            if (c.id == 20) {
                EXPECT_NEAR(heard[100], member[100], 1) << "from the top each time";
            }
            if (!c.heard) {
                EXPECT_EQ(heard[100], 0) << c.id;
            }
            StopMusic();
            EXPECT_EQ(GetCurrentMusic(), -1) << c.id;
            EXPECT_EQ(Render(512), std::vector<int16_t>(512, 0)) << c.id;
        }
    }
    StopMusic();
    EXPECT_EQ(GetCurrentMusic(), -1) << "with nothing playing";
    PlayMusic(kCourseMusicId, 0, -9600);
    // Called while a BGM file plays, to show that it ends the music as well and clears the current
    // id.
    StopAllSound();
    EXPECT_EQ(GetCurrentMusic(), -1);
    EXPECT_EQ(Level(), 0);
}

TEST_F(SoundManagerTest, CoursesTwoToTenReadTheirOptionSlots) {
    // Each slot holds its own number plus 10, so the value read back names the slot: course 4 must
    // return 10, from slot 0. The choices are only read, never played, so no BGM files are needed.
    for (int slot = 0; slot < 9; ++slot) options_.SetCourseBgm(slot, 10 + slot);
    const struct {
        int course, slot;
    } cases[] = {{2, 4}, {3, 8}, {4, 0}, {5, 7}, {6, 6}, {7, 5}, {8, 3}, {9, 1}, {10, 2}};
    for (const auto& c : cases) EXPECT_EQ(GetCourseBgmChoice(c.course), 10 + c.slot) << c.course;
}

TEST_F(SoundManagerTest, StreamedTracksKeepTheirLevelWhereBgmFilesFollowTheMusicVolume) {
    // Lifts the silencing that SetUp put on streamed tracks, before the sound starts.
    HearStreams();
    Start({5});
    options_.SetCourseBgm(0, 6);
    SetSoundCourse(4);
    PlayMusic(115, 0, -9600);
    const std::vector<int16_t> full = Render(8192);
    EXPECT_NE(full, std::vector<int16_t>(8192, 0)) << "the goal music is heard";
    StopMusic();
    // Level 1 would lower a BGM file by 1350, so identical samples below prove that the track
    // ignores it. The stop before it makes the second render begin at the first sample too.
    SetBgmVolume(1);
    PlayMusic(115, 0, -9600);
    EXPECT_EQ(Render(8192), full) << "from its first sample, at its own level";
    FadeOutMusic(500);
    // The 500 ms fade would be over after 22050 frames, so the last 4096 of these would be silent
    // if it applied to the track.
    const std::vector<int16_t> faded = Render(44100);
    EXPECT_NE(std::vector<int16_t>(faded.end() - 4096, faded.end()), std::vector<int16_t>(4096, 0))
        << "a fade does not reach it";
    StopMusic();
    PlayMusic(kCourseMusicId, 0, -9600);
    // Level 1 is still set from above, so 1500 comes down to about 317.
    EXPECT_EQ(Level(), Attenuated(BgmValue(5), -1350)) << "the BGM file follows the volume";
}

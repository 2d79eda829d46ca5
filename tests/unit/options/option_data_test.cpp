/*
 * Checks how COptionData fills, guards and serialises its settings. The fixture starts every test
 * from SetDefaults; the tests then drive the setters, the one-shot overrides and the byte image
 * that StoreImage writes and LoadImage reads. Bad values are caught on two separate paths, in the
 * setters and on loading, and these do not fall back to the same numbers. Image offsets are
 * spelled out as literals, so a field that moves fails here.
 */
#include "options/option_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/little_endian.h"

namespace {

class OptionDataTest : public ::testing::Test {
protected:
    void SetUp() override { options.SetDefaults(); }

    // StoreImage gets a bare pointer, so the array has to be kOptionImageBytes long.
    std::array<uint8_t, kOptionImageBytes> Image() const {
        std::array<uint8_t, kOptionImageBytes> image{};
        options.StoreImage(image.data());
        return image;
    }

    COptionData options{};
};

TEST_F(OptionDataTest, DefaultsLockTheLastFourMachines) {
    // Machines 0 to 10 start open, the higher ones locked. The index doubles as a course number to
    // probe the cleared flags.
    for (int machine = 0; machine < kMachineTypeCount; ++machine) {
        EXPECT_EQ(options.IsUnlocked(machine), machine <= 10) << machine;
        EXPECT_FALSE(options.IsCourseCleared(machine));
    }
    EXPECT_FALSE(options.IsUnlocked(-1));
    EXPECT_FALSE(options.IsUnlocked(kMachineTypeCount));
    EXPECT_STREQ(options.GetPlayerName(), "UNKNOWN");
    EXPECT_FALSE(options.IsNameSet());
    EXPECT_EQ(options.GetRacePort(), 28165);
    EXPECT_EQ(options.GetBrightness(), 3);
    EXPECT_EQ(options.GetLightPower(), 3);
    EXPECT_EQ(options.GetEffectLevel(), 4);
    EXPECT_EQ(options.GetEffectTarget(), 1);
    EXPECT_EQ(options.GetBgmVolume(), 8);
    EXPECT_EQ(options.GetViewMode(), 4);
    EXPECT_TRUE(options.GetShowMinimap());
    EXPECT_TRUE(options.HasEffect(kEffectExtendedSettings));
}

// Fallbacks differ by setting: resolution 5 becomes 0, brightness 0 becomes 5 although its default
// is 3, and a bad light power leaves the old value alone.
TEST_F(OptionDataTest, SettersWithARuleReplaceInvalidValues) {
    struct Case {
        const char* what;
        std::function<void(COptionData&)> set;
        std::function<int(const COptionData&)> get;
        int expected;
    };
    const auto resolution = [](const COptionData& o) { return o.GetResolution(); };
    const auto brightness = [](const COptionData& o) { return o.GetBrightness(); };
    const auto light = [](const COptionData& o) { return o.GetLightPower(); };
    const auto target = [](const COptionData& o) { return o.GetEffectTarget(); };
    const auto mode = [](const COptionData& o) { return o.GetExRenderMode(); };
    const Case cases[] = {
        {"resolution 4", [](COptionData& o) { o.SetResolution(4); }, resolution, 4},
        {"resolution 5", [](COptionData& o) { o.SetResolution(5); }, resolution, 0},
        {"resolution -1", [](COptionData& o) { o.SetResolution(-1); }, resolution, 0},
        {"brightness 9", [](COptionData& o) { o.SetBrightness(9); }, brightness, 9},
        {"brightness 0", [](COptionData& o) { o.SetBrightness(0); }, brightness, 5},
        {"light 9 keeps 4",
         [](COptionData& o) {
             // 4 differs from the default 3, so reading 4 back shows that 9 was ignored and not
             // swapped for the default.
             o.SetLightPower(4);
             o.SetLightPower(9);
         },
         light, 4},
        {"light 1", [](COptionData& o) { o.SetLightPower(1); }, light, 1},
        {"target 2", [](COptionData& o) { o.SetEffectTarget(2); }, target, 0},
        {"mode toggles",
         [](COptionData& o) {
             // An argument of -1 flips the mode: from 0, three calls give 1, 0, 1.
             o.CycleExRenderMode(-1);
             o.CycleExRenderMode(-1);
             o.CycleExRenderMode(-1);
         },
         mode, 1},
        {"mode 7", [](COptionData& o) { o.CycleExRenderMode(7); }, mode, 0},
    };
    for (const Case& c : cases) {
        options.SetDefaults();
        c.set(options);
        EXPECT_EQ(c.get(options), c.expected) << c.what;
    }
    options.ToggleShowMinimap();
    EXPECT_FALSE(options.GetShowMinimap());
}

TEST_F(OptionDataTest, EffectLevelSetsItsPreset) {
    // Performance runs against the level, from 2 at level 0 down to 0 from level 2 up. The unknown
    // levels 7 and -1 are stored as 2, with that level's flags.
    struct Case {
        int level, stored, performance;
        uint8_t flags[kEffectFlagCount];
    };
    const Case cases[] = {
        {0, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0}}, {1, 1, 1, {1, 1, 1, 1, 0, 0, 0, 0}},
        {2, 2, 0, {1, 1, 1, 1, 0, 0, 0, 0}}, {3, 3, 0, {1, 1, 1, 1, 1, 1, 1, 0}},
        {4, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1}}, {7, 2, 0, {1, 1, 1, 1, 0, 0, 0, 0}},
        {-1, 2, 0, {1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Level 0 clears every flag, so one that the second call fails to set shows up.
        options.SetEffectLevel(0);
        options.SetEffectLevel(c.level);
        EXPECT_EQ(options.GetEffectLevel(), c.stored) << c.level;
        EXPECT_EQ(options.GetPerformanceLevel(), c.performance) << c.level;
        for (int flag = 0; flag < kEffectFlagCount; ++flag)
            EXPECT_EQ(options.HasEffect(EffectFlag(flag)), c.flags[flag] != 0)
                << c.level << " flag " << flag;
    }
}

TEST_F(OptionDataTest, OneShotOverridesAreReadOnce) {
    // The getters use up an override as they read it, so the number of reads matters: the first
    // port read gives 2400, the next the stored 28165.
    options.SetRaceHostAddress("10.0.0.9");
    options.OverrideRacePort(2400);
    EXPECT_EQ(options.GetRacePort(), 2400);
    EXPECT_EQ(options.GetRacePort(), 28165);
    options.OverrideRaceHostAddress("127.0.0.1");
    EXPECT_STREQ(options.GetRaceHostAddress(), "127.0.0.1");
    EXPECT_STREQ(options.GetRaceHostAddress(), "10.0.0.9");
    // The override holds 15 characters.
    options.OverrideRaceHostAddress("123.123.123.1234567");
    EXPECT_STREQ(options.GetRaceHostAddress(), "123.123.123.123");

    // Both overrides are left unread, to show that SetDefaults drops pending ones.
    options.OverrideRacePort(2401);
    options.OverrideRaceHostAddress("127.0.0.2");
    options.SetDefaults();
    EXPECT_EQ(options.GetRacePort(), 28165);
    EXPECT_STRNE(options.GetRaceHostAddress(), "127.0.0.2");
}

TEST_F(OptionDataTest, TextSettersWalkListsAndCutLongTexts) {
    const char list[] = "ABC\0XYZ";
    // The setter returns the address just past the terminator, so a packed list can be walked by
    // passing the result on: list + 4 points at 'X'.
    EXPECT_EQ(options.SetPlayerName(list), list + 4);
    EXPECT_STREQ(options.GetPlayerName(), "ABC");
    EXPECT_TRUE(options.IsNameSet());

    const char longName[] = "ABCDEFGHIJKL";
    // Eight characters are kept, yet the result skips all 12 and the terminator. Otherwise the
    // next item of a list would begin inside this name.
    EXPECT_EQ(options.SetPlayerName(longName), longName + sizeof longName);
    EXPECT_STREQ(options.GetPlayerName(), "ABCDEFGH");

    const char longHost[] = "192.168.100.100:28165";
    // The 21 characters are cut to 17, which with the terminator fill the address's 18 bytes.
    EXPECT_EQ(options.SetRaceHostAddress(longHost), longHost + sizeof longHost);
    EXPECT_STREQ(options.GetRaceHostAddress(), "192.168.100.100:2");
    // Nothing spilled into the port that follows the address.
    EXPECT_EQ(options.GetRacePort(), 28165);
}

// The image is a file format: every field at its place, little-endian.
TEST_F(OptionDataTest, ImageKeepsEveryFieldAtItsOffset) {
    // Values such as brightness 7 and volume 10 differ from their defaults 3 and 8, so a field
    // that is not stored shows up.
    options.SetResolution(3);
    options.SetFrameRate(5);
    options.SetShowFps(1);
    options.SetEffectLevel(1);
    options.SetEffectTarget(0);
    options.SetBrightness(7);
    options.SetEffectsCapable(1);
    options.Unlock(13);
    options.MarkCourseCleared(2);
    options.SetCourseBgm(19, 21);
    options.SetBgmVolume(10);
    options.SetInputDevice(1);
    options.SetDifficulty(3);
    options.SetRoundIndex(5);
    options.SetPlayerName("PILOT");
    options.SetRaceHostAddress("10.1.2.3");
    options.OverrideRacePort(-1);
    options.SetLightPower(5);
    options.CycleExRenderMode(1);
    options.SetViewMode(5);
    options.ToggleShowMinimap();
    const auto image = Image();
    const auto word = [&](size_t offset) { return int32_t(LoadLe32(&image[offset])); };
    EXPECT_EQ(word(0), 3);
    EXPECT_EQ(word(4), 1);  // performance level of "PERFORMANCE"
    EXPECT_EQ(word(8), 5);
    EXPECT_EQ(word(12), 1);
    EXPECT_EQ(word(16), 1);
    EXPECT_EQ(word(20), 0);
    EXPECT_EQ(word(24), 7);
    EXPECT_EQ(word(28), 1);
    // One byte per machine from 32 on: 10 is open by default, 12 stays locked, 13 was unlocked
    // above. The cleared courses start at 47.
    EXPECT_EQ(image[32 + 10], 1);
    EXPECT_EQ(image[32 + 12], 0);
    EXPECT_EQ(image[32 + 13], 1);
    EXPECT_EQ(image[47 + 2], 1);
    // Course 19 sits at 80 + 76 = 156, so its word ends where the volume begins.
    EXPECT_EQ(word(80 + 4 * 19), 21);
    EXPECT_EQ(word(160), 10);
    EXPECT_EQ(word(164), 8);
    EXPECT_EQ(word(168), 1);
    EXPECT_EQ(word(172), 3);
    EXPECT_EQ(word(176), 5);
    EXPECT_EQ(image[180], 1);
    // The texts are packed without alignment: the name has bytes 181 to 189 and the address 190 to
    // 207, terminators included.
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[181]), "PILOT");
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[190]), "10.1.2.3");
    EXPECT_EQ(word(208), 28165);
    EXPECT_EQ(word(212), 5);
    EXPECT_EQ(word(216), 1);
    const uint8_t performanceFlags[kEffectFlagCount] = {1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&image[220], performanceFlags, sizeof performanceFlags), 0);
    EXPECT_EQ(word(228), 5);
    EXPECT_EQ(image[232], 0);
}

TEST_F(OptionDataTest, LoadedValuesOutOfRangeBecomeDefaults) {
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;  // stored as a word, or as one byte when wide is false
        bool wide;
        // The port rows below take the record by value, since reading the port can use up an
        // override and so needs a copy to change.
        std::function<int(const COptionData&)> get;
        int expected;
    };
    // A bad field falls back to its own default: byte 2 for machine 3 reads as open, byte 7 for
    // machine 12 as locked. Brightness 0 loads as 3 where the setter gives 5, and an unknown
    // effect level loads as 4 where the setter stores 2.
    const Case cases[] = {
        {"resolution", 0, 5, true, [](const COptionData& o) { return o.GetResolution(); }, 0},
        {"frame rate", 8, -1, true, [](const COptionData& o) { return o.GetFrameRate(); }, 0},
        {"effect level", 16, 9, true, [](const COptionData& o) { return o.GetEffectLevel(); }, 4},
        {"brightness", 24, 0, true, [](const COptionData& o) { return o.GetBrightness(); }, 3},
        {"brightness ok", 24, 9, true, [](const COptionData& o) { return o.GetBrightness(); }, 9},
        {"machine 3", 32 + 3, 2, false, [](const COptionData& o) { return o.IsUnlocked(3); }, 1},
        {"machine 12", 32 + 12, 7, false, [](const COptionData& o) { return o.IsUnlocked(12); },
         0},
        {"cleared", 47 + 1, 9, false, [](const COptionData& o) { return o.IsCourseCleared(1); },
         0},
        {"music", 80 + 4 * 7, 22, true, [](const COptionData& o) { return o.GetCourseBgm(7); },
         0},
        {"music ok", 80 + 4 * 7, 21, true, [](const COptionData& o) { return o.GetCourseBgm(7); },
         21},
        {"volume", 160, 11, true, [](const COptionData& o) { return o.GetBgmVolume(); }, 8},
        {"device", 168, 2, true, [](const COptionData& o) { return o.GetInputDevice(); }, 0},
        {"difficulty", 172, 4, true, [](const COptionData& o) { return o.GetDifficulty(); }, 0},
        {"round", 176, 6, true, [](const COptionData& o) { return o.GetRoundIndex(); }, 0},
        {"port", 208, 0, true, [](COptionData o) { return o.GetRacePort(); }, 28165},
        {"port high", 208, 65536, true, [](COptionData o) { return o.GetRacePort(); }, 28165},
        {"light", 212, 6, true, [](const COptionData& o) { return o.GetLightPower(); }, 3},
        {"view", 228, 2, true, [](const COptionData& o) { return o.GetViewMode(); }, 4},
        {"minimap", 232, 3, false, [](const COptionData& o) { return o.GetShowMinimap(); }, 1},
    };
    for (const Case& c : cases) {
        options.SetDefaults();
        auto image = Image();
        if (c.wide)
            StoreLe32(&image[c.offset], uint32_t(c.value));
        else
            image[c.offset] = uint8_t(c.value);
        // This record has not been given defaults, so the expected values must come out of
        // LoadImage itself.
        COptionData loaded{};
        loaded.LoadImage(image.data());
        EXPECT_EQ(c.get(loaded), c.expected) << c.what;
    }
}

TEST_F(OptionDataTest, LoadedTextsAreAlwaysTerminated) {
    auto image = Image();
    // The fills cover the terminators' places too, and stop short of the port at 208.
    std::memset(&image[181], 'N', 9);
    std::memset(&image[190], '7', 18);
    options.LoadImage(image.data());
    // Comparing whole strings checks the length: without a terminator in its last byte, the name
    // would run on into whatever follows.
    EXPECT_EQ(std::string(options.GetPlayerName()), std::string(8, 'N'));
    EXPECT_EQ(std::string(options.GetRaceHostAddress()), std::string(17, '7'));
}

}  // namespace

// The sound manager started for real on the game's sound data, in a working folder of its own
// with the BGM files a test asks for, on a device with no output: the test renders what would
// be heard.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "options/option_data.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"
#include "support/sound/wave_images.h"
#include "support/working_folder.h"
#include "support/xvfb.h"

class StartedSound : public testing::Test {
protected:
    void SetUp() override {
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) savedDriver_ = driver;
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        // Tests that match levels hear only what they play; HearStreams lets the tracks in.
        setenv("VLMR_TEST_SILENT_STREAMS", "1", 1);
        std::error_code ec;
        std::filesystem::create_directory_symlink(testing_support::GameDataDir(), "data", ec);
        ASSERT_FALSE(ec) << ec.message();
        options_.SetDefaults();
        savedOptions_ = g_optionData;
        g_optionData = &options_;
    }
    void TearDown() override {
        ShutdownSound();
        ResetBgmLevel();
        unsetenv("VLMR_TEST_SILENT_STREAMS");
        g_optionData = savedOptions_;
        if (savedDriver_) {
            setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

    static void HearStreams() { unsetenv("VLMR_TEST_SILENT_STREAMS"); }

    // The sample value BGM file n holds throughout: which file plays shows in the output.
    static int16_t BgmValue(int n) { return int16_t(1000 + 100 * n); }

    // Writes one second of each BGM file's value, then starts the sound at full music volume.
    void Start(const std::vector<int>& bgmFiles = {}) {
        for (int n : bgmFiles) {
            char name[16];
            std::snprintf(name, sizeof name, "BGM%02d.wav", n);
            const sound_test::Bytes wave =
                sound_test::Wave16(1, 44100, std::vector<int16_t>(44100, BgmValue(n)));
            WorkingFolder::Write(name, std::string(wave.begin(), wave.end()));
        }
        ASSERT_EQ(InitSound(nullptr), 0);
        ASSERT_NE(GetSoundDevice(), nullptr);
        ASSERT_FALSE(GetSoundDevice()->Device()->HasOutput()) << "rendered here, not by SDL";
        SetBgmVolume(10);
    }

    // The left channel of the next frames.
    static std::vector<int16_t> Render(size_t frames) {
        std::vector<int16_t> out(2 * frames), left(frames);
        GetSoundDevice()->Device()->RenderOffline(out.data(), frames);
        for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
        return left;
    }
    // What plays now, as one sample a little ahead.
    static int Level() { return Render(64)[32]; }

    COptionData options_;

private:
    WorkingFolder folder_;
    COptionData* savedOptions_ = nullptr;
    std::optional<std::string> savedDriver_;
};

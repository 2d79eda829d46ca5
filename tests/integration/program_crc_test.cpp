// "/gc" on the real program: "tmp.bin" gets the CRC of the program file, and the game still
// starts, runs and writes its save at exit. Each game is closed once it has run its first fixed
// steps, so a slow start-up is waited for rather than timed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/screen_checks.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {


// The game's CRC, bit by bit: reflected polynomial 0x82F63B78, start 0, no final XOR.
uint32_t ReferenceCrc(const std::string& bytes) {
    uint32_t crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
    }
    return crc;
}

TEST(ProgramCrc, SwitchAnywhereInTheCommandLineWritesTmpBinAndTheGameGoesOn) {
    for (const char* argument : {"/gc", "-x/gcq"}) {
        testing_support::XvfbServer server(1024, 768, false);
        ASSERT_TRUE(server.Started());
        testing_support::TempDir dir;
        testing_support::XConnection x(server.Display());
        ASSERT_TRUE(x.Open());
        const std::string steps = dir.Path() + "/steps.log";
        testing_support::GameProcess game(
            dir.Path(),
            {{"DISPLAY", server.Display()},
             {"VLMR_TEST_INPUT_LOG", steps},
             {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"}},
            {argument});
        auto window = x.WaitForWindow("Velmorant Ver 2.10QX-A", testing_support::kHangBound);
        ASSERT_TRUE(window) << argument;
        ASSERT_TRUE(testing_support::WaitForSteps(steps, 10, testing_support::kHangBound)) << argument;

        char expected[16];
        std::snprintf(expected, sizeof expected, "%x",
                      ReferenceCrc(testing_support::ReadWholeFile(testing_support::GameBinary())));
        EXPECT_EQ(testing_support::ReadWholeFile(dir.Path() + "/tmp.bin"), expected) << argument;

        ASSERT_TRUE(x.SendDeleteWindow(*window));
        EXPECT_EQ(game.Wait(testing_support::kHangBound), 0) << argument;
        EXPECT_EQ(std::filesystem::file_size(dir.Path() + "/save.dat"), 21896u) << argument;
        EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/effectOptionEx.ini")) << argument;
    }
}

TEST(ProgramCrc, WithoutTheSwitchNoTmpBin) {
    testing_support::XvfbServer server(1024, 768, false);
    ASSERT_TRUE(server.Started());
    testing_support::TempDir dir;
    testing_support::XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    const std::string steps = dir.Path() + "/steps.log";
    testing_support::GameProcess game(
        dir.Path(), {{"DISPLAY", server.Display()}, {"VLMR_TEST_INPUT_LOG", steps}}, {"/g", "c"});
    auto window = x.WaitForWindow("Velmorant Ver 2.10QX-A", testing_support::kHangBound);
    ASSERT_TRUE(window);
    ASSERT_TRUE(testing_support::WaitForSteps(steps, 10, testing_support::kHangBound));
    ASSERT_TRUE(x.SendDeleteWindow(*window));
    EXPECT_EQ(game.Wait(testing_support::kHangBound), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/tmp.bin"));
}

}  // namespace

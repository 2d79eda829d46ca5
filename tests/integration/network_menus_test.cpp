// The network menus of both looks and the two host-address entries in the real program,
// entered through VLMR_TEST_START_SCENE, each screen kept as a screenshot at 640x480 and
// 1024x768; a join to a race port on 127.0.0.1 where nobody listens, back at the network menu
// three seconds later with nothing left behind, so that hosting then works.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "options/option_data.h"
#include "support/net/free_port.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

class NetworkMenusTest : public GameOnScreen {
protected:
    void Start(int scene, const std::string& hostAddress) {
        racePort_ = FreeUdpPort();
        ASSERT_NE(racePort_, 0);
        std::ofstream(work_.Path() + "/network.conf") << "RacePort=" << racePort_ << "\n";
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution, [&] {
            g_optionData->SetRaceHostAddress(hostAddress.c_str());
        }));
        Launch({{"SDL_AUDIODRIVER", "dummy"},
                {"VLMR_TEST_START_SCENE", std::to_string(scene)},
                {"VLMR_TEST_LOOPBACK_ONLY", "1"},
                {"VLMR_TEST_SCENE_LOG", SceneLog()}});
        ASSERT_TRUE(StepOfScene(scene, 0)) << ReadWholeFile(messages_);
    }
    std::string SceneLog() const { return work_.Path() + "/scenes.log"; }
    std::string NetworkLog() const { return work_.Path() + "/network.log"; }
    size_t SceneLines() const { return ReadLines(SceneLog()).size(); }

    // The step at which the scene began, from the scene log's line `from` on.
    std::optional<long> StepOfScene(int scene, size_t from) const {
        std::optional<long> step;
        WaitForLines(
            SceneLog(), 0,
            [&](const std::vector<std::string>& lines) {
                for (size_t i = from; i < lines.size(); ++i) {
                    int id = -1;
                    long at = 0;
                    if (std::sscanf(lines[i].c_str(), "%d %ld", &id, &at) == 2 && id == scene) {
                        step = at;
                        return true;
                    }
                }
                return false;
            },
            kHangBound);
        return step;
    }

    static int Lit(const Screenshot& s) {
        return Count(s, 0, 0, s.width, s.height, [](uint32_t rgb) { return Brightness(rgb) > 90; });
    }
    // The text-only address entry lights less of the screen than the picture menus.
    void Shoot(const std::string& stage, bool pictures = true) {
        const Screenshot shot = x_->GrabRoot();
        Keep(shot, "network_menus", stage);
        const int least = pictures ? shot.width * shot.height / 50 : 1000;
        EXPECT_GT(Lit(shot), least) << stage << ReadWholeFile(messages_);
    }
    // A key the input record does not show, held long enough for a frame to read it.
    void Tap(const std::string& key) {
        Xdotool("keydown " + key);
        keyboard_->Run(kMaxStepsPerFrame + 1);
        Xdotool("keyup " + key);
        keyboard_->Run(kMaxStepsPerFrame + 1);
    }
    void Xdotool(const std::string& args) {
        const std::string command = "DISPLAY=" + server_.Display() + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Decided on the join item: the join screen, and the network menu 184 steps after it began
    // (its second, one update for the attempt, two seconds, the switch).
    void ExpectBackAtTheNetworkMenuThreeSecondsAfterTheJoin(size_t from) {
        const auto join = StepOfScene(32, from);
        ASSERT_TRUE(join) << ReadWholeFile(SceneLog());
        const auto menu = StepOfScene(28, from);
        ASSERT_TRUE(menu) << ReadWholeFile(SceneLog());
        EXPECT_GE(*menu - *join, 182);
        EXPECT_LE(*menu - *join, 188);
    }
    // Read while the game runs, each line being in the file once written: the join's address
    // and port, the connect tried and its failure, with no success in between.
    void ExpectTheFailedJoinLogged() {
        const std::vector<std::string> log = ReadLines(NetworkLog());
        const std::vector<std::string> expected = {
            "Setting host IP (127.0.0.1)...",
            "Setting host port (" + std::to_string(racePort_) + ")...", "Connectting...",
            "Failed by "};
        size_t next = 0;
        for (size_t i = 0; i < log.size() && next < expected.size(); ++i) {
            if (log[i].find(expected[next]) != std::string::npos) {
                ++next;
            } else if (next == 3) {
                EXPECT_EQ(log[i].find("Succeeded."), std::string::npos) << log[i];
            }
        }
        EXPECT_EQ(next, expected.size()) << ReadWholeFile(NetworkLog());
    }
    void QuitWithEscape() {
        Xdotool("keydown Escape");
        const auto status = game_->Wait(kHangBound);
        Xdotool("keyup Escape");
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadWholeFile(messages_), "");
    }

    uint16_t racePort_ = 0;
};

TEST_P(NetworkMenusTest, TheWheelMenuTheDigitEntryAndAJoinThatFindsNobody) {
    Start(28, "127.0.0.1");
    keyboard_->Run(120);
    Shoot("28_network_menu");
    size_t from = SceneLines();
    Press("Down");
    Press("Down");
    Press("Return");
    ASSERT_TRUE(StepOfScene(30, from));
    keyboard_->Run(60);
    Shoot("30_address_entry", false);
    Press("Left");  // the last digit
    keyboard_->Run(30);
    Shoot("30_address_entry_on_a_digit", false);
    Press("Up");
    Press("Down");
    Press("Right");  // back on JOIN RACE
    keyboard_->Run(30);
    from = SceneLines();
    Press("Return");
    ExpectBackAtTheNetworkMenuThreeSecondsAfterTheJoin(from);
    ExpectTheFailedJoinLogged();

    // No peer was left: hosting from the menu reaches the entry room.
    keyboard_->Run(120);
    from = SceneLines();
    Press("Down");
    Press("Return");
    ASSERT_TRUE(StepOfScene(31, from)) << ReadWholeFile(SceneLog());
    ASSERT_TRUE(StepOfScene(34, from)) << ReadWholeFile(SceneLog());
    QuitWithEscape();
    EXPECT_NE(ReadWholeFile(NetworkLog()).find("Setting port (" + std::to_string(racePort_) + ")"),
              std::string::npos);
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_STREQ(g_optionData->GetRaceHostAddress(), "127.0.0.1");
}

TEST_P(NetworkMenusTest, TheClassicMenuAndAnAddressTypedInFieldByField) {
    Start(27, "0.0.0.0");
    keyboard_->Run(60);
    Shoot("27_classic_network_menu");
    size_t from = SceneLines();
    Press("Down");
    Press("Return");
    ASSERT_TRUE(StepOfScene(29, from));
    keyboard_->Run(60);
    Shoot("29_classic_address_entry");
    for (const char* key : {"1", "2", "7", "0", "period", "0", "KP_Decimal", "KP_1"}) Tap(key);
    Shoot("29_classic_address_typed");
    from = SceneLines();
    Press("Return");
    ExpectBackAtTheNetworkMenuThreeSecondsAfterTheJoin(from);
    ExpectTheFailedJoinLogged();
    keyboard_->Run(60);
    QuitWithEscape();
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_STREQ(g_optionData->GetRaceHostAddress(), "127.0.0.1");
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkMenusTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

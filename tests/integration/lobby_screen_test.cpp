// The lobby screen in the real program, reached with VLMR_TEST_START_SCENE=35, against the test
// lobby server on 127.0.0.1: two games chat (one line typed, one sent by the server in
// Japanese), look at the help and players pages, and one creates a race the other enters. Every
// stage is kept as a screenshot at 640x480 and 1024x768.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/text/encoding.h"
#include "support/game_on_screen.h"
#include "support/net/free_port.h"
#include "support/net/lobby_server.h"

using namespace testing_support;

namespace {

void WriteNetworkConf(const std::string& folder, uint16_t port) {
    std::ofstream(folder + "/network.conf")
        << "LobbyHost=127.0.0.1\nLobbyPort=" << port << "\nRacePort=" << FreeUdpPort() << "\n";
}

std::map<std::string, std::string> LobbyEnv(const std::string& folder) {
    return {{"SDL_AUDIODRIVER", "dummy"},
            {"VLMR_TEST_START_SCENE", "35"},
            {"VLMR_TEST_LOOPBACK_ONLY", "1"},
            {"VLMR_TEST_SCENE_LOG", folder + "/scenes.log"}};
}

// Positions of the 640 × 480 layout on a screen of this size.
struct Layout {
    int width, height;
    int X(float x) const { return int(x * float(width) / 640); }
    int Y(float y) const { return int(y * float(height) / 480); }
    int Lit(const Screenshot& s, float x, float y, float w, float h, int brightness = 400) const {
        return Count(s, X(x), Y(y), X(w), Y(h), [&](uint32_t rgb) { return Brightness(rgb) > brightness; });
    }
    // Yellow status text over the main panel.
    int StatusText(const Screenshot& s) const {
        return Count(s, X(290), Y(195), X(340), Y(30), [](uint32_t rgb) {
            return (rgb >> 16 & 0xFF) > 160 && (rgb >> 8 & 0xFF) > 160 && (rgb & 0xFF) < 80;
        });
    }
    int Menu(const Screenshot& s) const { return Lit(s, 16, 310, 120, 150); }
    int ChatLog(const Screenshot& s) const { return Lit(s, 150, 200, 480, 176); }
    int RaceList(const Screenshot& s) const { return Lit(s, 14, 40, 60, 120, 300); }
    int MainPanelText(const Screenshot& s) const { return Lit(s, 150, 66, 480, 300); }
};

bool SceneLogged(const std::string& folder, const std::string& scene) {
    return WaitForLines(folder + "/scenes.log", 0, [&](const std::vector<std::string>& lines) {
               for (const auto& line : lines)
                   if (line.rfind(scene + " ", 0) == 0) return true;
               return false;
           }, kHangBound).has_value();
}

void Xdotool(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A second game on an X server of its own, for the other side of the lobby.
struct OtherGame {
    OtherGame(int width, int height, uint16_t port) : server(width, height, true) {
        WriteNetworkConf(work.Path(), port);
        auto env = LobbyEnv(work.Path());
        env["DISPLAY"] = server.Display();
        env["LIBGL_ALWAYS_SOFTWARE"] = "1";
        env["VLMR_TEST_MESSAGE_LOG"] = work.Path() + "/messages.txt";
        env["VLMR_TEST_INPUT_LOG"] = work.Path() + "/steps.log";
        game = std::make_unique<GameProcess>(work.Path(), env);
        x = std::make_unique<XConnection>(server.Display());
    }
    bool Ready() {
        if (!server.Started() || !x->Open()) return false;
        const auto window = x->WaitForWindow(kGameWindowTitle, kHangBound);
        if (!window || !Focus(server.Display(), *window)) return false;
        keyboard = std::make_unique<Keyboard>(server.Display(), work.Path() + "/steps.log");
        return true;
    }
    XvfbServer server;
    TempDir work;
    std::unique_ptr<GameProcess> game;
    std::unique_ptr<XConnection> x;
    std::unique_ptr<Keyboard> keyboard;
};

class LobbyScreenTest : public GameOnScreen {
protected:
    void Start() {
        WriteNetworkConf(work_.Path(), lobby_.Port());
        Launch(LobbyEnv(work_.Path()));
        layout_ = {size_.width, size_.height};
    }
    Screenshot Until(const std::function<bool(const Screenshot&)>& test, const char* stage) {
        const Screenshot shot = WaitForScreen(test, kHangBound);
        Keep(shot, "lobby", stage);
        EXPECT_TRUE(test(shot)) << stage << ReadWholeFile(messages_);
        return shot;
    }

    LobbyTestServer lobby_;
    Layout layout_{640, 480};
};

TEST_P(LobbyScreenTest, ChatHelpPlayersAndARaceBetweenTwoGames) {
    Start();
    const Layout& l = layout_;
    ASSERT_TRUE(SceneLogged(work_.Path(), "35"));
    ASSERT_TRUE(lobby_.WaitForClients(1));
    Until([&](const Screenshot& s) { return l.Menu(s) > 200 && l.RaceList(s) > 40; }, "menu_and_list");

    OtherGame b(size_.width, size_.height, lobby_.Port());
    ASSERT_TRUE(b.Ready());
    ASSERT_TRUE(SceneLogged(b.work.Path(), "35"));
    ASSERT_TRUE(lobby_.WaitForClients(2));
    ASSERT_TRUE(lobby_.WaitFor("stup", 2));
    keyboard_->Run(60);  // a second of A's own steps, however long they take

    // A: CHAT is the menu's first item; a line typed and sent.
    Press("Return");
    keyboard_->Run(30);
    Xdotool(server_.Display(), "type --delay 60 'hello from A'");
    Until([&](const Screenshot& s) { return l.Lit(s, 180, 372, 300, 24) > 40; }, "chat_bar_and_caret");
    Xdotool(server_.Display(), "key Return");
    ASSERT_TRUE(lobby_.WaitFor("chat"));
    bool typed = false;
    std::string chats;
    for (const auto& m : lobby_.Messages())
        if (m.tag == "chat") {
            const std::string line = m.body.empty() ? "" : m.body.substr(1);
            typed |= line == "hello from A";
            chats += "\"" + line + "\" ";
        }
    EXPECT_TRUE(typed) << "the server heard " << chats;
    // The server's own notice in Japanese.
    lobby_.Send(1, lobby_wire::Chat(platform::Utf8ToCp932("こんにちは"), -1, ""));
    const auto shotB = testing_support::WaitForScreen(*b.x, [&](const Screenshot& s) { return l.ChatLog(s) > 150; }, kHangBound);
    Keep(shotB, "lobby", "chat_on_b");
    EXPECT_GT(l.ChatLog(shotB), 150) << "B shows A's line and the Japanese one";

    // A: Tab ends the chat; HELP, its two pages, and back.
    Xdotool(server_.Display(), "key Tab");
    keyboard_->Run(30);
    Press("Down");
    keyboard_->Run(20);
    Press("Return");
    Until([&](const Screenshot& s) { return l.MainPanelText(s) > 1500; }, "help");
    Press("Return");
    keyboard_->Run(40);
    Until([&](const Screenshot& s) { return l.MainPanelText(s) > 30; }, "players");
    Press("Return");
    keyboard_->Run(30);

    // A creates a race; B enters it.
    Press("Up");
    keyboard_->Run(20);
    Press("Up");
    keyboard_->Run(20);
    Press("Up");
    keyboard_->Run(20);
    Press("Return");
    ASSERT_TRUE(SceneLogged(work_.Path(), "31")) << ReadWholeFile(work_.Path() + "/scenes.log");
    b.keyboard->Press("Up");
    b.keyboard->Run(20);
    b.keyboard->Press("Return");
    b.keyboard->Run(30);
    // The race's row lit under the cursor. Down held past 24 steps (a slow machine) walks on
    // to the head row, so the press is tried again.
    const auto onRace = [&](const Screenshot& s) { return l.Lit(s, 14, 100, 70, 16, 600) > 20; };
    Screenshot entry;
    for (int attempt = 0; attempt < 3 && !onRace(entry); ++attempt) {
        b.keyboard->Press("Down");
        b.keyboard->Run(30);
        entry = testing_support::WaitForScreen(*b.x, onRace, kHangBound);
    }
    Keep(entry, "lobby", "entry_cursor");
    ASSERT_TRUE(onRace(entry));
    b.keyboard->Press("Return");
    EXPECT_TRUE(SceneLogged(b.work.Path(), "32")) << ReadWholeFile(b.work.Path() + "/scenes.log");
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

TEST_P(LobbyScreenTest, NoServerConnectionFailedThenTheMainMenu) {
    uint16_t closed;
    {
        LobbyTestServer gone;
        closed = gone.Port();
    }
    WriteNetworkConf(work_.Path(), closed);
    Launch(LobbyEnv(work_.Path()));
    layout_ = {size_.width, size_.height};
    ASSERT_TRUE(SceneLogged(work_.Path(), "35"));
    const Layout& l = layout_;
    Until([&](const Screenshot& s) { return l.StatusText(s) > 30; }, "connection_failed");
    EXPECT_TRUE(SceneLogged(work_.Path(), "3")) << "back to the main menu after the message";
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyScreenTest, AllScreenSizes(), ScreenSizeName);

// Escape held in the lobby, as long as a plain press and for a second, leaves it for the main
// menu; still down as that menu opens it does not end the game. Pressed again there, it does.
TEST(LobbyEscape, HeldOutOfTheLobbyTheGameRunsOnUntilEscapeIsPressedAgain) {
    for (const char* held : {"0.3", "1"}) {
        SCOPED_TRACE(std::string("Escape held ") + held + " s");
        XvfbServer server(640, 480, true);
        TempDir work;
        LobbyTestServer lobby;
        WriteNetworkConf(work.Path(), lobby.Port());
        LaunchedGame g;
        LaunchGame(server, work.Path(), LobbyEnv(work.Path()), g);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SceneLogged(work.Path(), "35"));
        ASSERT_TRUE(lobby.WaitForClients(1));
        const Layout l{640, 480};
        const Screenshot menu = WaitForScreen(
            *g.x, [&](const Screenshot& s) { return l.Menu(s) > 200 && l.RaceList(s) > 40; },
            kHangBound);
        ASSERT_GT(l.Menu(menu), 200) << "the lobby's menu, which takes Escape";
        Xdotool(server.Display(), std::string("keydown Escape sleep ") + held + " keyup Escape");
        ASSERT_TRUE(SceneLogged(work.Path(), "3")) << ReadWholeFile(work.Path() + "/scenes.log");
        // Two seconds of the game's own steps, or its end, whichever comes first.
        const std::string steps = work.Path() + "/steps.log";
        const size_t from = ReadLines(steps).size();
        ASSERT_TRUE(WaitForLines(steps, from, [&](const std::vector<std::string>& lines) {
                        return lines.size() >= from + 120 || !g.game->Running();
                    }, kHangBound));
        ASSERT_TRUE(g.game->Running()) << "the held Escape ended the game";
        std::filesystem::create_directories(TestOutputDir() + "/lobby");
        EXPECT_TRUE(WritePng(g.x->GrabRoot(), TestOutputDir() + "/lobby/main_menu_after_escape_" +
                                                  held + "s_640x480.png"));
        g.keyboard->Hold("Escape");
        const auto status = g.game->Wait(kHangBound);
        g.keyboard->Release("Escape");
        ASSERT_TRUE(status) << "a new Escape in the main menu did not end the game";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadWholeFile(g.messages), "");
    }
}

}  // namespace

/*
 * Drives the lobby scene through its whole course, from connecting over the menu, chat, race
 * creation and race entry to the errors that lead out of it. The main fixture runs the real scene
 * and client against a test server, with a recording device that keeps the drawn texts; keys are
 * written into the global key state and the scene is stepped by hand. Because the lobby thread
 * works at its own pace, tests wait for network results with StepUntil and count steps only where
 * timing itself is checked. Further fixtures step the race list alone, from key states and from
 * simulated devices.
 */
#include "net/lobby/lobby_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_frame.h"
#include "app/frame_timer.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "input/input_devices.h"
#include "net/lobby/lobby_client.h"
#include "net/lobby/text_input.h"
#include "net/network_conf.h"
#include "options/option_data.h"
#include "platform/gfx/x/sprite.h"
#include "platform/textinput/ime.h"
#include "render/renderer.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"
#include "support/net/lobby_server.h"
#include "support/input/device_input.h"
#include "support/recorded_device.h"
#include "support/working_folder.h"

namespace {

using namespace std::chrono_literals;
constexpr int32_t kRacePort = 23456;

// The lobby scene on the recording device against the test server, stepped as the frame steps
// it, keys set in the keyboard state.
class LobbySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Text positions depend on the screen size; the chat test expects its lines where 640 ×
        // 480 puts them.
        g_screenWidth = 640;
        g_screenHeight = 480;
        g_d3dDevice = device_.Get();
        ASSERT_EQ(platform::gfx::CreateSprite(device_.Get(), &g_sprite), platform::gfx::kOk);
        // The text input wants a window handle, and the address of a static is a non-null value
        // that stays valid after SetUp returns.
        static int standIn;
        ASSERT_TRUE(GetTextInput().Create(nullptr, reinterpret_cast<platform::WindowHandle>(&standIn)));
        g_optionData = &g_optionRecord;
        // No key or pad control held over from an earlier test: a held one hides the presses.
        std::memset(g_keyState, 0, sizeof g_keyState);
        std::memset(g_prevKeyState, 0, sizeof g_prevKeyState);
        g_joyState = g_prevJoyState = {};
        // The lobby is met with the effects on: a race left behind by an earlier test mutes them.
        UnmuteEffects();
    }
    // The scene is exited first, while the client, text input, sprite and device it may use still
    // exist. The client is stopped before it is deleted, and the sprite is released before the
    // device pointer is cleared.
    void TearDown() override {
        // A test that has already exited the scene can set the phase back to kPhaseInit to keep
        // this from running again.
        if (g_gameState.scenePhase != kPhaseInit) LobbySceneExit();
        // The groups belong to the fixture's fonts_ member, which is destroyed after this, so the
        // global pointer must not outlive it.
        g_fontGroups = nullptr;
        if (g_lobbyClient) {
            g_lobbyClient->Stop();
            delete g_lobbyClient;
            g_lobbyClient = nullptr;
        }
        GetTextInput().Destroy();
        // The defaults back for whatever reads "network.conf" after this test.
        GetNetworkConf() = CNetworkConf();
        g_sprite->Release();
        g_sprite = nullptr;
        g_d3dDevice = nullptr;
    }
    // The configuration is read before the scene is initialised, since that is where the scene
    // finds the server's port. The race port is the one a created race must announce.
    void Start(uint16_t port) {
        std::istringstream conf("LobbyHost=127.0.0.1\nLobbyPort=" + std::to_string(port) +
                                "\nRacePort=" + std::to_string(kRacePort) + "\n");
        GetNetworkConf().Read(conf);
        g_gameState.scene = kSceneLobby;
        g_gameState.scenePhase = kPhaseInit;
        LobbySceneInit();
    }
    void Step() {
        UpdateSoundFrame();
        LobbySceneUpdate();
        // Copied after the update, so that a key going down is new for exactly one step and counts
        // as held from then on.
        std::memcpy(g_prevKeyState, g_keyState, sizeof g_keyState);
    }
    void Steps(int n) {
        // Stops early once the scene asks to be left, so a generous count does not update a
        // finished scene.
        for (int i = 0; i < n && g_gameState.scenePhase != kPhaseExit; ++i) Step();
    }
    template <class Condition>
    bool StepUntil(Condition condition) {
        // The condition is tested before each step, so one that already holds costs no step. The
        // short sleep gives the lobby and server threads time to run, and five seconds without
        // success counts as failure.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Takes two steps, one with the key down and one with it up, so that the next press of the
    // same key is seen as new. Tests that count steps exactly have to allow for both.
    void Press(int key) {
        g_keyState[key] = 0x80;
        Step();
        g_keyState[key] = 0;
        Step();
    }
    bool Connected() {
        // The menu alone is not enough: the player list arrives from the lobby thread and may come
        // later.
        return StepUntil([] { return g_lobbyScene.state == kLobbyMenu && !g_lobbyScene.players.empty(); });
    }
    // Leaves the menu through the item at that index from CHAT, where it starts.
    void Choose(int item) {
        // CHAT is item 2, so item 0 takes two presses of up, item 1 takes one, and item 2 goes
        // straight to the return key.
        for (int i = 2; i != item; i += item < 2 ? -1 : 1) {
            Press(item < 2 ? kKeyUp : kKeyDown);
            Steps(12);  // the menu eases to the item
        }
        Press(kKeyReturn);
    }
    // The texts of one drawn frame.
    std::vector<platform::gfx::RecordedText> DrawFrame() {
        // The device keeps the texts of all frames drawn so far, so the count from before marks
        // where this frame begins.
        const size_t before = device_->Texts().size();
        LobbySceneDraw();
        g_sprite->Begin(platform::gfx::kSpriteAlphaBlend);
        GetTextInput().DrawAllText();
        g_sprite->End();
        // The queued sprites are dropped, as nothing here draws them and they would pile up from
        // frame to frame.
        g_spriteCount = 0;
        return {device_->Texts().begin() + long(before), device_->Texts().end()};
    }
    bool Drawn(const std::string& text) {
        const auto texts = DrawFrame();
        return std::any_of(texts.begin(), texts.end(), [&](auto& t) { return t.text == text; });
    }

    WorkingFolder folder_;
    RecordedDevice device_;
    CFontGroupManager fonts_;  // made only by the tests that look at the menu's text
};

TEST_F(LobbySceneTest, BusyStatusWhileConnecting) {
    LobbyTestServer server;
    Start(server.Port());
    // The slide is set to its end instead of being stepped there. No step runs before the texts
    // are looked at, so the scene is still connecting however fast the server answers.
    g_lobbyScene.slideA = 1;
    const char* const dots[] = {"just a moment .", "just a moment ..", "just a moment ..."};
    for (int frames : {0, 20, 40}) {
        // The dots change every 20 frames: 0, 20 and 40 give one, two and three.
        g_lobbyScene.frames = frames;
        EXPECT_TRUE(Drawn(dots[frames / 20])) << frames;
    }
    ASSERT_TRUE(Connected());
}

// Frame after frame the scene's group holds one frame's menu, and the lit item follows the
// cursor.
TEST_F(LobbySceneTest, MenuIsPrintedAnewEachFrame) {
    ASSERT_EQ(fonts_.Init(16), 1);
    g_fontGroups = &fonts_;
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    // Reads the alpha from the top byte of the first vertex of the item's first glyph.
    const auto alphaOf = [&](int item) {
        const FontGroup* group = fonts_.Group(g_lobbyScene.fontGroup);
        const size_t first = size_t(group->strings[item].firstGlyph) * kGlyphVertices;
        return group->vertices[first].diffuse >> 24;
    };
    // If strings stayed from one frame to the next, 40 frames of five items would leave far more
    // than the five expected.
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        DrawFrame();
    }
    ASSERT_NE(fonts_.Group(g_lobbyScene.fontGroup), nullptr);
    EXPECT_EQ(fonts_.Group(g_lobbyScene.fontGroup)->stringsUsed, 5);
    EXPECT_EQ(alphaOf(2), 0xFFu) << "CHAT, where the menu starts";
    Press(kKeyUp);
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        DrawFrame();
    }
    EXPECT_EQ(fonts_.Group(g_lobbyScene.fontGroup)->stringsUsed, 5);
    EXPECT_EQ(alphaOf(1), 0xFFu) << "ENTRY";
    EXPECT_EQ(alphaOf(2), 0x2Fu) << "CHAT";
}

TEST_F(LobbySceneTest, EveryErrorCodeItsTextAndWhereItLeads) {
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    // The error state is set by hand for each code below, so no server has to cause it.
    g_lobbyScene.slideA = 1;
    struct Case {
        int32_t code;
        const char* text;
        int32_t stateAfter;
    };
    const Case cases[] = {
        {1, "Cryption failed.", kLobbyLeaving},     {2, "Connection failed.", kLobbyLeaving},
        {3, "Cannot connect.", kLobbyLeaving},      {4, "Communication failed", kLobbyLeaving},
        {5, "Network disconnect.", kLobbyLeaving},  {6, "Capacity over", kLobbyLeaving},
        {7, "Server is too far.", kLobbyLeaving},   {8, "Illegal version.", kLobbyLeaving},
        {9, "Unknown error.", kLobbyLeaving},       {10, "Race creation failed.", kLobbyMenu},
        {11, "Race does not exist.", kLobbyEntry},  {12, "Already started.", kLobbyEntry},
        {13, "Capacity over.", kLobbyEntry},        {14, "Illegal password.", kLobbyEntry},
        {15, "Entry failed.", kLobbyEntry},         {16, "Time out.", kLobbyLeaving},
        {17, "Unknown error.", kLobbyLeaving},
    };
    for (const Case& c : cases) {
        CLobbyScene& s = g_lobbyScene;
        s.state = kLobbyError;
        s.errorCode = c.code;
        s.frames = 0;
        // Both start with values that leaving has to overwrite, so an untouched field would be
        // noticed.
        s.nextScene = -1;
        s.keepClient = true;
        s.races = {CLobbyRace{}};  // so that the race list does not cancel at once
        // After eight steps bit 8 of frames is set, which is within the 0x28 mask, and so the text
        // is in its visible phase.
        Steps(8);
        s.slideA = 1;
        EXPECT_TRUE(Drawn(std::string("[ERROR] ") + c.text)) << c.code;
        s.frames = 0x40;  // (frames & 0x28) == 0: the text blinks off
        EXPECT_FALSE(Drawn(std::string("[ERROR] ") + c.text)) << c.code;
        // Undoes the 0x40 set above and goes on from the eight steps already made. The 233 steps
        // that follow bring the count to 241, and the next one ends the error.
        s.frames = 8;
        Steps(241 - 8);
        EXPECT_EQ(s.state, kLobbyError) << c.code << ": still shown after 240 steps";
        Step();
        EXPECT_EQ(s.state, c.stateAfter) << c.code;
        if (c.stateAfter == kLobbyLeaving) {
            EXPECT_EQ(s.nextScene, kSceneMainMenu) << c.code;
            EXPECT_FALSE(s.keepClient) << c.code;
        }
    }
}

TEST_F(LobbySceneTest, ConnectionErrorsFromTheServer) {
    struct Case {
        const char* name;
        void (*setUp)(LobbyTestServer&);
        int32_t code;
    };
    const Case cases[] = {
        {"lobby full", [](LobbyTestServer& s) { s.SetCapacity(0); }, kLobbyErrorServerFull},
        {"address refused", [](LobbyTestServer& s) { s.SetBanned(true); }, kLobbyErrorAddress},
        {"unknown refusal", [](LobbyTestServer& s) { s.SetAnswer("stup", false, "WHAT"); },
         kLobbyErrorConnect},
    };
    for (const Case& c : cases) {
        LobbyTestServer server;
        // Set before the scene connects, so that it already applies to the first "stup".
        c.setUp(server);
        Start(server.Port());
        // The server drops a client it refused.
        ASSERT_TRUE(server.WaitFor("stup"));
        // WaitFor tells that the server has the request, not that the client has the answer. The
        // pause lets the refusal arrive before the connection is closed.
        std::this_thread::sleep_for(50ms);
        server.Close(0, false);
        EXPECT_TRUE(StepUntil([] { return g_lobbyScene.state == kLobbyError; })) << c.name;
        EXPECT_EQ(g_lobbyScene.errorCode, c.code) << c.name;
        // Left here so that the next case can start the scene afresh with a server of its own.
        LobbySceneExit();
    }
    uint16_t closedPort;
    {
        // The server is destroyed at the end of this block, which leaves a port number with
        // nothing listening on it.
        LobbyTestServer gone;
        closedPort = gone.Port();
    }
    Start(closedPort);
    ASSERT_TRUE(StepUntil([] { return g_lobbyScene.state == kLobbyError; }));
    EXPECT_EQ(g_lobbyScene.errorCode, kLobbyErrorConnect);
    g_lobbyScene.slideA = 1;
    Steps(8);
    EXPECT_TRUE(Drawn("[ERROR] Connection failed."));
    Steps(240);
    // By now the error has been shown for its full time; these steps let the scene finish leaving,
    // and Steps stops by itself at the exit phase.
    Steps(20);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu) << "no server: back to the main menu";
}

TEST_F(LobbySceneTest, CreateLeadsToTheHostScreenKeepingTheClient) {
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    Choose(0);
    ASSERT_TRUE(server.WaitFor("crte"));
    const auto messages = server.Messages();
    const auto crte = std::find_if(messages.begin(), messages.end(),
                                   [](auto& m) { return m.tag == "crte"; });
    EXPECT_EQ(crte->body.substr(0, 4), lobby_wire::Le32(kRacePort)) << "the RacePort of network.conf";
    ASSERT_TRUE(StepUntil([] { return g_gameState.scenePhase == kPhaseExit; }));
    LobbySceneExit();
    // The scene has been exited above, and this keeps TearDown from exiting it a second time.
    g_gameState.scenePhase = kPhaseInit;
    EXPECT_EQ(g_gameState.nextScene, kSceneHostRace);
    EXPECT_NE(g_lobbyClient, nullptr) << "the host screen goes on with the lobby client";
}

TEST_F(LobbySceneTest, EntryOverridesTheRaceHostAndLeadsToTheJoinScreen) {
    LobbyTestServer server;
    CLobbyClient other("127.0.0.1", server.Port(), 123, "other");
    ASSERT_TRUE(server.WaitForClients(1));
    ASSERT_TRUE(server.WaitFor("stup"));
    // The server has the "stup" by now; the pause leaves time for its answer before the other
    // client asks for a race.
    std::this_thread::sleep_for(50ms);
    other.SendCreateRace(30000, "");
    ASSERT_TRUE(server.WaitFor("crte"));
    Start(server.Port());
    ASSERT_TRUE(Connected());
    // Entry with an empty race list goes straight back to the menu, so the race has to be there
    // before the item is chosen.
    ASSERT_TRUE(StepUntil([] { return g_lobbyScene.races.size() == 1; }));
    Choose(1);
    // The list opens on the head row, and one move down reaches the first race.
    Press(kKeyDown);
    Press(kKeyReturn);
    ASSERT_TRUE(StepUntil([] { return g_gameState.scenePhase == kPhaseExit; }));
    LobbySceneExit();
    g_gameState.scenePhase = kPhaseInit;
    EXPECT_EQ(g_gameState.nextScene, kSceneJoinRace);
    // Address and port come from the chosen race: the other client connected from this machine and
    // announced port 30000, not the RacePort of the configuration.
    EXPECT_STREQ(g_optionData->GetRaceHostAddress(), "127.0.0.1");
    EXPECT_EQ(g_optionData->GetRacePort(), 30000);
}

TEST_F(LobbySceneTest, RefusalsAndTimeOut) {
    // The request went in the step before; 1801 steps later it times out.
    const auto expectTimeOut = [this](int32_t waiting) {
        // Still waiting after 1800 steps, timed out by the next one. WaitFor may be called in
        // between because it does not step the scene.
        Steps(1800);
        EXPECT_EQ(g_lobbyScene.state, waiting);
        Step();
        EXPECT_EQ(g_lobbyScene.state, kLobbyError);
        EXPECT_EQ(g_lobbyScene.errorCode, kLobbyErrorTimeOut);
    };
    {
        LobbyTestServer server;
        server.SetAnswer("crte", false, "NONE");
        Start(server.Port());
        ASSERT_TRUE(Connected());
        Choose(0);
        ASSERT_TRUE(StepUntil([] { return g_lobbyScene.state == kLobbyError; }));
        EXPECT_EQ(g_lobbyScene.errorCode, kLobbyErrorCreate);
        LobbySceneExit();
    }
    {
        LobbyTestServer server;
        server.SetUnanswered("crte");
        Start(server.Port());
        ASSERT_TRUE(Connected());
        Choose(0);
        ASSERT_TRUE(server.WaitFor("crte"));
        expectTimeOut(kLobbyCreate);
        // The error shows for 241 steps, and the 242nd moves on to leaving.
        Steps(242);
        EXPECT_EQ(g_lobbyScene.state, kLobbyLeaving);
        EXPECT_EQ(g_lobbyScene.nextScene, kSceneMainMenu);
        LobbySceneExit();
    }
    {
        // An entry chosen after more than 1800 steps in the race list waits its own 1800.
        LobbyTestServer server;
        CLobbyClient other("127.0.0.1", server.Port(), 123, "other");
        ASSERT_TRUE(server.WaitFor("stup"));
        std::this_thread::sleep_for(50ms);
        other.SendCreateRace(30000, "");
        ASSERT_TRUE(server.WaitFor("crte"));
        server.SetUnanswered("entr");
        Start(server.Port());
        ASSERT_TRUE(Connected());
        ASSERT_TRUE(StepUntil([] { return g_lobbyScene.races.size() == 1; }));
        Choose(1);
        // Longer than the time-out itself: if the count ran on from the opening of the list, the
        // entry would fail at once.
        Steps(2000);
        Press(kKeyDown);
        // Press would add a second step with the key up and shift the count that expectTimeOut
        // begins, so the key is pressed for a single step and released without one.
        g_keyState[kKeyReturn] = 0x80;
        Step();
        g_keyState[kKeyReturn] = 0;
        ASSERT_TRUE(server.WaitFor("entr"));
        expectTimeOut(kLobbyEntry);
        LobbySceneExit();
    }
}

TEST_F(LobbySceneTest, EntryWithNoRaceGoesBackWithTheCancelSound) {
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    Choose(1);
    Steps(2);
    EXPECT_EQ(g_lobbyScene.state, kLobbyMenu);
    // The effects have to be unmuted, as SetUp does, and only a few steps may pass for the sound
    // to count as recent.
    EXPECT_GT(GetRecentEffectFrames(78), 0);
}

TEST_F(LobbySceneTest, ChatSendsAtMost64BytesAndAnEmptyLineCloses) {
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    Press(kKeyReturn);  // CHAT is the first item
    ASSERT_EQ(g_lobbyScene.state, kLobbyChat);
    Steps(8);
    // Six bytes more than a chat line may hold, so the text that arrives must have been cut to 64.
    platform::GetImeEdit()->Type(std::string(70, 'w'));
    platform::GetImeEdit()->Press(platform::EditKey::Enter, false);
    Steps(2);
    ASSERT_TRUE(server.WaitFor("chat"));
    const auto messages = server.Messages();
    const auto chat = std::find_if(messages.begin(), messages.end(),
                                   [](auto& m) { return m.tag == "chat"; });
    // The body begins with the length byte, and the text follows it.
    EXPECT_EQ(chat->body.substr(1, uint8_t(chat->body[0])), std::string(64, 'w'));
    EXPECT_EQ(g_lobbyScene.state, kLobbyChat);

    // Sending has emptied the input line, so this second enter meets no text.
    platform::GetImeEdit()->Press(platform::EditKey::Enter, false);
    Steps(4);
    EXPECT_EQ(g_lobbyScene.state, kLobbyMenu) << "an empty line closes the chat";
    // Leaves time for a message that should not have been sent to reach the server, so that the
    // count below would show it.
    std::this_thread::sleep_for(100ms);
    const auto after = server.Messages();
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](auto& m) { return m.tag == "chat"; }), 1);
}

TEST_F(LobbySceneTest, ChatLogColoursBySender) {
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    // The scene takes its own id and the player list one after the other while the lobby
    // thread fills them: a step can have the list and not yet the id.
    ASSERT_TRUE(StepUntil([] { return g_lobbyScene.ownId >= 0; }));
    const int32_t own = g_lobbyScene.ownId;
    // The colour depends on the sender id: the own one, another player's, and the three negative
    // ids -1, -2 and -3.
    server.Send(0, lobby_wire::Chat("mine", own, "me"));
    server.Send(0, lobby_wire::Chat("theirs\n", own + 7, "them"));
    server.Send(0, lobby_wire::Chat("notice", -1, ""));
    server.Send(0, lobby_wire::Chat("warning", -2, ""));
    server.Send(0, lobby_wire::Chat("aside", -3, ""));
    ASSERT_TRUE(StepUntil([] { return g_lobbyScene.chat.size() == 5; }));
    Steps(40);  // the fade colour reaches full
    const uint32_t fade = g_lobbyScene.fadeColour;
    const auto texts = DrawFrame();
    // Gives 0 for a text that was not drawn. The fade has to be well above zero for that to differ
    // from a real colour, hence the 40 steps before.
    const auto colourOf = [&](const std::string& text) {
        for (const auto& t : texts)
            if (t.text == text) return t.colour;
        return 0u;
    };
    // The masks work on alpha, red, green and blue bytes. The own line keeps alpha and green, -1
    // cuts blue to at most 0x10, -2 cuts green and blue, and -3 takes the top bit from all four,
    // so 0xFF becomes 0x7F.
    EXPECT_EQ(colourOf("mine"), fade & 0xFF00FF00);
    EXPECT_EQ(colourOf("theirs"), fade) << "a line break is filtered out";
    EXPECT_EQ(colourOf("them"), fade);
    EXPECT_EQ(colourOf("notice"), fade & 0xFFFFFF10);
    EXPECT_EQ(colourOf("warning"), fade & 0xFFFF1010);
    EXPECT_EQ(colourOf("aside"), fade & 0x7F7F7F7F);
    // The newest line at the bottom: 66 + 4 + 19 L with L = 12 + 3 at 640 × 480.
    for (const auto& t : texts) {
        if (t.text == "aside") {
            EXPECT_EQ(t.rect.top, 66 + 4 + 19 * 15);
        }
    }
}

TEST_F(LobbySceneTest, PlayersPageWithMoreThan96) {
    LobbyTestServer server;
    Start(server.Port());
    ASSERT_TRUE(Connected());
    CLobbyScene& s = g_lobbyScene;
    // The page and its players are put in place by hand and then drawn without a step, since
    // stepping takes the player list from the lobby client again.
    s.state = kLobbyHelp;
    s.subStep = 1;
    s.slideA = 1;
    s.players.clear();
    for (int i = 0; i < 97; ++i) s.players.push_back({i, 'p' + std::to_string(i)});
    const auto texts = DrawFrame();
    int nameLines = 0;
    bool more = false;
    for (const auto& t : texts) {
        if (t.text.rfind("p", 0) == 0) {
            ++nameLines;
            // Six names to a line, each in a column of 13 characters, give at most 78.
            EXPECT_LE(t.text.size(), 6u * 13);
        }
        more |= t.text == "   and more ...";
    }
    // Sixteen lines of six hold 96 names, so the 97th is the one that calls for the extra line.
    // Exactly 96 must do without it.
    EXPECT_EQ(nameLines, 16);
    EXPECT_TRUE(more);
    s.players.resize(96);
    EXPECT_FALSE(Drawn("   and more ..."));
}

// The race list as it opens, twenty races long.
void OpenRaceList() {
    CLobbyScene& s = g_lobbyScene;
    s.state = kLobbyEntry;
    s.frames = 0;
    // On the head row, where the list's first step puts it: an earlier test leaves its own
    // row, and a first move onto that same row would go unseen.
    s.raceCursor = -1;
    s.races.clear();
    // Ids are twice the row number, so row 5 has id 10 and the two cannot be mixed up unnoticed.
    // Row 0 has id 0, a valid id that must not be taken for no race.
    for (int id = 0; id < 20; ++id) s.races.push_back({id * 2, 0, 0, 0, "race" + std::to_string(id), {}});
}

// The race list's input, stepped on its own with a list of races.
class RaceListInput : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_keyState, 0, sizeof g_keyState);
        std::memset(g_prevKeyState, 0, sizeof g_prevKeyState);
        g_joyState = g_prevJoyState = {};
        OpenRaceList();
    }
    // Does what the scene's own update would do around the list: it counts the frame and keeps the
    // keys for the next step. The result is 1 when a race is decided on and 2 when the list is
    // cancelled.
    int Step() {
        const int result = LobbyUpdateRaceList();
        ++g_lobbyScene.frames;
        std::memcpy(g_prevKeyState, g_keyState, sizeof g_keyState);
        return result;
    }
};

TEST_F(RaceListInput, HeldDownRepeatsAt1_25_33) {
    g_keyState[kKeyDown] = 0x80;
    std::vector<int> movedAt;
    int32_t before = g_lobbyScene.raceCursor;
    for (int hold = 1; hold <= 41; ++hold) {
        Step();
        if (g_lobbyScene.raceCursor != before) movedAt.push_back(hold);
        before = g_lobbyScene.raceCursor;
    }
    // The first move comes at once, the second 24 steps later, and further ones every 8 steps.
    // Four moves from the head row at -1 end on row 3.
    EXPECT_EQ(movedAt, (std::vector<int>{1, 25, 33, 41}));
    EXPECT_EQ(g_lobbyScene.raceCursor, 3);
    g_keyState[kKeyUp] = 0x80;
    // Clearing the repeat count makes the next step a move again while down is still held, so both
    // directions compete in it.
    g_lobbyScene.repeatCount = 0;
    Step();
    EXPECT_EQ(g_lobbyScene.raceCursor, 2) << "up wins";
}

TEST_F(RaceListInput, PagesVanishedRaceAndRaceIdZero) {
    // The first step puts the cursor on the head row, from where page down goes from -1 to 5.
    Step();
    g_keyState[kKeyPageDown] = 0x80;
    Step();
    EXPECT_EQ(g_lobbyScene.raceCursor, 5);
    g_keyState[kKeyPageDown] = 0;
    Step();
    EXPECT_EQ(g_lobbyScene.selectedRace, 10);
    // Row 5 now holds the race with id 12, yet the cursor must not settle on it: the selection
    // follows the id and not the row.
    g_lobbyScene.races.erase(g_lobbyScene.races.begin() + 5);
    Step();
    EXPECT_EQ(g_lobbyScene.raceCursor, -1) << "a race that is gone puts the cursor on the head row";
    EXPECT_EQ(g_lobbyScene.highlight, 0x80FFFFFFu) << "and resets the highlight";
    g_keyState[kKeyDown] = 0x80;
    Step();
    g_keyState[kKeyDown] = 0;
    Step();
    EXPECT_EQ(g_lobbyScene.raceCursor, 0);
    EXPECT_EQ(g_lobbyScene.selectedRace, 0) << "race id 0 on row 0";
    // With id 0 selected, another step checks that the selection is found again and not reset to
    // the head row.
    Step();
    EXPECT_EQ(g_lobbyScene.raceCursor, 0) << "the head race stays reachable";
    g_keyState[kKeyReturn] = 0x80;
    EXPECT_EQ(Step(), 1);
}

TEST_F(RaceListInput, HeadRowAndEscapeCancel) {
    Step();
    g_keyState[kKeyReturn] = 0x80;
    EXPECT_EQ(Step(), 2) << "deciding on the head row cancels";
    g_keyState[kKeyReturn] = 0;
    // A step with no key down, so that the next key counts as newly pressed.
    Step();
    g_keyState[kKeyTab] = 0x80;
    EXPECT_EQ(Step(), 2);
}

// The race list read from the devices as the game reads them, once a frame of three steps.
class RaceListDevices : public DeviceInputTest {
protected:
    void SetUp() override {
        DeviceInputTest::SetUp();
        // A failed assertion inside a helper ends the helper alone; this wrapper ends SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(StartWithPad());
        OpenRaceList();
    }
};

// The moves of this frame's steps: 'd' down a row, 'u' up one.
std::string g_frameMoves;

// Derives the move from the cursor before and after the step. Moving down from the last row wraps
// to the head row at -1, which still counts as 'd', and any other change counts as 'u'. The result
// goes into a global because the step table below takes this as a plain function with no
// arguments.
void StepRaceList() {
    CLobbyScene& s = g_lobbyScene;
    const int32_t before = s.raceCursor;
    const int32_t last = int32_t(s.races.size()) - 1;
    LobbyUpdateRaceList();
    ++s.frames;
    if (s.raceCursor == (before == last ? -1 : before + 1)) g_frameMoves += 'd';
    else if (s.raceCursor != before) g_frameMoves += 'u';
}

// A push is one move however it falls between two reads, from the keys or the stick: let go
// and pushed again, twice, tapped, thrown from up to down. Held, the list repeats as before, at
// its 1st, 25th, 33rd and 41st step.
TEST_F(RaceListDevices, APushBetweenTwoReadsIsOneMoveAndAHeldOneRepeats) {
    // The race list is the one real step, and latching the input comes last, so the second and
    // third steps of a frame see a key as held and not as pressed again.
    constexpr FixedStepCalls kSteps = {[] {}, [] {}, StepRaceList, [] {}, [] {}, [] {},
                                       LatchInputState};
    g_stepCount = 3;
    // What the key or the stick does before each read: 'd' down, 'u' up, 'c' let go; and the
    // moves of each frame, '.' none.
    const struct {
        // Each entry of before is played ahead of the read with the same index; later reads find
        // the controls unchanged. With three steps a frame, the held case moves at steps 1, 25, 33
        // and 41, which fall into frames 0, 8, 10 and 13.
        const char* what;
        std::vector<std::string> before;
        const char* moves;
    } cases[] = {
        {"held", {"d"}, "d.......d.d..d"},
        {"let go", {"d", "c"}, "d.."},
        {"let go and pushed again", {"d", "cd"}, "dd."},
        {"let go and pushed again twice", {"d", "cdcd"}, "dd."},
        {"tapped", {"", "dc"}, ".d."},
        {"tapped in two frames", {"", "dc", "dc"}, ".dd"},
        {"thrown from up to down", {"u", "d"}, "ud."},
    };
    for (bool stick : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(stick ? "stick " : "keys ") + c.what;
            SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
            const auto move = [&](char to) {
                if (stick) {
                    Append(to == 'c' ? "axis 1 0\n" : to == 'd' ? "axis 1 32767\n" : "axis 1 -32768\n");
                    return;
                }
                // A key has to be released before another goes down, while the stick just takes
                // its new position. The variable remembers which key that is.
                if (held != SDL_SCANCODE_UNKNOWN) KeyEdge(held, false);
                held = to == 'c' ? SDL_SCANCODE_UNKNOWN : to == 'd' ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
                if (held != SDL_SCANCODE_UNKNOWN) KeyEdge(held, true);
            };
            OpenRaceList();
            std::string moves;
            // The expected string has one character per frame, so its length sets how many frames
            // are run.
            for (size_t read = 0; read < std::strlen(c.moves); ++read) {
                if (read < c.before.size())
                    for (char to : c.before[read]) move(to);
                g_frameMoves.clear();
                ASSERT_EQ(ReadInputDevices(), 0) << what;
                RunFixedSteps(kSteps);
                moves += g_frameMoves.empty() ? "." : g_frameMoves;
            }
            EXPECT_EQ(moves, c.moves) << what;
            // Lets go and both reads and latches the released state, so that the next case does
            // not begin with a control that already counts as held, which would hide its first
            // push.
            move('c');
            ASSERT_EQ(ReadInputDevices(), 0);
            LatchInputState();
        }
    }
}

TEST(RaceListRows, ThirteenFollowTheCursor) {
    struct Case {
        int32_t cursor, first, rows, expected;
    };
    // Thirteen rows fit, so the first visible row is never less than the cursor minus 12: cursor
    // 15 gives 3 and cursor 19 gives 7. Row 12 still fits with the list at the top, and row 13
    // scrolls it by one. A cursor above the window pulls it back up, and the head row at -1 shows
    // the list from row 0.
    const Case cases[] = {{15, 0, 20, 3}, {0, 3, 20, 0}, {19, 0, 20, 7}, {-1, 4, 20, 0},
                          {5, 0, 8, 0},  {12, 0, 20, 0}, {13, 0, 20, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LobbyFirstVisibleRow(c.cursor, c.first, c.rows), c.expected) << c.cursor;
}

}  // namespace

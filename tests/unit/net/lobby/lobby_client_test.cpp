/*
 * Drives the lobby client over real loopback sockets against a server inside the test process.
 * Constructing a client starts a worker that connects, sends "stup" and then applies what it
 * receives to a CLobbyData, while the test thread acts through the server and polls that data, the
 * log lines or the status. Since the worker runs on its own, a test waits for a visible effect
 * before it checks or stops anything; stopping too early would leave status 0 instead of the
 * reason for an end. The log tap, the crypt hook and the host resolver are shared by the whole
 * process and have to be cleared after use.
 */
#include "net/lobby/lobby_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/network_log.h"
#include "platform/crypt/des_cipher.h"
#include "platform/net/tcp_socket.h"
#include "support/net/lobby_server.h"
#include "support/working_folder.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using lobby_wire::Le32;
using lobby_wire::Name;

// The version the test server accepts; 122 is refused with status 8 further down.
constexpr int32_t kVersion = 123;
const std::string kBadData = std::to_string(platform::kCryptBadData);

// Polls for a change made by another thread where there is nothing to wait on. The condition is
// tested before the clock, so one that already holds returns at once, and after about 5 seconds
// the result is false instead of a hang.
template <class Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The log lines of the test, in order.
class LogLines {
public:
    LogLines() {
        // The tap may be called from the worker as well as the test thread, so lines_ is touched
        // only under lock_.
        SetNetworkLogTap([this](const std::string& text) {
            std::lock_guard<std::mutex> hold(lock_);
            lines_.push_back(text);
            changed_.notify_all();
        });
    }
    // Clears the tap and does not put an earlier one back. A LogLines made inside a test therefore
    // also ends the collecting done by the fixture's log.
    ~LogLines() { SetNetworkLogTap(nullptr); }
    // Compares whole lines, with their newline. The predicate runs before the first wait, so a
    // line logged earlier counts too.
    bool WaitFor(const std::string& line) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, 5s, [&] { return Has(line); });
    }
    bool Contains(const std::string& line) {
        std::lock_guard<std::mutex> hold(lock_);
        return Has(line);
    }
    // Returns a copy, so the caller can walk through the lines while others are still being added.
    std::vector<std::string> All() {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }

private:
    // The caller must hold lock_ already; taking it here again would lock a non-recursive mutex
    // twice.
    bool Has(const std::string& line) {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Hooks: fail the n-th key derivation or encryption; answer lookups from here.
std::atomic<int> g_deriveCount{0}, g_failDerive{0}, g_encryptCount{0}, g_failEncrypt{0};
// Counts each kind of step separately, starting from 1, so a target of 0 never matches. With a
// derive target of 2 the first derivation returns 0 and passes, and the second makes the count 2
// and fails.
int32_t FailNth(platform::CryptStep step) {
    if (step == platform::CryptStep::kDeriveKey && ++g_deriveCount == g_failDerive)
        return platform::kCryptBadData;
    if (step == platform::CryptStep::kEncrypt && ++g_encryptCount == g_failEncrypt)
        return platform::kCryptBadLength;
    return 0;
}
int NoSuchHost(const char*, uint32_t&) {
    return EAI_NONAME;
}

// A TCP socket bound to 127.0.0.1 on a port the system picks.
int LoopbackSocket(uint16_t& port) {
    // The caller owns the descriptor. The socket is bound but not listening, so a test can either
    // listen on it or close it to get a port that refuses connections.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The port in the zeroed address is 0, which asks the system to choose; getsockname then reads
    // back the choice in network byte order.
    bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    port = ntohs(at.sin_port);
    return fd;
}

class LobbyClientTest : public testing::Test {
protected:
    // Clears the hooks even when a test has ended early at a failed assertion, so they cannot
    // reach the next one.
    void TearDown() override {
        platform::SetCryptFailureHook(nullptr);
        platform::SetHostResolver(nullptr);
    }
    // Takes the number of the derivation and of the encryption that shall fail, 0 for none. The
    // counts start afresh here, so steps taken before the call are not included.
    void FailCrypt(int derive, int encrypt) {
        g_deriveCount = g_encryptCount = 0;
        g_failDerive = derive;
        g_failEncrypt = encrypt;
        platform::SetCryptFailureHook(FailNth);
    }
    // Returns without waiting for the connection; the attempt goes on in the worker.
    std::unique_ptr<CLobbyClient> Connect(const std::string& name = "Kai",
                                          int32_t version = kVersion) {
        return std::make_unique<CLobbyClient>("127.0.0.1", server.Port(), version, name);
    }
    // A client whose "stup" has been answered and applied.
    std::unique_ptr<CLobbyClient> Joined(const std::string& name) {
        // Two waits are needed: GetData gives null until the attempt has succeeded, and the own id
        // stays negative until the server's answer has been applied. The check of data keeps a
        // failed attempt from being dereferenced.
        auto client = Connect(name);
        EXPECT_TRUE(Eventually([&] { return client->IsAttemptFinished(); }));
        CLobbyData* data = client->GetData();
        EXPECT_TRUE(data && Eventually([&] { return data->GetOwnId() >= 0; })) << name;
        return client;
    }

    // Members are destroyed in reverse order, so the server goes first, then the log tap, and the
    // working folder outlasts both.
    WorkingFolder folder;
    LogLines log;
    LobbyTestServer server;
};

TEST_F(LobbyClientTest, SendsStupFirstAndLearnsTheLobby) {
    // An eight-letter name is expected in the body just as it is, with no terminator after it.
    auto first = Joined("ABCDEFGH");
    auto second = Joined("Rin");
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].tag, "stup");
    EXPECT_EQ(messages[0].body, Le32(123) + "ABCDEFGH");
    EXPECT_EQ(messages[1].body, Le32(123) + Name("Rin"));
    CLobbyData* data = first->GetData();
    // The first client hears of the second only through the server, so its list has to be awaited
    // even though Rin has joined already.
    ASSERT_TRUE(Eventually([&] { return data->GetPlayers().size() == 2; }));
    EXPECT_EQ(data->GetPlayers(), (std::vector<CLobbyPlayer>{{1, "ABCDEFGH"}, {2, "Rin"}}));
    EXPECT_EQ(data->GetOwnId(), 1);
    EXPECT_EQ(second->GetData()->GetOwnId(), 2);
    EXPECT_TRUE(log.Contains("Lobby creating...\n"));
    EXPECT_TRUE(log.Contains("Lobby thread starting...\n"));
}

TEST_F(LobbyClientTest, ClientCipherFailureLeavesNoThread) {
    // The first derivation belongs to the constructor and comes before the worker is started. That
    // is why the attempt is finished with no wait and the log has no "Lobby thread starting..."
    // line.
    FailCrypt(1, 0);
    auto client = Connect();
    EXPECT_TRUE(client->IsAttemptFinished());
    EXPECT_EQ(client->GetData(), nullptr);
    EXPECT_EQ(client->GetStatus(), 1);
    EXPECT_EQ(log.All(),
              (std::vector<std::string>{"Lobby creating...\n",
                                        "Lobby create crypt error. (" + kBadData + ")\n"}));
}

// Each way an attempt or a connection ends: the status after Stop and the line that says why.
TEST_F(LobbyClientTest, EveryEndHasItsStatusAndLine) {
    const std::string kReset = std::to_string(ECONNRESET);
    const std::string kNoName = std::to_string(EAI_NONAME);
    // An empty arrange or act is skipped. The number in line is the decimal error code, as the log
    // prints it.
    struct Case {
        const char* what;
        std::function<void(LobbyTestServer&)> arrange;  // before the client starts
        std::function<void(LobbyTestServer&)> act;      // once "stup" has arrived
        int32_t status;
        std::string line;
        bool connected;  // the attempt itself succeeded
    };
    // Derivation 1 is the client's own and passes; derivation 2 is the worker's and fails, so this
    // end is reported from the thread.
    auto thread_cipher = [this](LobbyTestServer&) { FailCrypt(2, 0); };
    auto first_encrypt = [this](LobbyTestServer&) { FailCrypt(0, 1); };
    auto no_host = [](LobbyTestServer&) { platform::SetHostResolver(NoSuchHost); };
    // The garbage is one whole block of 8 bytes behind a correct length, so it passes the framing
    // and fails only in decryption. The refusals, status 6 and up, write no line of their own, and
    // a reason such as "BUSY" falls to 9.
    const Case cases[] = {
        {"thread cipher", thread_cipher, nullptr, 1,
         "Lobby thread create crypt failed. (" + kBadData + ")\n", false},
        {"first encrypt", first_encrypt, nullptr, 1,
         "Lobby thread first encrypt failed. (" + std::to_string(platform::kCryptBadLength) + ")\n",
         false},
        {"garbage", nullptr, [](LobbyTestServer& s) { s.SendRaw(0, Le32(8) + "garbage!"); }, 1,
         "Lobby thread decrypt error occured. (" + kBadData + ")\n", true},
        {"lookup", no_host, nullptr, 3, "Lobby thread gethostbyname failed. (" + kNoName + ")\n",
         false},
        {"abortive close", nullptr, [](LobbyTestServer& s) { s.Close(0, true); }, 4,
         "Lobby thread recv error occured. (" + kReset + ")\n", true},
        {"orderly close", nullptr, [](LobbyTestServer& s) { s.Close(0, false); }, 5,
         "Lobby thread socket closed by server.\n", true},
        {"full", [](LobbyTestServer& s) { s.SetCapacity(0); }, nullptr, 6, "", true},
        {"address", [](LobbyTestServer& s) { s.SetBanned(true); }, nullptr, 7, "", true},
        {"other", [](LobbyTestServer& s) { s.SetAnswer("stup", false, "BUSY"); }, nullptr, 9, "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server for each case, so this client is always connection 0 and a capacity, ban or
        // answer set for one case does not reach the next.
        LobbyTestServer lobby;
        LogLines lines;
        if (c.arrange) c.arrange(lobby);
        CLobbyClient client("127.0.0.1", lobby.Port(), kVersion, "Kai");
        ASSERT_TRUE(Eventually([&] { return client.IsAttemptFinished(); }));
        // Without a connection no "stup" ever arrives, and waiting for it would only run into the
        // time limit.
        if (c.connected) {
            ASSERT_TRUE(lobby.WaitFor("stup"));
            if (c.act) c.act(lobby);
        }
        if (!c.line.empty()) {
            // Has to come before Stop, which could otherwise end the worker before it has found
            // the reason.
            EXPECT_TRUE(lines.WaitFor(c.line));
        }
        if (c.status >= 6) {
            // A refusal only records the status; the connection stands until closed.
            lobby.Send(0, lobby_wire::Chat("bye", -1, "server"));
            // The chat line is a marker: once it shows up in the data, the worker has gone on
            // receiving in spite of the refusal.
            CLobbyData* data = client.GetData();
            ASSERT_NE(data, nullptr);
            EXPECT_TRUE(Eventually([&] { return !data->GetChatLines(1).empty(); }));
        }
        client.Stop();
        EXPECT_EQ(client.GetStatus(), c.status);
        EXPECT_TRUE(client.IsAttemptFinished());
        EXPECT_EQ(client.GetData(), nullptr);
        // Cleared within the loop, or the resolver of the "lookup" case would also fail the
        // clients of the cases after it.
        platform::SetCryptFailureHook(nullptr);
        platform::SetHostResolver(nullptr);
    }
}

TEST_F(LobbyClientTest, VersionRefusalAndAClosedPort) {
    auto client = Connect("Kai", 122);
    ASSERT_TRUE(server.WaitFor("stup"));
    server.Send(0, lobby_wire::Chat("bye", -1, "server"));
    CLobbyData* data = nullptr;
    ASSERT_TRUE(Eventually([&] { return client->IsAttemptFinished(); }));
    data = client->GetData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(Eventually([&] { return !data->GetChatLines(1).empty(); }));
    client->Stop();
    EXPECT_EQ(client->GetStatus(), 8);

    // A port nobody listens on.
    uint16_t port = 0;
    // Binding and closing at once yields a port that was free a moment ago, so the connect is
    // refused quickly with ECONNREFUSED.
    close(LoopbackSocket(port));
    CLobbyClient refused("127.0.0.1", port, kVersion, "Kai");
    ASSERT_TRUE(Eventually([&] { return refused.IsAttemptFinished(); }));
    EXPECT_EQ(refused.GetData(), nullptr) << "a failed attempt stops the client";
    EXPECT_EQ(refused.GetStatus(), 2);
    EXPECT_TRUE(
        log.Contains("Lobby thread connect failed. (" + std::to_string(ECONNREFUSED) + ")\n"));
}

TEST_F(LobbyClientTest, ChatAfterAResetFailsTheSend) {
    auto client = Joined("Kai");
    server.Close(0, true);
    // Waiting for the worker's last line makes sure that it has noticed the reset, so the chat
    // below meets a connection known to be dead.
    ASSERT_TRUE(log.WaitFor("Lobby thread finishing...\n"));
    client->SendChat("anyone?");
    client->Stop();
    EXPECT_EQ(client->GetStatus(), 4);
    const auto lines = log.All();
    // Only the start of the line is compared, because the error number of the failed send is not
    // fixed by the test.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Lobby send error occured. (", 0) == 0;
    }));
}

TEST_F(LobbyClientTest, MalformedFramesEndTheConnection) {
    const std::string kBadMessage =
        "Lobby thread recv error occured. (" + std::to_string(EBADMSG) + ")\n";
    const std::string kDecrypt = "Lobby thread decrypt error occured. (" + kBadData + ")\n";
    // Serves only to build encrypted frames for the table, which is filled before the servers of
    // the single cases exist.
    LobbyTestServer framer;
    auto frame = [&](const std::string& plain) { return framer.Frame(plain); };
    std::string padding = frame("chat\x01!"s + Le32(1) + Name("a"));
    // In CBC a flipped bit also flips the same bit in the next block, so the byte 9 from the end
    // changes the last padding byte. Valid padding is 1 to 8, and with 0x11 flipped it becomes at
    // least 0x10: 6 turns into 0x17.
    padding[padding.size() - 9] ^= 0x11;
    // The s suffix keeps the zero byte that would end a plain literal. The 3 is a member count the
    // frame does not live up to, as only one member follows.
    std::string members = "race\x00"s + Le32(1) + Le32(0x0100007f) + Le32(9) + '\0' + Le32(1) +
                          Name("r") + char(3) + Le32(1) + Name("a");
    struct Case {
        const char* what;
        std::string bytes;
        int32_t status;
        std::string line;
    };
    // Lengths 0 and 7 get as far as decryption and end with status 1, while 513, one more than the
    // 512 a message may take, is a framing error with status 4. Status 0 marks the unknown tags,
    // which are logged with unprintable bytes in hex and do not end the connection.
    const Case cases[] = {
        {"length 0", Le32(0), 1, kDecrypt},
        {"length 7", Le32(7) + std::string(7, 'x'), 1, kDecrypt},
        {"length 513", Le32(513), 4, kBadMessage},
        {"bad padding", padding, 1, kDecrypt},
        {"3-byte plaintext", frame("sta"), 4, kBadMessage},
        {"chat of 65", frame("chat\x41" + std::string(65, 'a') + Le32(1) + Name("a")), 4,
         kBadMessage},
        {"short name", frame("plyr\x00"s + Le32(1) + "abc"), 4, kBadMessage},
        {"too many members", frame(members), 4, kBadMessage},
        {"unknown tag", frame("zzzz"), 0, "Lobby thread recv unknown message. (zzzz)\n"},
        {"unprintable tag", frame("\x01\n\xff\x00"s), 0,
         "Lobby thread recv unknown message. (\\x01\\x0a\\xff\\x00)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LobbyTestServer lobby;
        LogLines lines;
        CLobbyClient client("127.0.0.1", lobby.Port(), kVersion, "Kai");
        // Connection 0 must exist on the server before raw bytes can be sent to it.
        ASSERT_TRUE(lobby.WaitFor("stup"));
        ASSERT_TRUE(Eventually([&] { return client.IsAttemptFinished(); }));
        lobby.SendRaw(0, c.bytes);
        EXPECT_TRUE(lines.WaitFor(c.line));
        if (c.status == 0) {
            EXPECT_NE(client.GetData(), nullptr) << "an unknown message is skipped";
        } else {
            // The worker must have come to its own end before Stop, so that the status checked is
            // the one it recorded.
            EXPECT_TRUE(lines.WaitFor("Lobby thread finishing...\n"));
        }
        client.Stop();
        EXPECT_EQ(client.GetStatus(), c.status);
    }
}

TEST_F(LobbyClientTest, ChatReachesEveryoneAndKeepsThe256Newest) {
    auto kai = Joined("Kai");
    auto rin = Joined("Rin");
    auto ann = Joined("Ann");
    CLobbyData* data = rin->GetData();
    ann->SendChat("hi all");
    // The sender is in the list as well: its line comes back from the server like everyone else's.
    // The id 3 is Ann's because she joined third.
    for (CLobbyClient* client : {kai.get(), rin.get(), ann.get()}) {
        CLobbyData* seen = client->GetData();
        ASSERT_TRUE(Eventually([&] { return !seen->GetChatLines(1).empty(); }));
        EXPECT_EQ(seen->GetChatLines(1)[0], (CLobbyChatLine{3, "Ann", "hi all"}));
    }
    for (int i = 0; i < 257; ++i) kai->SendChat("line " + std::to_string(i));
    ASSERT_TRUE(server.WaitFor("chat", 258));
    ASSERT_TRUE(Eventually([&] {
        auto lines = data->GetChatLines(1);
        return !lines.empty() && lines[0].text == "line 256";
    }));
    EXPECT_EQ(data->GetChatLines(1000).size(), 256u);
    const auto newest = data->GetChatLines(80);
    ASSERT_EQ(newest.size(), 80u);
    EXPECT_EQ(newest.front(), (CLobbyChatLine{1, "Kai", "line 256"}));
    EXPECT_EQ(newest.back().text, "line 177");
    EXPECT_EQ(data->GetChatLines(1000).back().text, "line 1") << "the first two lines went";

    // 64 bytes at most, never half a two-byte character.
    kai->SendChat(std::string(70, 'a'));
    // 63 + 2 = 65 bytes is one too many. Cutting at 64 would leave the lead byte 0x82 alone, so
    // the whole character goes and the length byte is 0x3f, 63.
    kai->SendChat(std::string(63, 'b') + "\x82\xa0");
    // An empty text is not sent, so the count ends at 258 + 2 = 260 and the line of b's stays the
    // last message.
    kai->SendChat("");
    ASSERT_TRUE(server.WaitFor("chat", 260));
    const auto messages = server.Messages();
    EXPECT_EQ(messages[messages.size() - 2].body, "\x40" + std::string(64, 'a'));
    EXPECT_EQ(messages.back().body, "\x3f" + std::string(63, 'b'));
}

TEST_F(LobbyClientTest, CreateEnterAndLeaveRaces) {
    auto kai = Joined("Kai");
    auto rin = Joined("Rin");
    CLobbyData* host = kai->GetData();
    CLobbyData* guest = rin->GetData();
    kai->SendCreateRace(28165, "");
    ASSERT_TRUE(Eventually([&] { return host->GetCreatedRace() == 1; }));
    EXPECT_EQ(host->GetHostAddress().address, 0x0100007fu);  // 127.0.0.1 as the server saw it
    EXPECT_EQ(host->GetHostAddress().port, 28165);
    ASSERT_TRUE(Eventually([&] { return guest->GetRaces().size() == 1; }));

    struct Refusal {
        std::function<void()> arrange;
        int32_t raceId;
        std::string password;
        int32_t entered;
    };
    // Order matters, as each row undoes the one before: the third sets the state back to 0 so that
    // only the capacity of 1, used up by the owner, can refuse, and the fourth raises it to 8. The
    // entry that succeeds after the loop relies on this too.
    const Refusal refusals[] = {
        {[] {}, 9, "", -2},
        {[&] { server.SetRaceState(1, 1); }, 1, "", -3},
        {[&] { server.SetRaceState(1, 0), server.SetRaceCapacity(1); }, 1, "", -4},
        {[&] { server.SetRaceCapacity(8); }, 1, "secret", -5},
    };
    for (const Refusal& r : refusals) {
        r.arrange();
        rin->SendEnterRace(r.raceId, r.password);
        EXPECT_TRUE(Eventually([&] { return guest->GetEnteredRace() == r.entered; })) << r.entered;
        // Takes the error away again, so the next request starts from no race and no error.
        guest->ClearEnterError();
    }
    rin->SendEnterRace(1, "");
    ASSERT_TRUE(Eventually([&] { return guest->GetEnteredRace() == 1; }));
    EXPECT_EQ(guest->GetHostAddress().address, 0x0100007fu);
    EXPECT_EQ(guest->GetHostAddress().port, 28165);
    // The host is told about the entry as well; its copy of the race then holds the owner and the
    // guest.
    ASSERT_TRUE(Eventually([&] {
        auto races = host->GetRaces();
        return races.size() == 1 && races[0].members.size() == 2;
    }));

    // The owner leaves: the race goes and the guest is in no race.
    kai->Stop();
    EXPECT_EQ(kai->GetStatus(), 0);
    ASSERT_TRUE(Eventually([&] { return guest->GetRaces().empty(); }));
    EXPECT_EQ(guest->GetEnteredRace(), -1);
    EXPECT_EQ(guest->GetPlayers(), (std::vector<CLobbyPlayer>{{2, "Rin"}}));

    server.SetAnswer("crte", false, "NOPE");
    rin->SendCreateRace(28165, "");
    EXPECT_TRUE(Eventually([&] { return guest->GetCreatedRace() == -6; }));
    server.SetAnswer("entr", false, "LOCK");
    // Race 1 is gone by now, which alone would give -2. The answer set on the server comes first,
    // and a reason the client does not know becomes -6.
    rin->SendEnterRace(1, "");
    EXPECT_TRUE(Eventually([&] { return guest->GetEnteredRace() == -6; }));
}

TEST_F(LobbyClientTest, EncryptFailureOfASendStopsTheClient) {
    auto client = Joined("Kai");
    FailCrypt(0, 2);  // the thread's "stup" was the first
    // FailCrypt has just zeroed the count, and "stup" was encrypted before the hook was in place.
    // Starting from 1 makes the chat number 2, the one that fails.
    g_encryptCount = 1;
    client->SendChat("hello");
    // No wait is needed, because the failed send has stopped the client by the time SendChat
    // returns. The status remains 0, as the worker itself met no error.
    EXPECT_TRUE(client->IsAttemptFinished());
    EXPECT_EQ(client->GetData(), nullptr);
    EXPECT_EQ(client->GetStatus(), 0);
    EXPECT_TRUE(
        log.Contains("Lobby encrypt error. (" + std::to_string(platform::kCryptBadLength) + ")\n"));
}

// Stop ends a worker blocked in a receive, or in a connect that the server never takes up,
// at once: no status, no line beyond the worker's last.
TEST_F(LobbyClientTest, StopIsBoundedWhereverTheWorkerWaits) {
    auto blocked = Joined("Kai");
    auto start = std::chrono::steady_clock::now();
    blocked->Stop();
    const auto inReceive = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(blocked->GetStatus(), 0);

    // A listener with a full backlog: further connections wait in their handshake.
    uint16_t port = 0;
    const int listener = LoopbackSocket(port);
    listen(listener, 0);
    // With a backlog of 0 one connection fills the queue; later handshakes are not answered.
    platform::TcpSocket filler;
    // Takes the only place in the queue and is never accepted, so the next client's connect stays
    // pending.
    ASSERT_EQ(filler.Connect(0x0100007f, port), 0);
    CLobbyClient waiting("127.0.0.1", port, kVersion, "Kai");
    ASSERT_TRUE(log.WaitFor("Lobby thread starting...\n"));
    std::this_thread::sleep_for(50ms);  // let it reach the connect; earlier is as good
    EXPECT_FALSE(waiting.IsAttemptFinished());
    start = std::chrono::steady_clock::now();
    waiting.Stop();
    const auto inConnect = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(waiting.GetStatus(), 0);
    filler.Close();
    close(listener);

    // Generous against a loaded machine; the unbounded ends would take minutes.
    EXPECT_LT(inReceive, 2s);
    EXPECT_LT(inConnect, 2s);
    for (const std::string& line : log.All()) {
        EXPECT_EQ(line.find("closed by server"), std::string::npos);
        EXPECT_EQ(line.find("connect failed"), std::string::npos);
        EXPECT_EQ(line.find("recv error"), std::string::npos);
    }
}

TEST_F(LobbyClientTest, LoopbackOnlyRefusesOtherDestinations) {
    setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1);
    platform::TcpSocket socket;
    EXPECT_EQ(socket.Connect(0x0100000a, 9), ENETUNREACH);  // 10.0.0.1
    platform::TcpSocket local;
    EXPECT_EQ(local.Connect(0x0100007f, server.Port()), 0);
}

}  // namespace

/*
 * Runs a small lobby on a loopback TCP socket, served by one background thread while a test
 * scripts and watches it from its own. The thread polls, gathers encrypted frames for each
 * connection, records every decoded message and then answers it, passing news of players and races
 * to the joined clients. One mutex guards the shared state: the thread holds it except while
 * polling, and the helpers that send, handle or drop expect it to be held already. Closed
 * connections keep their place in the client list, so a client's index, counted in order of
 * acceptance, stays valid for the server's whole life.
 */
#include "support/net/lobby_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/little_endian.h"
#include "net/lobby/lobby_keys.h"

namespace lobby_wire {

// The result is raw bytes, zeros included: 123 becomes 7B 00 00 00. It must be joined as a
// std::string, since a C string would stop at the first zero.
std::string Le32(int32_t value) {
    uint8_t bytes[4];
    StoreLe32(bytes, uint32_t(value));
    return std::string(reinterpret_cast<char*>(bytes), 4);
}

// Always eight bytes: shorter text is padded with zeros, longer text is cut, and a name of eight
// characters has no terminator.
std::string Name(const std::string& text) {
    return (text + std::string(8, '\0')).substr(0, 8);
}

// Nine bytes: tag, success byte, code. Exactly four characters are read from both pointers, so
// neither string may be shorter.
std::string Answer(const char* tag, bool ok, const char* code) {
    return std::string(tag, 4) + char(ok ? 1 : 0) + std::string(code, 4);
}

// Action 0 announces another player, 1 tells a client its own id, and 2 reports a departure, which
// ends after the id: 9 bytes instead of 17.
std::string Player(uint8_t action, int32_t id, const std::string& name) {
    std::string image = "plyr" + std::string(1, char(action)) + Le32(id);
    return action == 2 ? image : image + Name(name);
}

// The length travels in a single byte, so the text may have at most 255 bytes.
std::string Chat(const std::string& text, int32_t senderId, const std::string& senderName) {
    return "chat" + std::string(1, char(text.size())) + text + Le32(senderId) + Name(senderName);
}

// Actions as sent here: 0 lists an existing race, 1 a new one, 2 a member entering, 3 a member
// leaving, 4 the race's end, 5 a change of state. Action 4 stops after the id; the others take 31
// bytes plus 12 a member, so 43 with the owner alone. The password is never included.
std::string RaceMessage(uint8_t action, const Race& race) {
    std::string image = "race" + std::string(1, char(action)) + Le32(race.id);
    if (action == 4) return image;
    image += Le32(int32_t(race.hostAddress)) + Le32(race.hostPort) + char(race.state) +
             Le32(race.ownerId) + Name(race.name) + char(race.members.size());
    for (const auto& [id, name] : race.members) image += Le32(id) + Name(name);
    return image;
}

}  // namespace lobby_wire

namespace {

constexpr auto kWait = std::chrono::seconds(5);

// A body too short for the number reads as 0, so an empty "stup" fails the number check and is
// refused.
int32_t Int(const std::string& body, size_t at) {
    return body.size() >= at + 4 ? int32_t(LoadLe32(reinterpret_cast<const uint8_t*>(&body[at])))
                                 : 0;
}

std::string NameAt(const std::string& body, size_t at) {
    if (body.size() < at + 8) return {};
    const std::string field = body.substr(at, 8);
    // With no zero in the field, find gives npos and all eight characters are kept.
    return field.substr(0, field.find('\0'));
}

}  // namespace

// One accepted connection. The fd turns to -1 when it is closed, while the object lives on in its
// slot; id and name are set once "stup" succeeds.
struct LobbyTestServer::Client {
    Client(int fd, uint32_t address, lobby::CCrypt& crypt)
        : fd(fd), address(address), reader(crypt) {}
    int fd;
    // Kept in network byte order, as accept4 delivered it.
    uint32_t address;
    CLobbyMessageReader reader;
    CLobbyMessage message;
    bool joined = false;
    int32_t id = -1;
    std::string name;
};

// The server encrypts with what the clients decrypt with, and the other way round.
LobbyTestServer::LobbyTestServer(uint16_t port)
    : crypt_(lobby::LobbyPassword(), lobby::LobbyReceiveIv(), lobby::LobbySendIv()) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    listen(listener_, 16);
    // Given port 0 the system picks one, so the real number is read back from the socket.
    socklen_t size = sizeof at;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, because the loop uses the listener and the eventfd at once.
    thread_ = std::thread([this] { Loop(); });
}

// The thread is joined before any descriptor is closed, so the loop never polls a closed one;
// after the join no lock is needed.
LobbyTestServer::~LobbyTestServer() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    Wake();
    thread_.join();
    for (auto& client : clients_)
        if (client->fd >= 0) close(client->fd);
    close(listener_);
    close(wake_);
}

void LobbyTestServer::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake_, &one, sizeof one);
}

void LobbyTestServer::Loop() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stopping_) {
        std::vector<pollfd> waits = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
        // Entry i here belongs to waits[i + 2], after the eventfd and the listener.
        std::vector<Client*> polled;
        for (auto& client : clients_) {
            if (client->fd < 0) continue;
            waits.push_back({client->fd, POLLIN, 0});
            polled.push_back(client.get());
        }
        // Released while waiting so that the test's calls can get in; they may close clients
        // meanwhile.
        hold.unlock();
        poll(waits.data(), waits.size(), 100);
        hold.lock();
        if (waits[0].revents & POLLIN) {
            uint64_t count;
            // Reading resets the eventfd's counter; left alone, it would make each later poll
            // return at once.
            [[maybe_unused]] ssize_t got = read(wake_, &count, sizeof count);
        }
        if (waits[1].revents & POLLIN) Accept();
        // Close may have dropped this client during the poll; its fd is then -1 and no longer
        // matches. The pointers outlive a growing list, since each client is allocated on its own.
        for (size_t i = 0; i < polled.size(); ++i)
            if (waits[i + 2].revents && polled[i]->fd == waits[i + 2].fd) ReceiveFrom(*polled[i]);
    }
}

void LobbyTestServer::Accept() {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC);
    if (fd < 0) return;
    uint32_t address;
    std::memcpy(&address, &from.sin_addr, 4);
    clients_.push_back(std::make_unique<Client>(fd, address, crypt_));
    changed_.notify_all();
}

// Takes what has arrived, perhaps part of a frame, into the reader's buffer; only a completed
// message goes on to Handle. An orderly close, a real socket error or a failed decryption drops
// the client.
void LobbyTestServer::ReceiveFrom(Client& client) {
    const ssize_t got =
        recv(client.fd, client.reader.WritePosition(), client.reader.Remaining(), MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        Drop(client, false);
        return;
    }
    if (got < 0) return;
    try {
        if (client.reader.OnReceived(client.message, uint32_t(got)) == LobbyFrame::kMessage)
            Handle(client, client.message);
    } catch (const lobby::CCrypt::CDecryptException&) {
        Drop(client, false);
    }
}

void LobbyTestServer::Handle(Client& client, const CLobbyMessage& message) {
    const std::string tag(message.tag.tag, 4);
    const std::string body(reinterpret_cast<const char*>(message.body), message.bodyLength);
    const int index = int(std::find_if(clients_.begin(), clients_.end(),
                                       [&](auto& c) { return c.get() == &client; }) -
                          clients_.begin());
    // Recorded before any answer is chosen, so ignored messages count too. A waiting test wakes
    // only when the loop releases the lock, by which time the answer has been sent.
    received_.push_back({index, tag, body});
    changed_.notify_all();

    // Silence wins over a scripted answer, and a scripted answer replaces the normal handling
    // altogether: a scripted "stup" success does not mark the client as joined.
    if (std::find(unanswered_.begin(), unanswered_.end(), tag) != unanswered_.end()) return;
    auto scripted = answers_.find(tag);
    if (scripted != answers_.end()) {
        const auto& [ok, code] = scripted->second;
        SendTo(client, lobby_wire::Answer(tag.c_str(), ok, code.c_str()));
        return;
    }
    if (tag == "stup") {
        OnStup(client, body);
    } else if (!client.joined) {
        return;
    } else if (tag == "chat" && !body.empty()) {
        // The first byte is the text's length; substr stops at the body's end if that claims too
        // much. The sender gets its own line back as well.
        SendToAll(lobby_wire::Chat(body.substr(1, uint8_t(body[0])), client.id, client.name));
    } else if (tag == "crte") {
        SendTo(client, lobby_wire::Answer("crte", true, "OKAY"));
        lobby_wire::Race race;
        race.id = nextRaceId_++;
        // The host's address comes from the connection, and only the port from the message.
        race.hostAddress = client.address;
        race.hostPort = Int(body, 0);
        race.ownerId = client.id;
        race.name = client.name;
        race.password = NameAt(body, 4);
        race.members = {{client.id, client.name}};
        races_[race.id] = race;
        SendToAll(lobby_wire::RaceMessage(1, race));
    } else if (tag == "entr") {
        OnEnter(client, Int(body, 0), NameAt(body, 4));
    }
}

void LobbyTestServer::OnStup(Client& client, const std::string& body) {
    const size_t joined =
        size_t(std::count_if(clients_.begin(), clients_.end(), [](auto& c) { return c->joined; }));
    // The first matching reason wins. The count covers joined clients only, so with a capacity of
    // 2 the third "stup" gets "FULL".
    const char* refusal = Int(body, 0) != 123   ? "VERS"
                          : joined >= capacity_ ? "FULL"
                          : banned_             ? "ADDR"
                                                : nullptr;
    if (refusal) {
        SendTo(client, lobby_wire::Answer("stup", false, refusal));
        return;
    }
    client.joined = true;
    client.id = nextPlayerId_++;
    client.name = NameAt(body, 4);
    SendTo(client, lobby_wire::Answer("stup", true, "OKAY"));
    SendTo(client, lobby_wire::Player(1, client.id, client.name));
    // Introductions go both ways: the newcomer learns of each joined player, and each of them
    // learns of the newcomer.
    for (auto& other : clients_) {
        if (other.get() == &client || !other->joined) continue;
        SendTo(client, lobby_wire::Player(0, other->id, other->name));
        SendTo(*other, lobby_wire::Player(0, client.id, client.name));
    }
    for (const auto& [id, race] : races_) SendTo(client, lobby_wire::RaceMessage(0, race));
}

void LobbyTestServer::OnEnter(Client& client, int32_t raceId, const std::string& password) {
    auto found = races_.find(raceId);
    // "NONE" must be tested first, as the later conditions read through the iterator.
    const char* refusal = found == races_.end()                           ? "NONE"
                          : found->second.state != 0                      ? "RACE"
                          : found->second.members.size() >= raceCapacity_ ? "FULL"
                          : found->second.password != password            ? "PASS"
                                                                          : nullptr;
    SendTo(client, lobby_wire::Answer("entr", !refusal, refusal ? refusal : "OKAY"));
    if (refusal) return;
    found->second.members.push_back({client.id, client.name});
    SendToAll(lobby_wire::RaceMessage(2, found->second));
}

void LobbyTestServer::Drop(Client& client, bool abortive) {
    if (client.fd < 0) return;
    if (abortive) {
        // Lingering for zero seconds makes close reset the connection instead of ending it in
        // order.
        const linger reset = {1, 0};
        setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(client.fd);
    client.fd = -1;
    changed_.notify_all();
    // A client that never joined was never announced, so nobody needs telling.
    if (!client.joined) return;
    client.joined = false;
    SendToAll(lobby_wire::Player(2, client.id, ""));
    // A race ends with its owner; from any other race the leaver is taken out first, so the list
    // sent no longer names it. The end is announced before erase, which destroys the race the
    // message is built from.
    for (auto it = races_.begin(); it != races_.end();) {
        lobby_wire::Race& race = it->second;
        if (race.ownerId == client.id) {
            SendToAll(lobby_wire::RaceMessage(4, race));
            it = races_.erase(it);
            continue;
        }
        auto member = std::find_if(race.members.begin(), race.members.end(),
                                   [&](auto& m) { return m.first == client.id; });
        if (member != race.members.end()) {
            race.members.erase(member);
            SendToAll(lobby_wire::RaceMessage(3, race));
        }
        ++it;
    }
}

// Encrypts in place. The prefix counts the n encrypted bytes, not the plaintext and not its own
// four. Plaintext that would fill the buffer gives an empty string.
std::string lobby_wire::Frame(lobby::CCrypt& crypt, const std::string& plaintext) {
    if (plaintext.size() >= lobby::kLobbyBufferSize) return {};
    uint8_t buffer[lobby::kLobbyBufferSize];
    std::memcpy(buffer, plaintext.data(), plaintext.size());
    const uint32_t n = crypt.Encrypt(buffer, uint32_t(plaintext.size()));
    return Le32(int32_t(n)) + std::string(reinterpret_cast<char*>(buffer), n);
}

std::string LobbyTestServer::Frame(const std::string& plaintext) {
    return lobby_wire::Frame(crypt_, plaintext);
}

void LobbyTestServer::SendTo(Client& client, const std::string& plaintext) {
    if (client.fd < 0) return;
    const std::string frame = Frame(plaintext);
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed could end the test process
    // with SIGPIPE.
    send(client.fd, frame.data(), frame.size(), MSG_NOSIGNAL);
}

void LobbyTestServer::SendToAll(const std::string& plaintext) {
    for (auto& client : clients_)
        if (client->joined) SendTo(*client, plaintext);
}

// Counts all messages with the tag since the server started, so waiting for a second chat needs a
// count of 2. False after five seconds.
bool LobbyTestServer::WaitFor(const std::string& tag, size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, kWait, [&] {
        return size_t(std::count_if(received_.begin(), received_.end(),
                                    [&](const Received& r) { return r.tag == tag; })) >= count;
    });
}

// Closed connections still count, as their slots remain.
bool LobbyTestServer::WaitForClients(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, kWait, [&] { return clients_.size() >= count; });
}

bool LobbyTestServer::WaitForClosed(int client) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(
        hold, kWait, [&] { return size_t(client) < clients_.size() && clients_[client]->fd < 0; });
}

std::vector<LobbyTestServer::Received> LobbyTestServer::Messages() {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
}

void LobbyTestServer::SetCapacity(size_t players) {
    std::lock_guard<std::mutex> hold(lock_);
    capacity_ = players;
}

void LobbyTestServer::SetBanned(bool banned) {
    std::lock_guard<std::mutex> hold(lock_);
    banned_ = banned;
}

// Members include the owner: a capacity of 2 lets one more player in.
void LobbyTestServer::SetRaceCapacity(size_t members) {
    std::lock_guard<std::mutex> hold(lock_);
    raceCapacity_ = members;
}

void LobbyTestServer::SetAnswer(const std::string& tag, bool ok, const std::string& code) {
    std::lock_guard<std::mutex> hold(lock_);
    answers_[tag] = {ok, code};
}

void LobbyTestServer::SetUnanswered(const std::string& tag) {
    std::lock_guard<std::mutex> hold(lock_);
    unanswered_.push_back(tag);
}

void LobbyTestServer::SetRaceState(int32_t raceId, uint8_t state) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = races_.find(raceId);
    if (found == races_.end()) return;
    found->second.state = state;
    SendToAll(lobby_wire::RaceMessage(5, found->second));
}

void LobbyTestServer::Send(int client, const std::string& plaintext) {
    std::lock_guard<std::mutex> hold(lock_);
    if (size_t(client) < clients_.size()) SendTo(*clients_[client], plaintext);
}

// Sends the bytes as they are, with neither encryption nor length, so a test can split or spoil a
// frame.
void LobbyTestServer::SendRaw(int client, const std::string& bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    if (size_t(client) < clients_.size() && clients_[client]->fd >= 0)
        send(clients_[client]->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void LobbyTestServer::Close(int client, bool abortive) {
    std::lock_guard<std::mutex> hold(lock_);
    if (size_t(client) < clients_.size()) Drop(*clients_[client], abortive);
    // Ends the current poll, so the loop rebuilds its list without the closed descriptor.
    Wake();
}

// A lobby server for tests: listens on 127.0.0.1 on a port the system picks, speaks the lobby
// protocol with every refusal code, records what it decodes, and can be scripted to answer
// otherwise, send any message or raw bytes, and close a client in an orderly or abortive way.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/lobby/lobby_crypt.h"
#include "net/lobby/lobby_message.h"

// Plaintext images of the server's messages.
namespace lobby_wire {
std::string Le32(int32_t value);
std::string Name(const std::string& text);  // char[8]
std::string Answer(const char* tag, bool ok, const char* code);
std::string Player(uint8_t action, int32_t id, const std::string& name);
std::string Chat(const std::string& text, int32_t senderId, const std::string& senderName);
struct Race {
    int32_t id = 0;
    uint32_t hostAddress = 0;
    int32_t hostPort = 0;
    uint8_t state = 0;
    int32_t ownerId = 0;
    std::string name;
    std::string password;
    std::vector<std::pair<int32_t, std::string>> members;
};
std::string RaceMessage(uint8_t action, const Race& race);
// A frame as the server sends it: the length word and the ciphertext of the plaintext.
std::string Frame(lobby::CCrypt& crypt, const std::string& plaintext);
}  // namespace lobby_wire

class LobbyTestServer {
public:
    struct Received {
        int client;  // in the order the connections were accepted, from 0
        std::string tag;
        std::string body;
    };

    explicit LobbyTestServer(uint16_t port = 0);
    ~LobbyTestServer();
    LobbyTestServer(const LobbyTestServer&) = delete;
    LobbyTestServer& operator=(const LobbyTestServer&) = delete;

    uint16_t Port() const { return port_; }

    // Each waits up to five seconds.
    bool WaitFor(const std::string& tag, size_t count = 1);
    bool WaitForClients(size_t count);
    bool WaitForClosed(int client);
    std::vector<Received> Messages();

    // The default answers.
    void SetCapacity(size_t players);
    void SetBanned(bool banned);  // "stup" refused with "ADDR"
    void SetRaceCapacity(size_t members);
    // Every later answer to `tag` is this one instead, and nothing else follows it.
    void SetAnswer(const std::string& tag, bool ok, const std::string& code);
    // Every later `tag` is recorded and left unanswered.
    void SetUnanswered(const std::string& tag);
    // Sends "race" 5 to everyone.
    void SetRaceState(int32_t raceId, uint8_t state);

    // The frame of a message as this server sends it.
    std::string Frame(const std::string& plaintext);
    void Send(int client, const std::string& plaintext);
    void SendRaw(int client, const std::string& bytes);
    void Close(int client, bool abortive);

private:
    struct Client;

    void Loop();
    void Accept();
    void ReceiveFrom(Client& client);
    void Handle(Client& client, const CLobbyMessage& message);
    void OnStup(Client& client, const std::string& body);
    void OnEnter(Client& client, int32_t raceId, const std::string& password);
    void Drop(Client& client, bool abortive);
    void SendTo(Client& client, const std::string& plaintext);
    void SendToAll(const std::string& plaintext);
    void Wake();

    lobby::CCrypt crypt_;
    int listener_ = -1;
    int wake_ = -1;
    uint16_t port_ = 0;

    std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<Received> received_;
    std::map<int32_t, lobby_wire::Race> races_;
    std::map<std::string, std::pair<bool, std::string>> answers_;
    std::vector<std::string> unanswered_;
    size_t capacity_ = 8;
    size_t raceCapacity_ = 8;
    bool banned_ = false;
    int32_t nextPlayerId_ = 1;
    int32_t nextRaceId_ = 1;
    std::thread thread_;
};

// The lobby client: one connection to the lobby server, run by a worker thread. The main
// thread polls the attempt, reads the lobby data through copies and sends chat, create and
// enter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/lobby/lobby_crypt.h"
#include "net/lobby/lobby_data.h"
#include "net/lobby/lobby_message.h"
#include "net/lobby/lobby_thread.h"

class CLobbyClient {
public:
    CLobbyClient(const std::string& host, int32_t port, int32_t version,
                 const std::string& playerName);
    ~CLobbyClient();
    CLobbyClient(const CLobbyClient&) = delete;
    CLobbyClient& operator=(const CLobbyClient&) = delete;

    bool IsAttemptFinished();
    // The data of a connected client; a client whose attempt failed is stopped and gives null.
    // Only once the attempt has finished.
    CLobbyData* GetData();
    // Ends the connection and waits for the worker; the status then holds its result.
    void Stop();
    int32_t GetStatus() const { return status_; }

    void SendChat(const std::string& text);  // at most 64 bytes go
    void SendCreateRace(int32_t racePort, const std::string& password);
    void SendEnterRace(int32_t raceId, const std::string& password);

private:
    void Send(const char* tag, const CLobbyItem& item);

    std::unique_ptr<CLobbyThread> thread_;
    bool failed_ = false;
    int32_t status_ = lobby::kStatusOk;
    std::unique_ptr<lobby::CCrypt> crypt_;
    std::unique_ptr<CLobbyMessageWriter> writer_;
};

// The lobby connection of the current network race, or null when it did not come through the
// lobby.
extern CLobbyClient* g_lobbyClient;

// Stops and deletes the lobby connection, if there is one.
void ReleaseLobbyClient();

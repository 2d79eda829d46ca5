// The lobby client's worker: resolves the server, connects, sends "stup", then receives and
// applies messages until the connection ends.
#pragma once

#include <cstdint>
#include <string>

#include "net/lobby/lobby_data.h"
#include "net/lobby/lobby_message.h"
#include "platform/net/tcp_socket.h"
#include "platform/sync/sync.h"

namespace lobby {
// Status codes of a connection attempt.
constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusCipher = 1;
constexpr int32_t kStatusConnect = 2;
constexpr int32_t kStatusLookup = 3;
constexpr int32_t kStatusSendReceive = 4;
constexpr int32_t kStatusServerClosed = 5;
}  // namespace lobby

class CLobbyThread {
public:
    CLobbyThread(std::string host, int32_t port, int32_t version, std::string playerName);
    ~CLobbyThread();
    CLobbyThread(const CLobbyThread&) = delete;
    CLobbyThread& operator=(const CLobbyThread&) = delete;

    void Start();
    void Join();

    // Main thread: sends the writer's frame; a failure sets status 4 and ends the connection.
    void Send(const CLobbyMessageWriter& writer);
    // Ends the connection from this side; a blocked connect or receive returns at once.
    void CloseSocket();

    bool IsAttemptFinished();
    bool IsConnected();
    int32_t GetStatus();
    CLobbyData& Data() { return data_; }

private:
    int Run();
    // Marks the attempt finished; a status of 0 leaves the status as it is.
    void Finish(int32_t status);
    // Ends a failed start after the socket was made: closes it and finishes the attempt.
    int EndStart(int32_t status);
    bool ClosedLocally();

    platform::CriticalSection lock_;  // guards the fields down to status_
    bool connected_ = false;          // the attempt reached the receive loop, socket still open
    bool closedLocally_ = false;
    bool attemptFinished_ = false;
    int32_t status_ = lobby::kStatusOk;

    platform::TcpSocket socket_;
    std::string host_;
    int32_t port_;
    int32_t version_;
    std::string playerName_;
    CLobbyData data_;
    platform::WorkerThread thread_;
};

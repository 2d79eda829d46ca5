/*
 * Keeps an encrypted connection to the lobby server on a worker thread and applies what arrives to
 * data_. Run creates the cipher, looks up the host, connects and sends the "stup" frame, and only
 * then reports the connection and enters the receive loop. Meanwhile the main thread polls the
 * flags and status and sends through Send, with lock_ guarding what both sides share. CloseSocket
 * records that the end came from this side, so that Run can tell a wanted end from a failure.
 */
#include "net/lobby/lobby_thread.h"

#include <cerrno>
#include <memory>

#include "net/lobby/lobby_dispatch.h"
#include "net/lobby/lobby_keys.h"
#include "net/network_log.h"

CLobbyThread::CLobbyThread(std::string host, int32_t port, int32_t version, std::string playerName)
    : host_(std::move(host)), port_(port), version_(version), playerName_(std::move(playerName)) {}

// The shutdown must come before the join: it wakes Run from a blocked receive, which could
// otherwise wait for the server without end. The join keeps the members alive until Run has left
// them.
CLobbyThread::~CLobbyThread() {
    CloseSocket();
    Join();
}

void CLobbyThread::Start() {
    thread_.Start([this] { Run(); });
}

void CLobbyThread::Join() {
    thread_.Join();
}

bool CLobbyThread::IsAttemptFinished() {
    platform::SingleLock hold(lock_);
    return attemptFinished_;
}

// Tells a live connection from a finished attempt: after a failed start IsAttemptFinished is true
// while this stays false.
bool CLobbyThread::IsConnected() {
    platform::SingleLock hold(lock_);
    return attemptFinished_ && connected_;
}

int32_t CLobbyThread::GetStatus() {
    platform::SingleLock hold(lock_);
    return status_;
}

bool CLobbyThread::ClosedLocally() {
    platform::SingleLock hold(lock_);
    return closedLocally_;
}

// Both fields change under one hold of the lock, so whoever sees the attempt finished also finds
// its status in place.
void CLobbyThread::Finish(int32_t status) {
    platform::SingleLock hold(lock_);
    attemptFinished_ = true;
    if (status != lobby::kStatusOk) status_ = status;
}

int CLobbyThread::EndStart(int32_t status) {
    socket_.Close();
    Finish(status);
    return 1;
}

void CLobbyThread::CloseSocket() {
    platform::SingleLock hold(lock_);
    closedLocally_ = true;
    connected_ = false;
    // Only shuts the socket down. Run closes it once its blocked call has returned.
    socket_.Shutdown();
}

void CLobbyThread::Send(const CLobbyMessageWriter& writer) {
    bool connected;
    {
        // The flag is copied and the lock released before sending, since a slow send would
        // otherwise hold up Run and the status polls.
        platform::SingleLock hold(lock_);
        connected = connected_;
    }
    // Sending without a connection takes the same path as a failed send, with ENOTCONN as the
    // error.
    const int error = connected ? socket_.SendAll(writer.Frame(), writer.SendLength()) : ENOTCONN;
    if (!error) return;
    {
        platform::SingleLock hold(lock_);
        // Set here because CloseSocket below marks the end as local, and Run then records no
        // status of its own.
        status_ = lobby::kStatusSendReceive;
    }
    WriteNetworkLog("Lobby send error occured. (%d)\n", error);
    CloseSocket();
}

int CLobbyThread::Run() {
    WriteNetworkLog("Lobby thread starting...\n");
    std::unique_ptr<lobby::CCrypt> crypt;
    try {
        crypt = std::make_unique<lobby::CCrypt>(lobby::LobbyPassword(), lobby::LobbySendIv(),
                                                lobby::LobbyReceiveIv());
    } catch (const lobby::CCrypt::CInitException& e) {
        WriteNetworkLog("Lobby thread create crypt failed. (%d)\n", e.Result());
        Finish(lobby::kStatusCipher);
        return 1;
    }

    uint32_t address = 0;
    if (int error = platform::ResolveHost(host_.c_str(), address)) {
        WriteNetworkLog("Lobby thread gethostbyname failed. (%d)\n", error);
        Finish(lobby::kStatusLookup);
        return 1;
    }

    // A start cut short by Stop is no failure of the connection: neither logged nor recorded.
    if (int error = socket_.Connect(address, uint16_t(port_))) {
        const bool local = ClosedLocally();
        if (!local) WriteNetworkLog("Lobby thread connect failed. (%d)\n", error);
        return EndStart(local ? lobby::kStatusOk : lobby::kStatusConnect);
    }

    CLobbyMessageWriter writer(*crypt);
    writer.Begin("stup");
    writer.Put(CLobbyValueNameItem(version_, playerName_));
    try {
        writer.Finish();
    } catch (const lobby::CCrypt::CEncryptException& e) {
        WriteNetworkLog("Lobby thread first encrypt failed. (%d)\n", e.Result());
        return EndStart(lobby::kStatusCipher);
    }
    if (int error = socket_.SendAll(writer.Frame(), writer.SendLength())) {
        const bool local = ClosedLocally();
        if (!local) WriteNetworkLog("Lobby thread first send failed. (%d)\n", error);
        return EndStart(local ? lobby::kStatusOk : lobby::kStatusSendReceive);
    }

    {
        platform::SingleLock hold(lock_);
        attemptFinished_ = true;
        // CloseSocket may have run since the connect. Setting plain true would then report a
        // connection that is already shut down.
        connected_ = !closedLocally_;
    }

    CLobbyMessageReader reader(*crypt);
    CLobbyMessage message;
    long got = 0;
    int error = 0;
    bool decryptEnd = false;
    for (;;) {
        got = socket_.Receive(reader.WritePosition(), reader.Remaining(), error);
        // Zero means that the server closed the connection, a negative value that the receive
        // failed. The code after the loop relies on this difference.
        if (got <= 0) break;
        LobbyFrame frame;
        try {
            frame = reader.OnReceived(message, uint32_t(got));
        } catch (const lobby::CCrypt::CDecryptException& e) {
            {
                platform::SingleLock hold(lock_);
                status_ = lobby::kStatusCipher;
            }
            WriteNetworkLog("Lobby thread decrypt error occured. (%d)\n", e.Result());
            decryptEnd = true;
            break;
        }
        if (frame == LobbyFrame::kMessage) {
            const LobbyDispatchResult result = DispatchLobbyMessage(message, data_);
            if (result.malformed) frame = LobbyFrame::kMalformed;
            if (result.stupRefusal) {
                platform::SingleLock hold(lock_);
                // A refusal does not leave the loop: the status is kept and receiving goes on
                // until the connection ends.
                status_ = result.stupRefusal;
            }
        }
        if (frame == LobbyFrame::kMalformed) {
            // What breaks the frame limits is not used: the connection ends as a receive error.
            got = -1;
            error = EBADMSG;
            break;
        }
    }

    if (!decryptEnd && !ClosedLocally()) {
        const bool failed = got < 0;
        {
            platform::SingleLock hold(lock_);
            // The first cause wins: a refusal or send error already stored is not overwritten by
            // the close that follows it.
            if (status_ == lobby::kStatusOk)
                status_ = failed ? lobby::kStatusSendReceive : lobby::kStatusServerClosed;
        }
        if (failed)
            WriteNetworkLog("Lobby thread recv error occured. (%d)\n", error);
        else
            WriteNetworkLog("Lobby thread socket closed by server.\n");
    }
    {
        platform::SingleLock hold(lock_);
        // Cleared before the close, so that a later Send reports ENOTCONN instead of using a
        // closed socket.
        connected_ = false;
    }
    socket_.Close();
    WriteNetworkLog("Lobby thread finishing...\n");
    crypt->Close();
    return 0;
}

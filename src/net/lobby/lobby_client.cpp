/*
 * Owns the worker thread, cipher and message writer of one lobby connection and turns the main
 * thread's requests into encrypted messages. The constructor starts the worker at once; the caller
 * polls IsAttemptFinished and then takes the data with GetData. Stop ends the worker and keeps its
 * last status, and once it has run the public send calls do nothing.
 */
#include "net/lobby/lobby_client.h"

#include "net/lobby/lobby_keys.h"
#include "net/network_log.h"

CLobbyClient* g_lobbyClient = nullptr;

void ReleaseLobbyClient() {
    if (!g_lobbyClient) return;
    g_lobbyClient->Stop();
    delete g_lobbyClient;
    g_lobbyClient = nullptr;
}

namespace {

bool IsCp932Lead(uint8_t byte) {
    // 0xa0 to 0xdf are single bytes in this code page, the half-width katakana among them.
    return (byte >= 0x81 && byte <= 0x9f) || byte >= 0xe0;
}

// The longest start of the text within `limit` bytes that splits no two-byte character.
size_t Cp932Cut(const std::string& text, size_t limit) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t width = IsCp932Lead(uint8_t(text[at])) ? 2 : 1;
        if (at + width > limit) break;
        at += width;
    }
    // A lead byte at the very end counts as two and takes the position one past the text.
    return std::min(at, text.size());
}

}  // namespace

CLobbyClient::CLobbyClient(const std::string& host, int32_t port, int32_t version,
                           const std::string& playerName) {
    WriteNetworkLog("Lobby creating...\n");
    try {
        crypt_ = std::make_unique<lobby::CCrypt>(lobby::LobbyPassword(), lobby::LobbySendIv(),
                                                 lobby::LobbyReceiveIv());
    } catch (const lobby::CCrypt::CInitException& e) {
        WriteNetworkLog("Lobby create crypt error. (%d)\n", e.Result());
        status_ = lobby::kStatusCipher;
        failed_ = true;
        return;
    }
    writer_ = std::make_unique<CLobbyMessageWriter>(*crypt_);
    thread_ = std::make_unique<CLobbyThread>(host, port, version, playerName);
    thread_->Start();
}

CLobbyClient::~CLobbyClient() {
    // The worker is ended first, then the writer goes before the cipher it was built on.
    Stop();
    writer_.reset();
    if (crypt_) crypt_->Close();
}

bool CLobbyClient::IsAttemptFinished() {
    return failed_ || !thread_ || thread_->IsAttemptFinished();
}

CLobbyData* CLobbyClient::GetData() {
    if (!thread_) return nullptr;
    if (thread_->IsConnected()) return &thread_->Data();
    // Called while the attempt is still running, this would cut it off.
    Stop();
    return nullptr;
}

void CLobbyClient::Stop() {
    if (!thread_) return;
    thread_->CloseSocket();
    thread_->Join();
    // Taken after the worker has ended, so its last word is in it.
    status_ = thread_->GetStatus();
    thread_.reset();
}

void CLobbyClient::SendChat(const std::string& text) {
    if (!thread_ || text.empty()) return;
    // With the limit of 64, 63 single bytes followed by a two-byte character are cut to 63, since
    // the pair would reach 65.
    Send("chat", CLobbyChatTextItem(text.substr(0, Cp932Cut(text, lobby::kLobbyChatMax))));
}

void CLobbyClient::SendCreateRace(int32_t racePort, const std::string& password) {
    if (thread_) Send("crte", CLobbyValueNameItem(racePort, password));
}

void CLobbyClient::SendEnterRace(int32_t raceId, const std::string& password) {
    if (thread_) Send("entr", CLobbyValueNameItem(raceId, password));
}

void CLobbyClient::Send(const char* tag, const CLobbyItem& item) {
    writer_->Begin(tag);
    writer_->Put(item);
    try {
        writer_->Finish();
    } catch (const lobby::CCrypt::CEncryptException& e) {
        WriteNetworkLog("Lobby encrypt error. (%d)\n", e.Result());
        Stop();
        // Stop has reset thread_, so going on would use a null pointer.
        return;
    }
    thread_->Send(*writer_);
}

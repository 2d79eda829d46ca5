// Lobby frames come from the network: any bytes must assemble, decrypt and dispatch without
// harm. The first byte picks the receive piece size; the rest is either a byte stream for the
// reader or, when the piece byte is odd, a plaintext handed straight to dispatch.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "net/lobby/lobby_dispatch.h"
#include "net/lobby/lobby_keys.h"
#include "net/lobby/lobby_message.h"

namespace {
std::filesystem::path g_folder;
}

// Unknown tags are logged: "network.log" goes to a folder of its own, removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vlmr-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 0;
    g_folder = pattern;
    std::filesystem::current_path(g_folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = data[0] / 2 + 1;
    const bool plaintext = data[0] & 1;
    ++data;
    --size;
    CLobbyData lobby;
    CLobbyMessage message;
    if (plaintext) {
        if (size < 4 || size > lobby::kLobbyBufferSize) return 0;
        message.Set(data, uint32_t(size));
        DispatchLobbyMessage(message, lobby);
        return 0;
    }
    lobby::CCrypt crypt(lobby::LobbyPassword(), lobby::LobbySendIv(), lobby::LobbyReceiveIv());
    CLobbyMessageReader reader(crypt);
    for (size_t at = 0; at < size;) {
        const size_t n = std::min({piece, size_t(reader.Remaining()), size - at});
        std::memcpy(reader.WritePosition(), data + at, n);
        at += n;
        try {
            if (reader.OnReceived(message, uint32_t(n)) == LobbyFrame::kMessage)
                DispatchLobbyMessage(message, lobby);
        } catch (const lobby::CCrypt::CDecryptException&) {
        }
    }
    return 0;
}

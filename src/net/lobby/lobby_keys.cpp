#include "net/lobby/lobby_keys.h"

namespace lobby {
namespace {

// A build setting (VLMR_LOBBY_PASSWORD); the server derives the same key from it.
constexpr char kPassword[] = VLMR_LOBBY_PASSWORD;
constexpr uint8_t kSendIv[8] = {0x3a, 0x91, 0x5e, 0xc7, 0x02, 0x6d, 0xb4, 0x18};
constexpr uint8_t kReceiveIv[8] = {0xe5, 0x27, 0x80, 0x4f, 0xd9, 0x13, 0x6a, 0xbc};

}  // namespace

const char* LobbyPassword() {
    return kPassword;
}
const uint8_t (&LobbySendIv())[8] {
    return kSendIv;
}
const uint8_t (&LobbyReceiveIv())[8] {
    return kReceiveIv;
}

}  // namespace lobby

// The secret every lobby client and the lobby server share. Never logged.
#pragma once

#include <cstdint>

namespace lobby {

const char* LobbyPassword();
// The IV of everything a client sends, and of everything it receives.
const uint8_t (&LobbySendIv())[8];
const uint8_t (&LobbyReceiveIv())[8];

}  // namespace lobby

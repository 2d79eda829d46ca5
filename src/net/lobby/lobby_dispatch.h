// Applies one received lobby message to the client's data.
#pragma once

#include <cstdint>

#include "net/lobby/lobby_data.h"
#include "net/lobby/lobby_message.h"

struct LobbyDispatchResult {
    bool malformed = false;   // its fields reach past the body: not used
    int32_t stupRefusal = 0;  // 6 to 9 when the server refused "stup"
};

LobbyDispatchResult DispatchLobbyMessage(CLobbyMessage& message, CLobbyData& data);

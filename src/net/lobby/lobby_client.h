// The lobby connection (stand-in until the lobby client lands: no lobby yet).
#pragma once

class CLobbyClient;

// The lobby connection of the current network race, or null when it did not come through the
// lobby.
extern CLobbyClient* g_lobbyClient;

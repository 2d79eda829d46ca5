#include "net/lobby/lobby_client.h"

CLobbyClient* g_lobbyClient = nullptr;

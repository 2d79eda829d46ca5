// The lobby screen: meets other players through the lobby server, chats, and creates or
// enters races, which lead on to the host and join screens.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/widgets/list_menu.h"
#include "net/lobby/lobby_data.h"

enum LobbyState : int32_t {
    kLobbyConnecting = -2,
    kLobbyMenu = -1,
    kLobbyCreate = 0,
    kLobbyEntry = 1,
    kLobbyChat = 2,
    kLobbyHelp = 3,
    kLobbyLeaving = 4,
    kLobbyError = 5,
};

enum LobbyError : int32_t {
    kLobbyErrorCipher = 1,
    kLobbyErrorConnect = 2,
    kLobbyErrorLookup = 3,
    kLobbyErrorSendReceive = 4,
    kLobbyErrorDisconnect = 5,
    kLobbyErrorServerFull = 6,
    kLobbyErrorAddress = 7,
    kLobbyErrorVersion = 8,
    kLobbyErrorUnknown = 9,
    kLobbyErrorCreate = 10,
    kLobbyErrorNoRace = 11,
    kLobbyErrorStarted = 12,
    kLobbyErrorRaceFull = 13,
    kLobbyErrorPassword = 14,
    kLobbyErrorEntry = 15,
    kLobbyErrorTimeOut = 16,
};

struct CLobbyScene {
    int32_t ownId = -1;
    std::vector<CLobbyChatLine> chat;  // newest first
    std::vector<CLobbyRace> races;     // ascending ids
    std::vector<CLobbyPlayer> players;
    int32_t fontGroup = -1;
    CListMenu menu{true};
    float slideA = 0, slideB = 0;
    int32_t selectedRace = 0;
    int32_t raceCursor = -1;  // -1: the head row
    int32_t firstRow = 0;
    int32_t repeatCount = 0;
    uint32_t highlight = 0x80FFFFFF;
    int32_t state = kLobbyConnecting;
    int32_t subStep = 0;
    int32_t frames = 0;
    int32_t fontHeight = 12;
    int32_t errorCode = 0;
    uint32_t fadeColour = 0x00F0F0F0;
    bool keepClient = false;
    int32_t createdRace = lobby::kNoRace;
    int32_t enteredRace = lobby::kNoRace;
    int32_t nextScene = -1;  // none chosen yet
};

extern CLobbyScene g_lobbyScene;
extern const char* const g_lobbyErrorTexts[17];

void LobbySceneInit();
void LobbySceneUpdate();
void LobbySceneExit();
void LobbySceneDraw();

// 0 nothing, 1 a race was chosen, 2 cancelled.
int LobbyUpdateRaceList();
// True when the chat mode is over.
bool LobbyUpdateChat();

void LobbyDrawStatus(const char* text, int32_t x, int32_t y, bool busy);
void LobbyDrawHelp();
void LobbyDrawPlayersList();
void LobbyDrawChatLog();
void LobbyDrawRaceList();
// The first visible race row for the cursor with 13 rows shown.
int32_t LobbyFirstVisibleRow(int32_t cursor, int32_t first, int32_t rows);
// The line height for the font height; the chat log's is tighter at large fonts.
int32_t LobbyLineHeight(int32_t fontHeight, bool chatLog);

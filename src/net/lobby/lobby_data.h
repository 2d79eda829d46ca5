// What the lobby client knows: players, races, chat lines and this client's own standing. The
// worker thread applies messages; the main thread reads values and takes copies, never the
// lists themselves.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "net/lobby/lobby_items.h"
#include "platform/sync/sync.h"

struct CLobbyRace {
    int32_t id = 0;
    uint32_t hostAddress = 0;  // as on the wire
    int32_t state = 0;
    int32_t ownerId = 0;
    std::string name;
    std::vector<CLobbyPlayer> members;
    bool operator==(const CLobbyRace&) const = default;
};

struct CLobbyChatLine {
    int32_t senderId = 0;
    std::string senderName;
    std::string text;
    bool operator==(const CLobbyChatLine&) const = default;
};

struct CLobbyHostAddress {
    uint32_t address = 0;
    int32_t port = 0;
};

namespace lobby {
constexpr size_t kLobbyChatLines = 256;
constexpr int32_t kNoRace = -1;
constexpr int32_t kRaceNone = -2;      // "NONE": no such race
constexpr int32_t kRaceStarted = -3;   // "RACE"
constexpr int32_t kRaceFull = -4;      // "FULL"
constexpr int32_t kRacePassword = -5;  // "PASS"
constexpr int32_t kRaceRefused = -6;   // any other refusal
}  // namespace lobby

class CLobbyData {
public:
    int32_t GetOwnId();
    int32_t GetCreatedRace();
    int32_t GetEnteredRace();
    CLobbyHostAddress GetHostAddress();
    void ClearCreateError();
    void ClearEnterError();

    // Copies, in ascending id order; chat lines newest first.
    std::vector<CLobbyPlayer> GetPlayers();
    std::vector<CLobbyRace> GetRaces();
    std::vector<CLobbyChatLine> GetChatLines(size_t n);

    void OnChat(const CLobbyChatLineItem& line);
    void OnPlayer(const CLobbyPlayerItem& player);
    void OnRace(const CLobbyRaceItem& race);
    void OnCreateResult(const CLobbyAnswerItem& answer);
    void OnEnterResult(const CLobbyAnswerItem& answer);

private:
    template <class T>
    T Locked(const T& field) {
        platform::SingleLock hold(lock_);
        return field;
    }
    void UpdateRace(const CLobbyRaceItem& race);

    platform::CriticalSection lock_;
    std::map<int32_t, CLobbyPlayer> players_;
    std::map<int32_t, CLobbyRace> races_;
    std::deque<CLobbyChatLine> chat_;
    int32_t ownId_ = -1;
    int32_t createdRace_ = lobby::kNoRace;
    int32_t enteredRace_ = lobby::kNoRace;
    CLobbyHostAddress host_;
};

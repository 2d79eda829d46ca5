/*
 * Keeps the client's view of the lobby: its own id, the players, races and chat, and the outcome
 * of creating or entering a race. The methods that take message items apply what the server
 * reports, and the getters hand out copies, so a caller can go through a list while new messages
 * change the original. Success in creating or entering is read from race messages; the answer
 * messages matter only when they refuse.
 */
#include "net/lobby/lobby_data.h"

#include <algorithm>

#include "net/network_log.h"

namespace {

CLobbyRace RaceOf(const CLobbyRaceItem& item) {
    return {item.id, item.hostAddress, item.state, item.ownerId, item.name, item.members};
}

bool IsMember(const CLobbyRaceItem& race, int32_t id) {
    return std::any_of(race.members.begin(), race.members.end(),
                       [id](const CLobbyPlayer& member) { return member.id == id; });
}

// A race host must be somewhere a peer can connect to.
bool IsReachableHost(uint32_t address, int32_t port) {
    // The dotted form's first number sits in the lowest byte. 224 to 239 are multicast addresses,
    // which name no single host.
    const uint32_t first = address & 0xff;  // the first number of the dotted form
    if (address == 0 || address == 0xffffffffu || (first >= 224 && first <= 239)) return false;
    return port >= 1 && port <= 65535;
}

}  // namespace

int32_t CLobbyData::GetOwnId() {
    return Locked(ownId_);
}

int32_t CLobbyData::GetCreatedRace() {
    return Locked(createdRace_);
}

int32_t CLobbyData::GetEnteredRace() {
    return Locked(enteredRace_);
}

CLobbyHostAddress CLobbyData::GetHostAddress() {
    return Locked(host_);
}

void CLobbyData::ClearCreateError() {
    platform::SingleLock hold(lock_);
    // Only a negative value, an error, is reset; the id of a created race stays.
    if (createdRace_ < 0) createdRace_ = lobby::kNoRace;
}

void CLobbyData::ClearEnterError() {
    platform::SingleLock hold(lock_);
    if (enteredRace_ < 0) enteredRace_ = lobby::kNoRace;
}

std::vector<CLobbyPlayer> CLobbyData::GetPlayers() {
    platform::SingleLock hold(lock_);
    std::vector<CLobbyPlayer> copy;
    for (const auto& [id, player] : players_) copy.push_back(player);
    return copy;
}

std::vector<CLobbyRace> CLobbyData::GetRaces() {
    platform::SingleLock hold(lock_);
    std::vector<CLobbyRace> copy;
    for (const auto& [id, race] : races_) copy.push_back(race);
    return copy;
}

std::vector<CLobbyChatLine> CLobbyData::GetChatLines(size_t n) {
    platform::SingleLock hold(lock_);
    return {chat_.begin(), chat_.begin() + std::min(n, chat_.size())};
}

void CLobbyData::OnChat(const CLobbyChatLineItem& line) {
    platform::SingleLock hold(lock_);
    // Newest first, so GetChatLines(n) gives the latest n lines and the drop at the back takes the
    // oldest.
    chat_.push_front({line.senderId, line.senderName, line.text});
    if (chat_.size() > lobby::kLobbyChatLines) chat_.pop_back();
}

void CLobbyData::OnPlayer(const CLobbyPlayerItem& player) {
    platform::SingleLock hold(lock_);
    switch (player.action) {
        case 1:
            // The first message with action 1 tells the client its own id; later ones leave it
            // alone.
            if (ownId_ == -1) ownId_ = player.id;
            [[fallthrough]];
        case 0:
            // A player already listed keeps the first entry, as try_emplace does not overwrite.
            players_.try_emplace(player.id, CLobbyPlayer{player.id, player.name});
            break;
        case 2:
            players_.erase(player.id);
            break;
        default:
            break;
    }
}

void CLobbyData::OnRace(const CLobbyRaceItem& race) {
    bool refusedHost = false;
    {
        platform::SingleLock hold(lock_);
        switch (race.action) {
            case 1:
                // The client's own race is recognised by its owner, so the own id must have
                // arrived before.
                if (race.ownerId == ownId_) {
                    createdRace_ = race.id;
                    host_ = {race.hostAddress, race.hostPort};
                }
                [[fallthrough]];
            case 0:
                races_.try_emplace(race.id, RaceOf(race));
                break;
            case 2:
                // Finding the own id among the members is what marks the entry as done. The host
                // address is taken only if it is usable; otherwise the entry counts as refused,
                // though the race list is still updated.
                if (IsMember(race, ownId_)) {
                    if (IsReachableHost(race.hostAddress, race.hostPort)) {
                        enteredRace_ = race.id;
                        host_ = {race.hostAddress, race.hostPort};
                    } else {
                        enteredRace_ = lobby::kRaceRefused;
                        refusedHost = true;
                    }
                }
                UpdateRace(race);
                break;
            case 3:
                // Forgets the entered race once its member list no longer holds this player; the
                // owner is exempt.
                if (enteredRace_ == race.id && race.ownerId != ownId_ && !IsMember(race, ownId_))
                    enteredRace_ = lobby::kNoRace;
                UpdateRace(race);
                break;
            case 4:
                if (createdRace_ == race.id)
                    createdRace_ = lobby::kNoRace;
                else if (enteredRace_ == race.id)
                    enteredRace_ = lobby::kNoRace;
                races_.erase(race.id);
                break;
            case 5:
                UpdateRace(race);
                break;
            default:
                break;
        }
    }
    // Logged outside the data lock: the log has a lock of its own.
    if (refusedHost) WriteNetworkLog("Lobby race host unusable. (%d)\n", race.id);
}

// Called with lock_ held. A race that is not in the list is ignored, not added; only actions 0 and
// 1 add one.
void CLobbyData::UpdateRace(const CLobbyRaceItem& race) {
    auto found = races_.find(race.id);
    if (found != races_.end()) found->second = RaceOf(race);
}

void CLobbyData::OnCreateResult(const CLobbyAnswerItem& answer) {
    platform::SingleLock hold(lock_);
    // A yes changes nothing here: createdRace_ is set when OnRace sees the new race.
    if (!answer.ok) createdRace_ = lobby::kRaceRefused;
}

void CLobbyData::OnEnterResult(const CLobbyAnswerItem& answer) {
    // A yes is left to OnRace, whose action 2 message brings the host address as well.
    if (answer.ok) return;
    int32_t result = lobby::kRaceRefused;
    if (answer.CodeIs("NONE"))
        result = lobby::kRaceNone;
    else if (answer.CodeIs("RACE"))
        result = lobby::kRaceStarted;
    else if (answer.CodeIs("FULL"))
        result = lobby::kRaceFull;
    else if (answer.CodeIs("PASS"))
        result = lobby::kRacePassword;
    platform::SingleLock hold(lock_);
    enteredRace_ = result;
}

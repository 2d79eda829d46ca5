// The peer's control messages, sent reliably on channel 0: a guest's join, the host's answer
// (the roster or a refusal) and the roster's later changes. Decoding takes only whole,
// well-formed messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::peer_control {

constexpr uint32_t kMagic = 0x504D4C56;  // "VLMP"
constexpr uint16_t kVersion = 1;

enum class Type : uint8_t { Join = 1, Roster = 2, Refuse = 3, PlayerJoined = 4, PlayerLeft = 5 };
enum class Refusal : uint8_t { Full = 1, WrongGame = 2, BadName = 3 };

struct Player {
    uint32_t id;
    uint8_t channel;  // the data channel its packets travel on, 1 to 8
    std::string name;
};

struct Message {
    Type type = Type::Join;
    uint32_t magic = 0;
    uint16_t version = 0;
    uint8_t guid[16] = {};
    std::string name;              // join
    uint32_t yourId = 0;           // roster
    bool migrate = false;          // roster
    std::vector<Player> players;   // roster (host first), or the one player joined
    uint32_t leftId = 0;           // player left
    Refusal refusal = Refusal::Full;
};

std::vector<uint8_t> EncodeJoin(const uint8_t guid[16], const std::string& name);
std::vector<uint8_t> EncodeRoster(uint32_t yourId, bool migrate, const std::vector<Player>& players);
std::vector<uint8_t> EncodeRefuse(Refusal refusal);
std::vector<uint8_t> EncodePlayerJoined(const Player& player);
std::vector<uint8_t> EncodePlayerLeft(uint32_t id);

// Ids are 1 to 2^31 - 1, names 1 to 16 bytes without a zero, rosters 1 to 8 players.
bool Decode(const uint8_t* data, size_t size, Message& message);

}  // namespace platform::peer_control

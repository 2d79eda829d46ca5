/*
 * Turns the session's control messages into byte strings and back. Each encoder writes a type byte
 * and then its fields in a fixed order with no padding, and Decode reads the same order through a
 * Reader that keeps the position. A change to one side's layout therefore needs the same change on
 * the other. The encoders check nothing; the limits on ids, channels, names and counts are
 * enforced on decoding.
 */
#include "platform/peer/peer_control.h"

#include <cstring>

#include "base/little_endian.h"

namespace platform::peer_control {

namespace {

constexpr size_t kMaxName = 16;
constexpr size_t kMaxPlayers = 8;

// Lowest byte first, to match LoadLe32 in the reader: 0x504D4C56 goes out as 56 4C 4D 50.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

// The length travels in one byte and isn't checked here; a name that is empty or over 16 bytes
// makes the receiver reject the whole message.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

void PutPlayer(std::vector<uint8_t>& out, const Player& player) {
    Put32(out, player.id);
    out.push_back(player.channel);
    PutName(out, player.name);
}

// Reads forward; any read past the end fails the whole message.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Byte(uint8_t& v) {
        // at_ never passes size_, so this subtraction can't wrap, whereas at_ + n could for a huge
        // n.
        if (size_ - at_ < 1) return false;
        v = data_[at_++];
        return true;
    }
    bool Word(uint32_t& v) {
        if (size_ - at_ < 4) return false;
        v = LoadLe32(data_ + at_);
        at_ += 4;
        return true;
    }
    bool Bytes(uint8_t* out, size_t n) {
        if (size_ - at_ < n) return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    bool Name(std::string& name) {
        uint8_t length;
        if (!Byte(length) || length == 0 || length > kMaxName || size_ - at_ < length) return false;
        name.assign(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        // A zero inside would cut the name short wherever it is used as a C string.
        return name.find('\0') == std::string::npos;
    }
    bool Id(uint32_t& id) { return Word(id) && id != 0 && id < 0x80000000u; }
    bool Player(peer_control::Player& player) {
        return Id(player.id) && Byte(player.channel) && player.channel >= 1 && player.channel <= kMaxPlayers &&
               Name(player.name);
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeJoin(const uint8_t guid[16], const std::string& name) {
    std::vector<uint8_t> out{uint8_t(Type::Join)};
    Put32(out, kMagic);
    out.push_back(uint8_t(kVersion));
    out.push_back(uint8_t(kVersion >> 8));
    out.insert(out.end(), guid, guid + 16);
    PutName(out, name);
    return out;
}

// At most 183 bytes: 7 of header, then up to 8 players of 22 (id 4, channel 1, length 1, name 16).
std::vector<uint8_t> EncodeRoster(uint32_t yourId, bool migrate, const std::vector<Player>& players) {
    std::vector<uint8_t> out{uint8_t(Type::Roster)};
    Put32(out, yourId);
    out.push_back(migrate ? 1 : 0);
    out.push_back(uint8_t(players.size()));
    for (const Player& player : players) PutPlayer(out, player);
    return out;
}

std::vector<uint8_t> EncodeRefuse(Refusal refusal) { return {uint8_t(Type::Refuse), uint8_t(refusal)}; }

std::vector<uint8_t> EncodePlayerJoined(const Player& player) {
    std::vector<uint8_t> out{uint8_t(Type::PlayerJoined)};
    PutPlayer(out, player);
    return out;
}

std::vector<uint8_t> EncodePlayerLeft(uint32_t id) {
    std::vector<uint8_t> out{uint8_t(Type::PlayerLeft)};
    Put32(out, id);
    return out;
}

// On false, message may be partly filled and must not be used.
bool Decode(const uint8_t* data, size_t size, Message& message) {
    if (!data) return false;
    Reader in(data, size);
    uint8_t type;
    if (!in.Byte(type)) return false;
    // Clears what an earlier decode left, since each type sets just its own fields.
    message = Message{};
    message.type = Type(type);
    switch (message.type) {
    case Type::Join: {
        uint8_t v0, v1;
        if (!in.Word(message.magic) || !in.Byte(v0) || !in.Byte(v1) || !in.Bytes(message.guid, 16) ||
            !in.Name(message.name))
            return false;
        // Low byte first: 01 00 gives 1. Magic, version and guid are passed on uncompared, so the
        // caller has to match them.
        message.version = uint16_t(v0 | v1 << 8);
        break;
    }
    case Type::Roster: {
        uint8_t migrate, count;
        // The count is checked before the resize, so one byte from the network can't ask for more
        // than 8 entries.
        if (!in.Id(message.yourId) || !in.Byte(migrate) || migrate > 1 || !in.Byte(count) || count == 0 ||
            count > kMaxPlayers)
            return false;
        message.migrate = migrate != 0;
        message.players.resize(count);
        for (Player& player : message.players)
            if (!in.Player(player)) return false;
        break;
    }
    case Type::Refuse: {
        uint8_t refusal;
        // Checked before the cast, so refusal holds one of the named values.
        if (!in.Byte(refusal) || refusal < 1 || refusal > 3) return false;
        message.refusal = Refusal(refusal);
        break;
    }
    case Type::PlayerJoined:
        message.players.resize(1);
        if (!in.Player(message.players[0])) return false;
        break;
    case Type::PlayerLeft:
        if (!in.Id(message.leftId)) return false;
        break;
    default:
        return false;
    }
    // Leftover bytes fail the message too, so its length must fit its content exactly.
    return in.AtEnd();
}

}  // namespace platform::peer_control

/*
 * Converts the field groups to and from their packed little-endian bytes. Sizes are checked with
 * Fits before the bytes are touched, and the returned position lets the caller chain one group
 * behind another. A Read that returns null may already have filled some fields, so its item must
 * then be dropped.
 */
#include "net/lobby/lobby_items.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

namespace {

using lobby::kLobbyNameSize;

// Compares the room left instead of forming pos + n, which could point past the buffer. It needs
// pos <= end: a negative difference would turn into a huge size_t and pass.
bool Fits(const uint8_t* pos, const uint8_t* end, size_t n) {
    return size_t(end - pos) >= n;
}

// A name field ends at its first zero byte, or after all eight.
std::string ReadName(const uint8_t* pos) {
    const char* text = reinterpret_cast<const char*>(pos);
    return std::string(text, strnlen(text, kLobbyNameSize));
}

// The zeros pad a short name; one of eight bytes or more fills the field and has no closing zero.
void WriteName(uint8_t* pos, const std::string& name) {
    std::memset(pos, 0, kLobbyNameSize);
    std::memcpy(pos, name.data(), std::min<size_t>(name.size(), kLobbyNameSize));
}

int32_t ReadInt(const uint8_t* pos) {
    return int32_t(LoadLe32(pos));
}

}  // namespace

CLobbyTagItem::CLobbyTagItem(const char* text) {
    std::memcpy(tag, text, sizeof tag);
}

uint8_t* CLobbyTagItem::Write(uint8_t* pos, const uint8_t* end) const {
    if (!Fits(pos, end, sizeof tag)) return nullptr;
    std::memcpy(pos, tag, sizeof tag);
    return pos + sizeof tag;
}

const uint8_t* CLobbyTagItem::Read(const uint8_t* pos, const uint8_t* end) {
    if (!Fits(pos, end, sizeof tag)) return nullptr;
    std::memcpy(tag, pos, sizeof tag);
    return pos + sizeof tag;
}

bool CLobbyTagItem::Is(const char* expected) const {
    return std::memcmp(tag, expected, 4) == 0;
}

uint8_t* CLobbyChatTextItem::Write(uint8_t* pos, const uint8_t* end) const {
    // The limit of 64 also keeps the length within its one byte.
    if (text.empty() || text.size() > lobby::kLobbyChatMax || !Fits(pos, end, 1 + text.size()))
        return nullptr;
    *pos = uint8_t(text.size());
    std::memcpy(pos + 1, text.data(), text.size());
    return pos + 1 + text.size();
}

uint8_t* CLobbyValueNameItem::Write(uint8_t* pos, const uint8_t* end) const {
    if (!Fits(pos, end, 4 + kLobbyNameSize)) return nullptr;
    StoreLe32(pos, uint32_t(value));
    WriteName(pos + 4, name);
    return pos + 4 + kLobbyNameSize;
}

const uint8_t* CLobbyAnswerItem::Read(const uint8_t* pos, const uint8_t* end) {
    if (!Fits(pos, end, 1 + sizeof code)) return nullptr;
    ok = pos[0];
    std::memcpy(code, pos + 1, sizeof code);
    return pos + 1 + sizeof code;
}

bool CLobbyAnswerItem::CodeIs(const char* expected) const {
    return std::memcmp(code, expected, sizeof code) == 0;
}

const uint8_t* CLobbyChatLineItem::Read(const uint8_t* pos, const uint8_t* end) {
    if (!Fits(pos, end, 1)) return nullptr;
    const size_t n = pos[0];
    // With n = 5 the record takes 1 + 5 + 4 + 8 = 18 bytes.
    if (n > lobby::kLobbyChatMax || !Fits(pos, end, 1 + n + 4 + kLobbyNameSize)) return nullptr;
    text.assign(reinterpret_cast<const char*>(pos + 1), n);
    pos += 1 + n;
    senderId = ReadInt(pos);
    senderName = ReadName(pos + 4);
    return pos + 4 + kLobbyNameSize;
}

const uint8_t* CLobbyPlayerItem::Read(const uint8_t* pos, const uint8_t* end) {
    if (!Fits(pos, end, 5)) return nullptr;
    action = pos[0];
    id = ReadInt(pos + 1);
    pos += 5;
    // A departure returns before the name is read, so a reused item must not keep the old one.
    name.clear();
    if (action == 2) return pos;
    if (!Fits(pos, end, kLobbyNameSize)) return nullptr;
    name = ReadName(pos);
    return pos + kLobbyNameSize;
}

const uint8_t* CLobbyRaceItem::Read(const uint8_t* pos, const uint8_t* end) {
    if (!Fits(pos, end, 5)) return nullptr;
    action = pos[0];
    id = ReadInt(pos + 1);
    pos += 5;
    members.clear();
    // Only action, id and the emptied members are set here; the other fields keep their former
    // values.
    if (action == 4) return pos;
    constexpr size_t kFixed = 4 + 4 + 1 + 4 + kLobbyNameSize + 1;
    if (!Fits(pos, end, kFixed)) return nullptr;
    hostAddress = LoadLe32(pos);
    hostPort = ReadInt(pos + 4);
    state = pos[8] > 1 ? 1 : pos[8];
    ownerId = ReadInt(pos + 9);
    name = ReadName(pos + 13);
    const size_t count = pos[13 + kLobbyNameSize];
    pos += kFixed;
    constexpr size_t kMember = 4 + kLobbyNameSize;
    // The count byte can claim up to 255 members, or 3060 bytes, so the room is checked before one
    // is read.
    if (!Fits(pos, end, count * kMember)) return nullptr;
    for (size_t i = 0; i < count; ++i, pos += kMember)
        members.push_back({ReadInt(pos), ReadName(pos + 4)});
    return pos;
}

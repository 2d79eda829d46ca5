// The field groups of lobby messages. Each writes itself at a buffer position or reads itself
// from one and returns the position behind its fields; a group that travels one way only
// leaves the other direction alone. Reads never pass the end they are given: a group whose
// fields would reach beyond it returns null and is not used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

constexpr uint32_t kLobbyNameSize = 8;
constexpr uint32_t kLobbyChatMax = 64;

}  // namespace lobby

class CLobbyItem {
public:
    virtual ~CLobbyItem() = default;
    // Null when the fields do not fit before `end`.
    virtual uint8_t* Write(uint8_t* pos, const uint8_t* end) const = 0;
    virtual const uint8_t* Read(const uint8_t* pos, const uint8_t* end) = 0;
};

// The four tag characters.
class CLobbyTagItem : public CLobbyItem {
public:
    CLobbyTagItem() = default;
    explicit CLobbyTagItem(const char* tag);
    uint8_t* Write(uint8_t* pos, const uint8_t* end) const override;
    const uint8_t* Read(const uint8_t* pos, const uint8_t* end) override;
    bool Is(const char* tag) const;

    char tag[4] = {};
};

// An outgoing chat line: uint8 length and the text.
class CLobbyChatTextItem : public CLobbyItem {
public:
    explicit CLobbyChatTextItem(std::string text) : text(std::move(text)) {}
    uint8_t* Write(uint8_t* pos, const uint8_t* end) const override;
    const uint8_t* Read(const uint8_t* pos, const uint8_t*) override { return pos; }

    std::string text;  // 1 to 64 bytes
};

// "stup", "crte" and "entr": an int32 and a char[8].
class CLobbyValueNameItem : public CLobbyItem {
public:
    CLobbyValueNameItem(int32_t value, const std::string& name) : value(value), name(name) {}
    uint8_t* Write(uint8_t* pos, const uint8_t* end) const override;
    const uint8_t* Read(const uint8_t* pos, const uint8_t*) override { return pos; }

    int32_t value;
    std::string name;  // the first eight bytes travel
};

// The server's answer: uint8 ok and a four-character code.
class CLobbyAnswerItem : public CLobbyItem {
public:
    uint8_t* Write(uint8_t* pos, const uint8_t*) const override { return pos; }
    const uint8_t* Read(const uint8_t* pos, const uint8_t* end) override;
    bool CodeIs(const char* expected) const;

    uint8_t ok = 0;
    char code[4] = {};
};

// An incoming chat line.
class CLobbyChatLineItem : public CLobbyItem {
public:
    uint8_t* Write(uint8_t* pos, const uint8_t*) const override { return pos; }
    const uint8_t* Read(const uint8_t* pos, const uint8_t* end) override;

    std::string text;
    int32_t senderId = 0;
    std::string senderName;
};

// "plyr": a player came, is this client, or left (action 2 carries no name).
class CLobbyPlayerItem : public CLobbyItem {
public:
    uint8_t* Write(uint8_t* pos, const uint8_t*) const override { return pos; }
    const uint8_t* Read(const uint8_t* pos, const uint8_t* end) override;

    uint8_t action = 0;
    int32_t id = 0;
    std::string name;
};

struct CLobbyPlayer {
    int32_t id = 0;
    std::string name;
    bool operator==(const CLobbyPlayer&) const = default;
};

// "race": a race record (action 4 carries the id only).
class CLobbyRaceItem : public CLobbyItem {
public:
    uint8_t* Write(uint8_t* pos, const uint8_t*) const override { return pos; }
    const uint8_t* Read(const uint8_t* pos, const uint8_t* end) override;

    uint8_t action = 0;
    int32_t id = 0;
    uint32_t hostAddress = 0;  // the four wire bytes, first byte lowest
    int32_t hostPort = 0;
    int32_t state = 0;  // 0 or 1
    int32_t ownerId = 0;
    std::string name;
    std::vector<CLobbyPlayer> members;
};

// Lobby frames: a little-endian uint32 length and that many bytes of ciphertext, whose
// plaintext is a four-character tag and a body of at most 508 bytes.
#pragma once

#include <cstdint>

#include "net/lobby/lobby_crypt.h"
#include "net/lobby/lobby_items.h"

// A received message: its tag and the plaintext behind it.
class CLobbyMessage {
public:
    // The item reads itself at the read position, which then moves behind it. False when its
    // fields would reach past the body; nothing moves then.
    bool Get(CLobbyItem& item);
    void Set(const uint8_t* plaintext, uint32_t length);  // at least the four tag bytes

    CLobbyTagItem tag;
    uint8_t body[lobby::kLobbyBufferSize] = {};
    uint32_t bodyLength = 0;
    uint32_t readPosition = 0;
};

// One outgoing frame: Begin, a Put per field group, Finish, then send Frame()/SendLength().
class CLobbyMessageWriter {
public:
    explicit CLobbyMessageWriter(lobby::CCrypt& crypt) : crypt_(crypt) {}

    bool Begin(const char* tag);           // false while a message is open
    uint32_t Put(const CLobbyItem& item);  // bytes written; 0 when it does not fit
    // Encrypts the message in place; throws lobby::CCrypt::CEncryptException (the message is
    // closed either way).
    void Finish();

    const uint8_t* Frame() const { return frame_; }
    uint32_t SendLength() const { return sendLength_; }

private:
    lobby::CCrypt& crypt_;
    // The length word and the ciphertext, side by side as they go out.
    uint8_t frame_[4 + lobby::kLobbyBufferSize] = {};
    int32_t writePosition_ = -1;  // into the ciphertext field; -1 while no message is open
    uint32_t sendLength_ = 0;
};

enum class LobbyFrame { kPartial, kMessage, kMalformed };

// Puts frames together from received bytes. Receive at most Remaining() bytes at
// WritePosition(), then report them to OnReceived: no receive ever takes bytes of the next frame.
class CLobbyMessageReader {
public:
    explicit CLobbyMessageReader(lobby::CCrypt& crypt) : crypt_(crypt) {}

    uint8_t* WritePosition();
    uint32_t Remaining() const;
    // kMessage when `message` now holds a complete message; kMalformed for a frame longer than
    // 512 bytes or a plaintext without a whole tag. Throws lobby::CCrypt::CDecryptException.
    // Either failure leaves the reader expecting the next length word.
    LobbyFrame OnReceived(CLobbyMessage& message, uint32_t n);

private:
    lobby::CCrypt& crypt_;
    uint32_t length_ = 0;
    uint8_t lengthWord_[4] = {};
    uint8_t body_[lobby::kLobbyBufferSize] = {};
    bool haveLength_ = false;
    uint32_t writePosition_ = 0;
};

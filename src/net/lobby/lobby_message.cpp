/*
 * Frames, encrypts and reassembles lobby messages. The writer builds the plaintext behind the
 * length word and encrypts it there. The reader collects first the four length bytes, then the
 * ciphertext they announce, and decrypts it in place before handing it to the message, whose
 * records Get then takes out in sequence.
 */
#include "net/lobby/lobby_message.h"

#include <cstring>

#include "base/little_endian.h"

bool CLobbyMessage::Get(CLobbyItem& item) {
    const uint8_t* at = item.Read(body + readPosition, body + bodyLength);
    if (!at) return false;
    readPosition = uint32_t(at - body);
    return true;
}

void CLobbyMessage::Set(const uint8_t* plaintext, uint32_t length) {
    tag.Read(plaintext, plaintext + 4);
    bodyLength = length - 4;
    std::memcpy(body, plaintext + 4, bodyLength);
    readPosition = 0;
}

bool CLobbyMessageWriter::Begin(const char* tag) {
    if (writePosition_ >= 0) return false;
    StoreLe32(frame_, 0);
    writePosition_ = 0;
    Put(CLobbyTagItem(tag));
    return true;
}

uint32_t CLobbyMessageWriter::Put(const CLobbyItem& item) {
    if (writePosition_ < 0) return 0;
    uint8_t* start = frame_ + 4 + writePosition_;
    uint8_t* at = item.Write(start, frame_ + sizeof frame_);
    if (!at) return 0;
    // Moves only on success, so the message can go on without an item that did not fit.
    writePosition_ = int32_t(at - (frame_ + 4));
    return uint32_t(at - start);
}

void CLobbyMessageWriter::Finish() {
    if (writePosition_ < 0) return;
    const uint32_t plainLength = uint32_t(writePosition_);
    // Closed, with nothing to send, before Encrypt can throw.
    writePosition_ = -1;
    sendLength_ = 0;
    const uint32_t length = crypt_.Encrypt(frame_ + 4, plainLength);
    StoreLe32(frame_, length);
    sendLength_ = length + 4;
}

uint8_t* CLobbyMessageReader::WritePosition() {
    return haveLength_ ? body_ + writePosition_ : lengthWord_ + writePosition_;
}

uint32_t CLobbyMessageReader::Remaining() const {
    return haveLength_ ? length_ - writePosition_ : 4 - writePosition_;
}

LobbyFrame CLobbyMessageReader::OnReceived(CLobbyMessage& message, uint32_t n) {
    if (n > Remaining()) {
        haveLength_ = false;
        writePosition_ = 0;
        return LobbyFrame::kMalformed;
    }
    writePosition_ += n;
    // A length word of 24 completes the first stage, and Remaining() then asks for 24 bytes.
    if (!haveLength_) {
        if (writePosition_ < 4) return LobbyFrame::kPartial;
        length_ = LoadLe32(lengthWord_);
        writePosition_ = 0;
        // Checked before the length is accepted, so Remaining() never offers more than body_
        // holds.
        if (length_ > lobby::kLobbyBufferSize) return LobbyFrame::kMalformed;
        haveLength_ = true;
        // An empty frame is complete at once and goes to the cipher, which refuses it.
        if (length_ > 0) return LobbyFrame::kPartial;
    }
    if (writePosition_ < length_) return LobbyFrame::kPartial;
    // Reset before Decrypt, so that an exception also leaves the reader at the next length word.
    haveLength_ = false;
    writePosition_ = 0;
    const uint32_t plainLength = crypt_.Decrypt(body_, length_);
    if (plainLength < 4) return LobbyFrame::kMalformed;
    message.Set(body_, plainLength);
    return LobbyFrame::kMessage;
}

/*
 * Wraps one DES key and a separate IV for each direction, and turns the key's nonzero result codes
 * into exceptions.
 */
#include "net/lobby/lobby_crypt.h"

#include <cstring>

namespace lobby {

CCrypt::CCrypt(const char* password, const uint8_t (&sendIv)[8], const uint8_t (&receiveIv)[8]) {
    if (int32_t result = key_.Derive(password, std::strlen(password))) throw CInitException(result);
    std::memcpy(sendIv_, sendIv, sizeof sendIv_);
    std::memcpy(receiveIv_, receiveIv, sizeof receiveIv_);
}

uint32_t CCrypt::Encrypt(uint8_t* buffer, uint32_t length) {
    size_t out = 0;
    // The capacity passed is 512 whatever the length, so the caller's buffer must really be that
    // large: the ciphertext can outgrow the text.
    if (int32_t result = key_.Encrypt(sendIv_, buffer, length, kLobbyBufferSize, out))
        throw CEncryptException(result);
    return uint32_t(out);
}

uint32_t CCrypt::Decrypt(uint8_t* buffer, uint32_t length) {
    size_t out = 0;
    if (int32_t result = key_.Decrypt(receiveIv_, buffer, length, out))
        throw CDecryptException(result);
    return uint32_t(out);
}

void CCrypt::Close() {
    key_.Destroy();
}

}  // namespace lobby

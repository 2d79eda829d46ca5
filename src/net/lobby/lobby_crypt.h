// The lobby message cipher. Single DES from fixed IVs with no MAC: it keeps casual eyes off the
// wire and nothing more.
#pragma once

#include <cstdint>
#include <exception>

#include "platform/crypt/des_cipher.h"

namespace lobby {

constexpr uint32_t kLobbyBufferSize = 512;

class CCrypt {
public:
    class CException : public std::exception {
    public:
        explicit CException(int32_t result) : result_(result) {}
        int32_t Result() const { return result_; }
        const char* what() const noexcept override { return "lobby cipher failure"; }

    private:
        int32_t result_;
    };
    class CInitException : public CException {
        using CException::CException;
    };
    class CEncryptException : public CException {
        using CException::CException;
    };
    class CDecryptException : public CException {
        using CException::CException;
    };

    // Throws CInitException.
    CCrypt(const char* password, const uint8_t (&sendIv)[8], const uint8_t (&receiveIv)[8]);
    CCrypt(const CCrypt&) = delete;
    CCrypt& operator=(const CCrypt&) = delete;

    // In place; the result is the ciphertext length, at most 512. Throws CEncryptException.
    uint32_t Encrypt(uint8_t* buffer, uint32_t length);
    // In place; the result is the plaintext length. Throws CDecryptException.
    uint32_t Decrypt(uint8_t* buffer, uint32_t length);
    void Close();

private:
    platform::DesCbcKey key_;
    uint8_t sendIv_[8];
    uint8_t receiveIv_[8];
};

}  // namespace lobby

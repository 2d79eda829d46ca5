// The cipher provider: a single-DES key derived from a password's SHA-1, and DES-CBC with
// PKCS #5 padding in place. Results are HRESULT-style: 0, or one of the codes below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int32_t kCryptBadLength = int32_t(0x80090004u);  // would not fit, or not whole blocks
constexpr int32_t kCryptBadData = int32_t(0x80090005u);    // padding does not check

enum class CryptStep { kDeriveKey, kEncrypt, kDecrypt };

// Tests make a step fail: a hook returning non-zero fails that step with its result.
using CryptFailureHook = int32_t (*)(CryptStep step);
void SetCryptFailureHook(CryptFailureHook hook);

class DesCbcKey {
public:
    DesCbcKey() = default;
    DesCbcKey(const DesCbcKey&) = delete;
    DesCbcKey& operator=(const DesCbcKey&) = delete;
    ~DesCbcKey() { Destroy(); }

    // The key is the first eight bytes of SHA-1 over the password's bytes.
    int32_t Derive(const char* password, size_t length);

    // Pads and encrypts `length` bytes of `data` in place from `iv`; the result may not pass
    // `capacity`. `outLength` receives the ciphertext length.
    int32_t Encrypt(const uint8_t (&iv)[8], uint8_t* data, size_t length, size_t capacity,
                    size_t& outLength) const;
    // Decrypts in place from `iv` and takes the padding off.
    int32_t Decrypt(const uint8_t (&iv)[8], uint8_t* data, size_t length, size_t& outLength) const;

    void Destroy();

private:
    uint8_t key_[8] = {};
    bool ready_ = false;
};

}  // namespace platform

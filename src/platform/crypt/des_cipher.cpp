/*
 * Derives a DES key from a password and runs CBC over the caller's buffer in place, using nettle.
 * Derive must succeed first; before that, and after Destroy, Encrypt and Decrypt return
 * kCryptBadData. Each of the three steps asks the process-wide hook before touching data, and a
 * non-zero answer ends it.
 */
#include "platform/crypt/des_cipher.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/sha1.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kBlock = DES_BLOCK_SIZE;

std::atomic<CryptFailureHook> g_failureHook{nullptr};

int32_t HookResult(CryptStep step) {
    // Loaded once, so the test and the call see the same pointer even if another thread clears the
    // hook.
    CryptFailureHook hook = g_failureHook.load();
    return hook ? hook(step) : 0;
}

// cbc_* move the IV they are given along the chain, so each message starts from a fresh copy
// of the fixed one. The parity bits are not part of the key; a weak key still enciphers.
void RunCbc(const uint8_t (&key)[8], const uint8_t (&iv)[8], bool encrypt, uint8_t* data,
            size_t length) {
    des_ctx context;
    des_set_key(&context, key);
    uint8_t chain[kBlock];
    std::memcpy(chain, iv, kBlock);
    if (encrypt)
        cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_encrypt), kBlock, chain,
                    length, data, data);
    else
        cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_decrypt), kBlock, chain,
                    length, data, data);
}

}  // namespace

void SetCryptFailureHook(CryptFailureHook hook) {
    g_failureHook.store(hook);
}

// Takes 8 of the digest's 20 bytes. A failing hook leaves an earlier key in place.
int32_t DesCbcKey::Derive(const char* password, size_t length) {
    if (int32_t hook = HookResult(CryptStep::kDeriveKey)) return hook;
    sha1_ctx hash;
    sha1_init(&hash);
    sha1_update(&hash, length, reinterpret_cast<const uint8_t*>(password));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);
    std::memcpy(key_, digest, sizeof key_);
    ready_ = true;
    return 0;
}

int32_t DesCbcKey::Encrypt(const uint8_t (&iv)[8], uint8_t* data, size_t length, size_t capacity,
                           size_t& outLength) const {
    if (int32_t hook = HookResult(CryptStep::kEncrypt)) return hook;
    if (!ready_) return kCryptBadData;
    // Padding is always added, even to whole blocks: 13 bytes become 16 with three bytes of value
    // 3, and 16 become 24. The capacity check precedes any write.
    const size_t padded = (length / kBlock + 1) * kBlock;
    if (padded > capacity) return kCryptBadLength;
    std::memset(data + length, int(padded - length), padded - length);
    RunCbc(key_, iv, true, data, padded);
    outLength = padded;
    return 0;
}

// The buffer is already overwritten when the padding check fails; outLength is set only on
// success.
int32_t DesCbcKey::Decrypt(const uint8_t (&iv)[8], uint8_t* data, size_t length,
                           size_t& outLength) const {
    if (int32_t hook = HookResult(CryptStep::kDecrypt)) return hook;
    if (!ready_) return kCryptBadData;
    if (length == 0 || length % kBlock != 0) return kCryptBadData;
    RunCbc(key_, iv, false, data, length);
    const uint8_t pad = data[length - 1];
    // A pad of 1 to 8 cannot exceed length, which is at least 8 here, so the loop's start does not
    // wrap below zero.
    if (pad == 0 || pad > kBlock) return kCryptBadData;
    for (size_t i = length - pad; i < length; ++i)
        if (data[i] != pad) return kCryptBadData;
    outLength = length - pad;
    return 0;
}

void DesCbcKey::Destroy() {
    std::memset(key_, 0, sizeof key_);
    ready_ = false;
}

}  // namespace platform

/*
 * Checks the encryption of lobby messages against fixed results and at its limits. CCrypt derives
 * its key from the password when constructed, then encrypts and decrypts in place in the caller's
 * buffer and returns the new length. A message grows by 1 to 8 bytes of padding, so the buffer
 * needs room beyond the text. Failures come as a separate exception type for each step, and the
 * hook that provokes them is shared by the process.
 */
#include "net/lobby/lobby_crypt.h"

#include <gtest/gtest.h>
#include <nettle/sha1.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/lobby/lobby_keys.h"

namespace {

constexpr uint8_t kZeroIv[8] = {};

std::string Hex(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The buffer has the full message size because Encrypt writes its padding behind the text; the hex
// covers the padded length.
std::string EncryptHex(const std::string& plain) {
    lobby::CCrypt crypt(lobby::LobbyPassword(), kZeroIv, kZeroIv);
    uint8_t buffer[lobby::kLobbyBufferSize] = {};
    std::memcpy(buffer, plain.data(), plain.size());
    uint32_t n = crypt.Encrypt(buffer, uint32_t(plain.size()));
    return Hex(buffer, n);
}

TEST(LobbyCrypt, KeyIsTheStartOfThePasswordsSha1) {
    ASSERT_STREQ(lobby::LobbyPassword(), "xvtu38bK");
    sha1_ctx hash;
    sha1_init(&hash);
    sha1_update(&hash, 8, reinterpret_cast<const uint8_t*>("xvtu38bK"));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);
    // Of the 20 digest bytes only the first 8 matter here, the size of a DES key.
    EXPECT_EQ(Hex(digest, 8), "673c037bd160ed5e");
}

TEST(LobbyCrypt, MatchesKnownCiphertexts) {
    std::string stup = "stup";
    // Makes 4 + 12 = 16 bytes. A text that fills its blocks still gets a whole block of padding,
    // so the result has 24 bytes, while the 7 bytes of the chat below fit into 8.
    for (int i = 0; i < 12; ++i) stup += char(i);
    EXPECT_EQ(EncryptHex(stup), "14b2a0d4529da5b61f2c4ca1ec30f4c273fc043ef7035b84");
    EXPECT_EQ(EncryptHex("chat\x02hi"), "e6d6930cf18fecef");
}

TEST(LobbyCrypt, EachMessageStartsFromTheFixedIv) {
    // The same IV for both directions lets this one object decrypt what it has encrypted.
    lobby::CCrypt crypt(lobby::LobbyPassword(), lobby::LobbySendIv(), lobby::LobbySendIv());
    uint8_t a[lobby::kLobbyBufferSize] = "chat\x05hello";
    uint8_t b[lobby::kLobbyBufferSize] = "chat\x05hello";
    uint32_t na = crypt.Encrypt(a, 10);
    uint32_t nb = crypt.Encrypt(b, 10);
    // 4 + 1 + 5 = 10 bytes are padded to 16. Equal output for both buffers shows that the first
    // message leaves no chaining state behind for the second.
    ASSERT_EQ(na, 16u);
    ASSERT_EQ(nb, na);
    EXPECT_EQ(std::memcmp(a, b, na), 0);
    EXPECT_EQ(crypt.Decrypt(a, na), 10u);
    EXPECT_EQ(std::memcmp(a, "chat\x05hello", 10), 0);
}

TEST(LobbyCrypt, RefusesWhatDoesNotFitOrDoesNotDecrypt) {
    lobby::CCrypt crypt(lobby::LobbyPassword(), kZeroIv, kZeroIv);
    uint8_t buffer[lobby::kLobbyBufferSize] = {};
    // 511 bytes and one of padding just fill the 512; a text of 512 would need another block and
    // end at 520.
    EXPECT_EQ(crypt.Encrypt(buffer, 511), 512u);
    try {
        crypt.Encrypt(buffer, 512);
        ADD_FAILURE() << "512 bytes pad past the buffer";
    } catch (const lobby::CCrypt::CEncryptException& e) {
        EXPECT_EQ(e.Result(), platform::kCryptBadLength);
    }
    // Ciphertext has to be at least one block and a multiple of 8, which none of these lengths is.
    for (uint32_t length : {0u, 7u, 9u})
        EXPECT_THROW(crypt.Decrypt(buffer, length), lobby::CCrypt::CDecryptException) << length;

    std::memset(buffer, 0, 16);
    uint32_t n = crypt.Encrypt(buffer, 8);
    buffer[n - 9] ^= 0x05;  // CBC carries the flip into the last padding byte: 0x08 becomes 0x0d
    EXPECT_THROW(crypt.Decrypt(buffer, n), lobby::CCrypt::CDecryptException);
}

TEST(LobbyCrypt, FailureHookReachesEveryStep) {
    // Whatever the hook returns other than 0 is taken as the step's failure and handed on in the
    // exception's Result.
    platform::SetCryptFailureHook([](platform::CryptStep step) {
        return step == platform::CryptStep::kDeriveKey ? int32_t(0x80090016u) : 0;
    });
    try {
        lobby::CCrypt crypt(lobby::LobbyPassword(), kZeroIv, kZeroIv);
        ADD_FAILURE() << "the hook fails the key";
    } catch (const lobby::CCrypt::CInitException& e) {
        EXPECT_EQ(e.Result(), int32_t(0x80090016u));
    }
    // Replaces the first hook, so the key and the encryption work again and only Decrypt throws.
    platform::SetCryptFailureHook(
        [](platform::CryptStep step) { return step == platform::CryptStep::kDecrypt ? 5 : 0; });
    lobby::CCrypt crypt(lobby::LobbyPassword(), kZeroIv, kZeroIv);
    uint8_t buffer[lobby::kLobbyBufferSize] = {};
    uint32_t n = crypt.Encrypt(buffer, 4);
    EXPECT_THROW(crypt.Decrypt(buffer, n), lobby::CCrypt::CDecryptException);
    // The hook is process-wide and would break decryption in later tests.
    platform::SetCryptFailureHook(nullptr);
}

}  // namespace

/*
 * Encrypts and authenticates byte strings with AES-256-GCM and converts binary data to Base64 text
 * and back. Seal writes nonce, ciphertext and tag into one buffer and Open takes that buffer apart
 * by the same offsets, so the two must change together. Open succeeds only with the key and aad
 * that Seal was given. Except in Base64, failure comes back as an empty optional. Each call owns
 * its cipher context, so calls share no state.
 */
#include "platform/crypto/Aes256Gcm.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace drift {
namespace {
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
}

std::optional<std::vector<std::uint8_t>> Aes256Gcm::RandomKey() {
    std::vector<std::uint8_t> key(kKeySize);
    // A failed generator must yield no key at all, because the zero-filled buffer would otherwise
    // look like a valid key.
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    return key;
}

std::optional<std::vector<std::uint8_t>> Aes256Gcm::Seal(const std::vector<std::uint8_t>& key, std::string_view plain,
                                                         std::string_view aad) {
    if (key.size() != kKeySize) return std::nullopt;
    // GCM adds no padding, so the ciphertext is as long as the text: 5 bytes give 12 + 5 + 16 =
    // 33, with the tag at offset 17.
    std::vector<std::uint8_t> out(kNonceSize + plain.size() + kTagSize);
    if (RAND_bytes(out.data(), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    // The nonce just written at the front of `out` is the IV; GCM's default IV length is 12 bytes,
    // so none is set.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1) return std::nullopt;
    // A null output pointer marks the input as additional data, which has to go in before the
    // text.
    if (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                          static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    if (EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int fin = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + len, &fin) != 1) return std::nullopt;
    // The tag can be read only after the final step has completed it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out.data() + kNonceSize + plain.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> Aes256Gcm::Open(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& sealed,
                                           std::string_view aad) {
    // An empty message still seals to 28 bytes; refusing less keeps the subtraction below from
    // wrapping around.
    if (key.size() != kKeySize || sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    size_t n = sealed.size() - kNonceSize - kTagSize;
    std::string plain(n, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1) return std::nullopt;
    if (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                          static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, sealed.data() + kNonceSize,
                          static_cast<int>(n)) != 1)
        return std::nullopt;
    // The control call takes a non-const pointer, hence the copy. The tag must be set before the
    // final step, which compares it.
    std::vector<std::uint8_t> tag(sealed.end() - kTagSize, sealed.end());
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1)
        return std::nullopt;
    int fin = 0;
    // `plain` already holds decrypted bytes, but they are unverified until this call succeeds, so
    // no earlier return may hand them out.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) != 1) return std::nullopt;
    return plain;
}

std::string Aes256Gcm::Base64(const std::vector<std::uint8_t>& bytes) {
    // Four characters for each started group of three bytes: 28 bytes give 4 * (30 / 3) = 40.
    // EVP_EncodeBlock also writes a terminating NUL, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::vector<std::uint8_t>> Aes256Gcm::FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(3 * (text.size() / 4));
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes: "TQ==" returns 3, and its two '=' cut
    // that to the single byte 'M'.
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

} // namespace drift

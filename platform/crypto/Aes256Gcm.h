#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drift {

// AES-256-GCM (OpenSSL EVP): a fresh random 12-byte nonce per message; the sealed form is
// nonce | ciphertext | 16-byte tag. `aad` is authenticated, not encrypted.
class Aes256Gcm {
public:
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kNonceSize = 12;
    static constexpr size_t kTagSize = 16;
    // Empty on a key of the wrong size or a generator failure.
    static std::optional<std::vector<std::uint8_t>> Seal(const std::vector<std::uint8_t>& key, std::string_view plain,
                                                         std::string_view aad = {});
    // Nothing when the key, the data or the tag do not match.
    static std::optional<std::string> Open(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& sealed,
                                           std::string_view aad = {});
    static std::optional<std::vector<std::uint8_t>> RandomKey();
    static std::string Base64(const std::vector<std::uint8_t>& bytes);
    static std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text);
};

} // namespace drift

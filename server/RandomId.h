#pragma once
#include <string>

namespace drift::server {

// Identifiers and secrets from OpenSSL's RAND_bytes, written as hexadecimal text.
class RandomId {
public:
    // `bytes` random bytes as 2 * bytes upper-case hex digits (player ids: 8 bytes).
    static std::string Hex(size_t bytes);
    // A 128-bit secret (session tickets, entity tokens) as 32 lower-case hex digits.
    static std::string Secret128();
};

} // namespace drift::server

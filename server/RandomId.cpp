#include "server/RandomId.h"

#include <stdexcept>
#include <vector>

#include <openssl/rand.h>

namespace drift::server {

namespace {
std::string ToHex(const std::vector<unsigned char>& raw, const char* digits) {
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char b : raw) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::vector<unsigned char> RandomBytes(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("RAND_bytes failed");
    return raw;
}
} // namespace

std::string RandomId::Hex(size_t bytes) { return ToHex(RandomBytes(bytes), "0123456789ABCDEF"); }

std::string RandomId::Secret128() { return ToHex(RandomBytes(16), "0123456789abcdef"); }

} // namespace drift::server

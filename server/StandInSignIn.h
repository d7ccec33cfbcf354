#pragma once
#include <cstdint>
#include <string>

namespace drift::server {

// The Google and Game Center sign-ins the service checks by itself: the local stand-in providers
// (platform/standins) make codes and signatures that anyone can compute for any id, so they prove
// an identity only to a service that nobody else can reach. The service therefore serves them on
// loopback only, unless its operator allows them elsewhere on purpose.
class StandInSignIn {
public:
    // A Game Center signature's timestamp must lie this close to the service clock.
    static constexpr int64_t kMaxSignatureAgeMs = 5 * 60 * 1000;

    // "127.0.0.1" (any 127.x.x.x), "::1" and "localhost".
    static bool IsLoopback(const std::string& host);
    // Throws std::runtime_error for a non-loopback address unless `allowed`; answers the warning
    // the service logs when it is allowed there, otherwise an empty text.
    static std::string CheckListenAddress(const std::string& host, bool allowed);
};

} // namespace drift::server

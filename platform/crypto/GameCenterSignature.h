#pragma once
#include <string>
#include <string_view>

namespace drift {

// The Game Center identity signature of the local setup: the stand-in writes it, the local
// backend checks it. SHA-256 hex of "player|timestamp|salt", the timestamp as its decimal text.
class GameCenterSignature {
public:
    static std::string Compute(std::string_view playerId, std::string_view timestamp, std::string_view salt);
};

} // namespace drift

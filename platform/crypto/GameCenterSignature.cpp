/*
 * Joins the three parts with '|' and returns the SHA-256 of that text in lowercase hex, keeping no
 * state.
 */
#include "platform/crypto/GameCenterSignature.h"

#include "platform/crypto/Sha256.h"

namespace drift {

std::string GameCenterSignature::Compute(std::string_view playerId, std::string_view timestamp,
                                         std::string_view salt) {
    std::string text;
    // The extra 2 is for the two separators.
    text.reserve(playerId.size() + timestamp.size() + salt.size() + 2);
    text.append(playerId).append("|").append(timestamp).append("|").append(salt);
    return Sha256::Hex(text);
}

} // namespace drift
